#pragma once
// What the editor benchmarks share: dialogs that answer nothing, the editor's views in one
// window, the generated skin of layers of buttons, and the memory the process holds.

#include "controls/MovableShape.h"
#include "document/TemplateReader.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/EditorViews.h"
#include "editing/ImageList.h"
#include "editing/PreviewWidget.h"
#include "editing/preview/PreviewController.h"
#include "editing/tree/ObjectTreeView.h"
#include "grid/PowGrid.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

// Resident memory of the process in MB (0 where the system does not say).
inline double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct NoDialogs : EditorDialogs {
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> InputName(
        const QString&, const QString&, const QString&, const QStringList&) override
    {
        return {};
    }
    void Message(Icon, const QString&, const QString&) override { }
    Answer Ask(const QString&, const QString&, bool) override { return Answer::No; }
    Answer AskDiscard(const QString&, const QString&) override { return Answer::No; }
    RecoveryAnswer AskRestore(const QString&, const QString&) override
    {
        return RecoveryAnswer::Keep;
    }
    std::optional<QColor> ChooseColor(const QColor&) override { return {}; }
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> ChoosePicture(const PictureChoice&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    void PopupMenu(QMenu&, const QPoint&) override { }
};

// One layer of 20 buttons with nine attributes each, as skins write them.
inline std::string ButtonLayerText(int layer)
{
    std::string text = "<layer layer" + std::to_string(layer) + " z=1>\r\n";
    for (int e = 0; e < 20; ++e)
        text += "\t<button item" + std::to_string(e) + " x=" + std::to_string(e * 30)
            + " y=10 w=30 h=20 bmp=btn.bmp text='Item " + std::to_string(e)
            + "' color=#FFFFFF align=center valign=center>\r\n";
    text += "</layer>\r\n";
    return text;
}

// A template file of the editor benchmark's folder (which holds it 100 times): 10 such layers.
inline std::string ButtonFileText()
{
    std::string text;
    for (int l = 0; l < 10; ++l)
        text += ButtonLayerText(l);
    return text;
}

// The editor's views in one shown window.
struct BenchEditor {
    explicit BenchEditor(QSize size = QSize(1600, 700))
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        views = std::make_unique<EditorViews>(document, values, dialogs);
        widgets = views.get();
        layout->addWidget(widgets->pctTemplate);
        layout->addWidget(widgets->tvwObjects);
        layout->addWidget(widgets->pgrProperty);
        layout->addWidget(widgets->txtInfo);
        widgets->pgrProperty->setMinimumSize(400, 400);
        window->resize(size);
        window->show();
    }
    // Opens a template text as Open does.
    void Open(const std::string& text)
    {
        document.Reset([&](clsOvrinInterface& d) { ReadTemplateText(d, text, false); });
    }
    // Clicks a node as the tree does.
    void Select(const std::string& key)
    {
        document.Selected().SelectNode(key, Selection::Origin::Tree);
    }

    NoDialogs dialogs;
    EditorDocument document;
    clsOvrinInterface& doc = document.Document();
    ApplicationValues values;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<EditorViews> views;
    EditorViews* widgets = nullptr;
};
