#include "EditorSession.h"

#include "PathText.h"
#include "PreviewWidget.h"
#include "StoredText.h"
#include "controls/MovableShape.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
#include "render/Cp1252.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>

const QStringList& EditorSession::ObjectTypes()
{
    static const QStringList types = {
        QStringLiteral("TEXT"),
        QStringLiteral("SPRITE"),
        QStringLiteral("BUTTON"),
        QStringLiteral("CHECKBOX"),
        QStringLiteral("SLIDER"),
        QStringLiteral("HSCROLLBAR"),
        QStringLiteral("LIST"),
        QStringLiteral("PUSHBUTTON"),
    };
    return types;
}

EditorSession::EditorSession(clsOvrinInterface& document, ApplicationValues& values,
    const Widgets& widgets, EditorDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mValues(values)
    , mWidgets(widgets)
    , mDialogs(dialogs)
    , mRenderer(document, values, *this)
    , mTree(*widgets.tvwObjects, document)
{
    // The preview takes the size of the skin background it shows.
    mRenderer.bFitToBackground = true;
    BuildMenus();

    TreeView* tree = mWidgets.tvwObjects;
    connect(tree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) { NodeClick(node); });
    connect(tree, &TreeView::MouseDown, this, &EditorSession::TreeMouseDown);
    connect(tree, &TreeView::NodeDoubleClick, this, &EditorSession::EditSelectedPropertyValue);
    connect(tree, &TreeView::NodeExpanding, this,
        [this](QTreeWidgetItem* node) { mTree.ExpandNode(node); });
    mTree.SetSources(&mSources);

    connect(mWidgets.pctTemplate, &PreviewWidget::MouseDown, this,
        [this](Qt::MouseButton, int x, int y) { PreviewMouseDown(x, y); });
    connect(
        mWidgets.pctTemplate, &PreviewWidget::MouseMove, this, &EditorSession::PreviewMouseMove);

    PowGrid* grid = mWidgets.pgrProperty;
    grid->Headers()->Add(QStringLiteral("Property"), 100, true, pgText);
    grid->Headers()->Add(QStringLiteral("Value"), 100, true, pgText)->ColumnEditable = true;
    grid->Headers()->Add(QStringLiteral("IDKey"), 100, false, pgText);
    grid->Headers()->Add(QStringLiteral("NodeKey"), 100, false, pgText);
    grid->Headers()->Add(QStringLiteral("..."), 100, true, pgButton);
    connect(grid, &PowGrid::ItemChanged, this, &EditorSession::GridItemChanged);
    connect(grid, &PowGrid::Resize, this, &EditorSession::GridResize);

    MovableShape* tool = mWidgets.mshObject;
    tool->SetLockWidthResize(true);
    tool->SetLockHeightResize(true);
    tool->SetGridAlignSize(0);
    tool->SetContainer(mWidgets.pctTemplate);
    tool->hide();
    tool->installEventFilter(this);
    connect(tool, &MovableShape::StartMove, this, &EditorSession::ToolStartMove);
    connect(tool, &MovableShape::Change, this, &EditorSession::ToolChange);
}

EditorSession::~EditorSession() = default;

void EditorSession::SetModified(bool modified)
{
    if (mModified == modified)
        return;
    mModified = modified;
    Q_EMIT ModifiedChanged(modified);
}

void EditorSession::AppendInfo(std::string_view text)
{
    if (mQuietInfo)
        return;
    QPlainTextEdit* info = mWidgets.txtInfo;
    QTextCursor end(info->document());
    end.movePosition(QTextCursor::End);
    QString converted = TextFromBytes(text);
    converted.remove(QLatin1Char('\r'));
    end.insertText(converted);
}

void EditorSession::SetStatusPanel(std::string_view text)
{
    Q_EMIT LayerNameText(TextFromBytes(text));
}

