#pragma once
// The object tree in a window of its own, over an editor document of a small skin: a layer of
// boxes, a text with a template, a flag, a second layer and a state, with a reference file's
// templates. The search field stands above the tree; the user's clicks and keys go to them.

#include "document/TemplateReader.h"
#include "editing/EditorDocument.h"
#include "editing/commands/EditCommand.h"
#include "editing/tree/ObjectTreeView.h"
#include "editing/tree/TreeSearch.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

class TreeFixture : public ::testing::Test {
protected:
    static constexpr const char* kReference = "<template tref c=2>\n<template tbase c=3>\n";
    static constexpr const char* kTemplate
        = "<template tbase color=#FF8000 font=verdana>\n"
          "<template tother c=1>\n"
          "<fonttype f1 fontsize=10>\n"
          "<layer main z=0>\n"
          "\t<sprite a x=10 y=10 bmp=box.bmp z=2>\n"
          "\t<sprite b x=20 y=20 bmp=box.bmp z=1>\n"
          "\t<sprite c x=25 y=25 bmp=box.bmp z=1>\n"
          "\t<text t x=200 y=100 text=Title template=tbase>\n"
          "\t<text q x=200 y=200 text='Quoted text' color=#FF8000>\n"
          "\t<button flag x=300 y=300 bmp=box.bmp hide>\n"
          "\t<sprite pic x=400 y=10 bmp=missing.bmp>\n"
          "</layer>\n"
          "<layer other>\n"
          "\t<sprite noxy bmp=box.bmp>\n"
          "</layer>\n"
          "<state st>\n"
          "\t<uselayer main/>\n"
          "\t<uselayer other/>\n"
          "</state>\n";

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        view = new ObjectTreeView(document);
        layout->addWidget(field);
        layout->addWidget(view);
        search = std::make_unique<TreeSearch>(*view, *field);
        QObject::connect(view, &ObjectTreeView::NodeClicked,
            [this](const std::string& key) { clicked.push_back(key); });
        Load(kTemplate, kReference);
        window.resize(500, 900);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens a document of the given text (after a reference file's, when given).
    void Load(const char* text, const char* reference = nullptr, bool folderView = false)
    {
        document.Reset(
            [&](clsOvrinInterface& d) {
                if (reference)
                    ReadTemplateText(d, reference, true);
                ReadTemplateText(d, text, false);
            },
            folderView);
    }

    static void Settle() { QApplication::processEvents(); }

    clsOvrinInterface& Doc() { return document.Document(); }
    ElementPtr Element(const char* layer, const char* name)
    {
        return Doc().Layers().Item(layer)->SubElements().Item(name);
    }
    PropertyPtr Property(const char* layer, const char* name, const char* property)
    {
        return Element(layer, name)->Properties.Item(property);
    }

    QModelIndex Node(const std::string& key) const { return view->IndexOf(key); }
    std::string Label(const QModelIndex& index) const { return view->Label(index).toStdString(); }

    // Shows a node as the user finds it: its ancestors opened, scrolled to.
    QPoint PointOf(const QModelIndex& index)
    {
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            view->expand(up);
        view->scrollTo(index);
        return view->visualRect(index).center();
    }

    // Clicks a node of the tree, as the user does.
    void Click(const std::string& key)
    {
        const QModelIndex index = Node(key);
        ASSERT_TRUE(index.isValid()) << key;
        ClickIndex(index);
    }
    void ClickIndex(const QModelIndex& index)
    {
        const QPoint at = PointOf(index);
        ASSERT_FALSE(view->visualRect(index).isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(view->currentIndex(), index);
    }

    // Opens a node with the keyboard, as the user does.
    void Expand(const QModelIndex& index)
    {
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            view->expand(up);
        view->setFocus();
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        QTest::keyClick(view, Qt::Key_Right);
        Settle();
    }

    // Runs a command as an undoable step, whatever file the element it changes came from: the
    // tree follows every change the document makes.
    void Push(EditCommand* command)
    {
        document.UndoStack().push(command);
        Settle();
    }
    void Undo()
    {
        document.UndoStack().undo();
        Settle();
    }

    // What the user sees: every row shown whose ancestors are open, indented by depth.
    std::string Seen() const { return Seen(*view); }
    static std::string Seen(const ObjectTreeView& tree)
    {
        std::string lines;
        std::vector<std::pair<QModelIndex, int>> pending;
        const QAbstractItemModel* model = tree.model();
        for (int row = model->rowCount() - 1; row >= 0; --row)
            pending.emplace_back(model->index(row, 0), 0);
        while (!pending.empty()) {
            const auto [index, depth] = pending.back();
            pending.pop_back();
            lines += std::string(static_cast<std::size_t>(depth) * 2, ' ')
                + tree.Label(index).toStdString() + '\n';
            if (tree.isExpanded(index))
                for (int row = model->rowCount(index) - 1; row >= 0; --row)
                    pending.emplace_back(model->index(row, 0, index), depth + 1);
        }
        return lines;
    }

    static std::string Lines(std::initializer_list<const char*> lines)
    {
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + '\n';
        return text;
    }

    EditorDocument document;
    QWidget window;
    QLineEdit* field = nullptr;
    ObjectTreeView* view = nullptr;
    std::unique_ptr<TreeSearch> search;
    std::vector<std::string> clicked;
};
