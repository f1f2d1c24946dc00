#pragma once
// The editor's views on their own window, over a small skin written for the test: a layer of
// overlapping 40 x 30 boxes, a text with a template, a flag, a missing picture, and a state.

#include "GridUserInput.h"
#include "HostileFiles.h"
#include "PointerDriver.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "TreeNode.h"

#include "controls/MovableShape.h"
#include "document/TemplateReader.h"
#include "editing/EditorDocument.h"
#include "editing/EditorViews.h"
#include "editing/ImageList.h"
#include "editing/PreviewWidget.h"
#include "editing/preview/PreviewController.h"
#include "editing/preview/SelectionTool.h"
#include "grid/PowGrid.h"
#include "paths/OpenPlan.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

inline QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

class EditingFixture : public ::testing::Test {
protected:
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
        file = folder.Write("skin/ui/main.ui", kTemplate);
        folder.Write("skin/ui/templates_ref.ui", "<template tref c=2>\n<template tbase c=3>\n");
        QImage box(40, 30, QImage::Format_RGB32);
        box.fill(QColor(20, 120, 200));
        ASSERT_TRUE(box.save(QString::fromStdString(folder / "skin/box.bmp"), "BMP"));

        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        document.SetDialogs(&dialogs);
        views = std::make_unique<EditorViews>(document, values, dialogs);
        widgets = views.get();
        // Drags go where the pointer takes them, unless a test asks for snapping.
        views->Tool().SetSnapping(false);
        layout->addWidget(widgets->pctTemplate);
        layout->addWidget(widgets->tvwObjects);
        layout->addWidget(widgets->pgrProperty);
        layout->addWidget(widgets->txtInfo);
        // The grid keeps its room beside a tree that would be as wide as its longest label.
        widgets->pgrProperty->setMinimumSize(500, 400);
        widgets->tvwObjects->setMaximumWidth(280);
        window->resize(1800, 700);
        window->show();

        values.CurrentTemplateFile = file;
        document.Reset([&](clsOvrinInterface& d) {
            for (const PlannedFile& planned : PlanOpenFile(file))
                ReadTemplateFile(d, planned.path, planned.bExternal);
        });
    }

    // Opens a document of the given text instead.
    void Load(const std::string& text)
    {
        document.Reset([&](clsOvrinInterface& d) { ReadTemplateText(d, text, false); });
    }

    // What the views show selected (the layer drawn, the element framed).
    const ElementPtr& CurrentLayer() const { return document.Selected().Layer(); }
    const ElementPtr& CurrentElement() const { return document.Selected().Element(); }

    // Lets the views follow what changed (they redraw once the event loop turns).
    static void Settle() { QApplication::processEvents(); }

    // The node with the key (a property's is made when its owner was never opened).
    TreeNode Node(const std::string& key) const { return TreeNode::Of(*widgets->tvwObjects, key); }
    // The tree's current node.
    TreeNode SelectedNode() const { return TreeNode::Current(*widgets->tvwObjects); }

    // Clicks a node of the tree, as the user does.
    void Click(const std::string& key)
    {
        TreeNode node = Node(key);
        ASSERT_NE(node, nullptr) << key;
        ClickNode(node);
    }
    void ClickNode(const TreeNode& node)
    {
        ObjectTreeView* tree = widgets->tvwObjects;
        node.Reveal();
        const QRect r = node.Rect();
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(SelectedNode(), node);
    }

    QPoint NodePoint(const std::string& key)
    {
        TreeNode node = Node(key);
        EXPECT_NE(node, nullptr) << key;
        if (!node)
            return {};
        node.Reveal();
        return node.Rect().center();
    }

    // Right-clicks a node and chooses the menu item (the scripted menu runs it).
    void RightClick(const std::string& key, const char* item)
    {
        dialogs.menuChoices.push_back(Q(item));
        QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::RightButton, {}, NodePoint(key));
        Settle();
    }

    void DoubleClick(const std::string& key)
    {
        const QPoint p = NodePoint(key);
        QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(widgets->tvwObjects->viewport(), Qt::LeftButton, {}, p);
        Settle();
    }

    // Opens a node with the keyboard, as the user does.
    void Expand(const TreeNode& node)
    {
        ObjectTreeView* tree = widgets->tvwObjects;
        for (TreeNode up = node.parent(); up; up = up.parent())
            tree->expand(up.ViewIndex());
        tree->setFocus();
        {
            const QSignalBlocker quiet(tree);
            tree->setCurrentIndex(node.ViewIndex());
        }
        QTest::keyClick(tree, Qt::Key_Right);
    }

    ElementPtr Element(const char* layer, const char* name) const
    {
        return doc.Layers().Item(layer)->SubElements().Item(name);
    }

    // The grid row of a property by its name (column 0), 1-based; 0 when none.
    int Row(const char* name) const
    {
        clsPowGridItems* items = widgets->pgrProperty->Items();
        for (int i = 1; i <= items->Count(); ++i)
            if (items->Item(i)->CellText(0) == Q(name))
                return i;
        return 0;
    }

    // Clicks a cell of the property grid.
    void ClickCell(int row, int column)
    {
        const QRect r = widgets->pgrProperty->CellRect(row, column);
        ASSERT_FALSE(r.isEmpty()) << "row " << row << " column " << column;
        QTest::mouseClick(widgets->pgrProperty, Qt::LeftButton, {}, r.center());
    }

    // Types a value into the value cell of a row and presses Enter.
    void TypeValue(const char* name, const char* text)
    {
        const int row = Row(name);
        ASSERT_GT(row, 0) << name;
        ClickCell(row, 1);
        QLineEdit* input = widgets->pgrProperty->txtInput();
        ASSERT_FALSE(input->isHidden());
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        if (*text)
            QTest::keyClicks(input, Q(text));
        else
            QTest::keyClick(input, Qt::Key_Delete);
        QTest::keyClick(input, Qt::Key_Return);
        Settle();
    }

    // Chooses an entry of a list cell with the mouse: the cell, the drop-down, the entry.
    void ChooseInList(const char* name, const QString& entry, int occurrence = 0)
    {
        const int row = Row(name);
        ASSERT_GT(row, 0) << name;
        ClickCell(row, 1);
        QComboBox* combo = widgets->pgrProperty->cmbInput();
        ASSERT_FALSE(combo->isHidden());
        GridUser::ClickOn(combo);
        QApplication::processEvents();
        GridUser::ClickListEntry(combo, entry, occurrence);
        Settle();
    }

    void MouseDownInPreview(int x, int y)
    {
        QTest::mousePress(widgets->pctTemplate, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(widgets->pctTemplate, Qt::LeftButton, {}, QPoint(x, y));
        Settle();
    }

    std::string Raw(const char* layer, const char* element, const char* property) const
    {
        const ElementPtr e = doc.Layers().Item(layer)->SubElements().ItemExist(element);
        if (!e)
            return "(no element)";
        PropertyPtr p = e->Properties.PropertyExist(property);
        return p ? p->value : std::string("(none)");
    }

    TempFolder folder;
    std::string file;
    EditorDocument document;
    clsOvrinInterface& doc = document.Document();
    ApplicationValues values;
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<EditorViews> views;
    EditorViews* widgets = nullptr;
};