void EditorSession::SetBusy(bool busy)
{
    if (busy) {
        if (mBusy++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (mBusy > 0 && --mBusy == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void EditorSession::ShowPreview()
{
    mWidgets.pctTemplate->ShowSurface();
}

// --- Document and tree ----------------------------------------------------------------------

void EditorSession::ClearDocument()
{
    mDocument.Clear();
    mSources.clear();
    HideMovingTool();
    mWidgets.tvwObjects->ClearNodes();
    Q_EMIT LayerNameText(QString());
    DrawingSurface& preview = mWidgets.pctTemplate->Surface();
    preview.RemovePicture();
    preview.Clear();
    ShowPreview();
}

void EditorSession::SetSourceFile(const clsElement& topLevel, std::string file)
{
    mSources[&topLevel] = std::move(file);
}

std::string EditorSession::SourceFile(const clsElement& topLevel) const
{
    auto it = mSources.find(&topLevel);
    return it == mSources.end() ? std::string() : it->second;
}

void EditorSession::AppendInfoLine(const QString& line)
{
    mWidgets.txtInfo->appendPlainText(line);
}

bool EditorSession::RefuseExternal(const clsElement* topLevel, const QString& title)
{
    if (!topLevel || !topLevel->bExternal)
        return false;
    const std::string file = SourceFile(*topLevel);
    const QString name = file.empty() ? QStringLiteral("a reference file") : PathText(file);
    mDialogs.Message(EditorDialogs::Icon::Exclamation,
        QStringLiteral("This element comes from ") + name
            + QStringLiteral(" and is not saved with this file."),
        title);
    return true;
}

bool EditorSession::IsScriptLine(const clsElement& element, const clsProperty& property)
{
    // Every property of a script element is written as a script line.
    return element.ElementType() == "SCRIPT" || property.Key() == kScriptLineKey;
}

bool EditorSession::RefuseValue(const clsElement& element, const clsProperty& property,
    std::string_view raw, const QString& title)
{
    // A script line that starts with "<" would be read back as a tag line.
    if (!IsScriptLine(element, property) || !IsTagLikeScriptText(raw))
        return false;
    mDialogs.Message(EditorDialogs::Icon::Exclamation,
        QStringLiteral("A script line cannot start with \"<\": it would be read as a tag."), title);
    return true;
}

void EditorSession::FillObjectTree(bool layersOnly)
{
    mTree.FillObjectTree(layersOnly);
}

void EditorSession::NodeClick(TreeView::Node* node)
{
    HideMovingTool();
    const NodeDrawing drawn
        = mRenderer.DrawNode(TreeView::NodeKey(node), mWidgets.pctTemplate->Surface());
    CurrentLayer = drawn.layer;
    CurrentElement = drawn.element;
    ShowPreview();
    if (drawn.positionMovingTool)
        PositionMovingTool();
}

TreeView::Node* EditorSession::SteppedLayerNode(int step) const
{
    TreeView* tree = mWidgets.tvwObjects;
    // The root of the selection, else before the first / after the last root.
    TreeView::Node* node = tree->SelectedNode();
    while (node && node->parent())
        node = node->parent();
    int index
        = node ? tree->indexOfTopLevelItem(node) : (step > 0 ? -1 : tree->topLevelItemCount());
    for (index += step; index >= 0 && index < tree->topLevelItemCount(); index += step) {
        TreeView::Node* candidate = tree->topLevelItem(index);
        const std::string key = TreeView::NodeKey(candidate);
        if (!key.empty() && (key.front() == 'L' || key.front() == 'S'))
            return candidate;
    }
    return nullptr;
}

// --- Edit operations --------------------------------------------------------------------------

void EditorSession::cmdSetProperty(clsProperty& property, std::string_view raw)
{
    if (property.value != raw) {
        property.value = std::string(raw);
        SetModified(true);
    }
}

bool EditorSession::cmdSetStringValue(
    clsElement& element, clsProperty& property, std::string_view text)
{
    const QString title = QStringLiteral("Edit Value");
    std::string refusal;
    const std::optional<std::string> raw = IsScriptLine(element, property)
        ? StoredScriptLine(text, refusal)
        : StoredValue(property.value, text, refusal);
    if (!raw) {
        mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return false;
    }
    cmdSetProperty(property, *raw);
    return true;
}

PropertyPtr EditorSession::cmdAddProperty(
    clsElement& element, std::string_view name, std::string_view raw)
{
    PropertyPtr p = element.Properties.Add(name, raw);
    SetModified(true);
    return p;
}

void EditorSession::cmdRemoveProperty(clsElement& element, const clsProperty& property)
{
    if (!element.Properties.ItemExist(property.IDKey()))
        return;
    element.Properties.Remove(property.IDKey());
    SetModified(true);
}

ElementPtr EditorSession::cmdAddElement(
    clsElement& layer, std::string_view name, std::string_view type)
{
    ElementPtr e = layer.SubElements().Add(name, type);
    SetModified(true);
    return e;
}

void EditorSession::cmdRemoveElement(clsElement& layer, const clsElement& element)
{
    if (!layer.SubElements().ItemExist(element.IDKey))
        return;
    layer.SubElements().Remove(element.IDKey);
    SetModified(true);
}

ElementPtr EditorSession::cmdAddLayer(std::string_view name)
{
    ElementPtr e = mDocument.Layers().Add(name, "LAYER");
    SetModified(true);
    return e;
}

void EditorSession::cmdRemoveLayer(const clsElement& layer)
{
    if (!mDocument.Layers().ItemExist(layer.IDKey))
        return;
    mDocument.Layers().Remove(layer.IDKey);
    SetModified(true);
}

std::string EditorSession::DefaultPropertyValue(std::string_view name)
{
    static constexpr std::string_view kZero[] = { "x", "y", "z", "w", "h" };
    static constexpr std::string_view kEmptyText[] = {
        "font",
        "text",
        "value",
        "align",
        "valign",
        "bmpalign",
        "bmpvalign",
        "element_template",
        "listmodel",
        "iconspr",
        "bmp",
    };
    static constexpr std::string_view kEmptySingle[] = { "onrelease", "onlongclick" };
    static constexpr std::string_view kFlags[]
        = { "hide", "id", "nostress", "simpleclicklist", "disable", "invert" };
    for (std::string_view n : kZero)
        if (n == name)
            return "0";
    for (std::string_view n : kEmptyText)
        if (n == name)
            return "\"\"";
    for (std::string_view n : kEmptySingle)
        if (n == name)
            return "''";
    for (std::string_view n : kFlags)
        if (n == name)
            return "<NOV>";
    // An empty value would read back differently once another attribute follows it.
    return "\"\"";
}
