/*
 * Ties one document to the editor's widgets and helper parts. Edits go into the document as
 * commands; its signals come back here, where the tree is corrected node by node at once and the
 * redraw is put off to the event loop. Selecting runs the other way: the renderer draws the
 * clicked node, and the layer and element it reports become CurrentLayer and CurrentElement, from
 * which later redraws start. Both paths share mRefreshPending, so a direct draw cancels a queued
 * one.
 */
#include "EditorSession.h"

#include "PathText.h"
#include "PreviewWidget.h"
#include "ProblemsPanel.h"
#include "PropertyPanel.h"
#include "SelectionTool.h"
#include "SetStringValueCommand.h"
#include "StructureMenus.h"
#include "controls/MovableShape.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
#include "render/Cp1252.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

EditorSession::EditorSession(EditorDocument& document, ApplicationValues& values,
    const Widgets& widgets, EditorDialogs& dialogs, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mValues(values)
    , mWidgets(widgets)
    , mDialogs(dialogs)
    , mRenderer(document.Document(), values, *this)
    , mTree(*widgets.tvwObjects, document.Document())
{
    // The preview takes the size of the skin background it shows.
    mRenderer.bFitToBackground = true;
    mTree.SetSources(&mDocument.Sources());
    // These parts receive the session itself, so they are made in the body, once the renderer and
    // the tree they can reach through it exist.
    mPanel = std::make_unique<PropertyPanel>(*this, *widgets.pgrProperty);
    mSelection = std::make_unique<SelectionTool>(*this);
    mMenus = std::make_unique<StructureMenus>(*this);
    // The problems list is optional: without its widget mProblems stays null, which is why each
    // use below tests it first.
    if (widgets.lstProblems)
        mProblems = std::make_unique<ProblemsPanel>(*this, *widgets.lstProblems);

    TreeView* tree = mWidgets.tvwObjects;
    connect(tree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* node) { NodeClick(node); });
    connect(tree, &TreeView::NodeExpanding, this,
        [this](QTreeWidgetItem* node) { mTree.ExpandNode(node); });
    // Connected last, because the handlers use the tree, the selection tool and the problems panel
    // made above.
    FollowDocument();
}

// Defaulted here and not in the header: the unique_ptr members need the complete types of the
// parts to delete them, and the header only declares those.
EditorSession::~EditorSession() = default;

void EditorSession::FollowDocument()
{
    EditorDocument* doc = &mDocument;
    connect(doc, &EditorDocument::ModifiedChanged, this, &EditorSession::ModifiedChanged);
    // The tree changes node by node; the preview, the frame and the grid once per change.
    connect(doc, &EditorDocument::LayerInserted, this, [this](const ElementPtr& l, std::int32_t p) {
        mTree.LayerInserted(l, p);
        RequestRefresh();
    });
    connect(doc, &EditorDocument::LayerRemoved, this, [this](const ElementPtr& l, std::int32_t) {
        mTree.NodeRemoved(l->NodeKey);
        // An element is shown within its layer, so losing the current layer empties both halves of
        // the selection. This happens before the queued redraw reads them.
        if (CurrentLayer == l) {
            CurrentLayer = nullptr;
            CurrentElement = nullptr;
        }
        RequestRefresh();
    });
    connect(doc, &EditorDocument::ElementInserted, this,
        [this](const ElementPtr& parent, const ElementPtr& e, std::int32_t p) {
            mTree.ElementInserted(parent, e, p);
            RequestRefresh();
        });
    connect(doc, &EditorDocument::ElementRemoved, this,
        [this](const ElementPtr&, const ElementPtr& e, std::int32_t) {
            mTree.NodeRemoved(e->NodeKey);
            // Only the element is dropped. CurrentLayer stays, so the queued redraw still starts
            // from the same layer.
            if (CurrentElement == e)
                CurrentElement = nullptr;
            RequestRefresh();
        });
    connect(doc, &EditorDocument::PropertyInserted, this,
        [this](const ElementPtr& owner, const PropertyPtr& p, std::int32_t position) {
            mTree.PropertyInserted(owner, p, position);
            RequestRefresh();
        });
    connect(doc, &EditorDocument::PropertyRemoved, this,
        [this](const ElementPtr&, const PropertyPtr& p, std::int32_t) {
            mTree.NodeRemoved(p->NodeKey);
            RequestRefresh();
        });
    connect(doc, &EditorDocument::PropertyChanged, this,
        [this](const ElementPtr& owner, const PropertyPtr& p) {
            mTree.PropertyChanged(owner, p);
            RequestRefresh();
        });
    connect(doc, &EditorDocument::SelectionWanted, this, &EditorSession::SelectNode);
}

// Writes through a cursor of its own, so the user's cursor in the box does not move. The text
// continues the last line, unlike AppendInfoLine, which starts a new paragraph.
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

// Calls may nest, and only the outermost pair touches the cursor: for true, true, false, false it
// is set at the first call and restored at the fourth. Qt stacks override cursors, so each set
// needs exactly one restore; a surplus false finds mBusy at 0 and does nothing.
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

void EditorSession::AppendInfoLine(const QString& line)
{
    mWidgets.txtInfo->appendPlainText(line);
}

bool EditorSession::RefuseExternal(const clsElement* topLevel, const QString& title)
{
    if (!topLevel || !topLevel->bExternal)
        return false;
    const std::string file = mDocument.SourceFile(*topLevel);
    const QString name = file.empty() ? QStringLiteral("a reference file") : PathText(file);
    mDialogs.Message(EditorDialogs::Icon::Exclamation,
        QStringLiteral("This element comes from ") + name
            + QStringLiteral(" and is not saved with this file."),
        title);
    return true;
}

// Create checks the text and builds the command in one go; a null result means refused, with the
// reason left in refusal. A value equal to the stored one gives a command without changes: it is
// not pushed, so no empty undo step appears, yet the result is true because the value was
// accepted.
bool EditorSession::SetStringValue(const ElementPtr& element, const PropertyPtr& property,
    const std::string& text, const QString& title)
{
    std::string refusal;
    std::unique_ptr<SetStringValueCommand> command
        = SetStringValueCommand::Create(mDocument, element, property, text, refusal);
    if (!command) {
        mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return false;
    }
    if (command->Changes())
        Push(command.release());
    return true;
}

void EditorSession::SetLockMove(bool locked)
{
    mLockMove = locked;
    if (locked)
        mWidgets.mshObject->hide();
    else
        PositionMovingTool();
}

// --- Document and tree ----------------------------------------------------------------------

void EditorSession::BlankPreview()
{
    Q_EMIT LayerNameText(QString());
    DrawingSurface& preview = mWidgets.pctTemplate->Surface();
    preview.RemovePicture();
    preview.Clear();
    ShowPreview();
}

// The tree is emptied before the reset and filled only after it, so no node of the old document is
// left to click while the elements are replaced. An empty fill is allowed and leaves the document
// as Reset made it.
void EditorSession::OpenDocument(bool layersOnly, const std::function<void(EditorDocument&)>& fill)
{
    HideMovingTool();
    mWidgets.tvwObjects->ClearNodes();
    BlankPreview();
    mDocument.Reset(
        [&](clsOvrinInterface&) {
            if (fill)
                fill(mDocument);
        },
        layersOnly);
    mTree.FillObjectTree(layersOnly);
    if (mProblems)
        mProblems->Rebuild();
}

void EditorSession::FillObjectTree(bool layersOnly)
{
    mTree.FillObjectTree(layersOnly);
}

void EditorSession::NodeClick(TreeView::Node* node)
{
    mRefreshPending = false; // this draws anyway
    mSelection->HideMovingTool(false);
    // The selection is taken from what the renderer reports, not worked out from the key here, so
    // it matches what is on the surface.
    const NodeDrawing drawn
        = mRenderer.DrawNode(TreeView::NodeKey(node), mWidgets.pctTemplate->Surface());
    CurrentLayer = drawn.layer;
    CurrentElement = drawn.element;
    ShowPreview();
    if (drawn.positionMovingTool)
        PositionMovingTool();
    else
        mPanel->Fill(nullptr);
}

void EditorSession::SelectNode(const std::string& key)
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* node = mTree.Find(key);
    if (!node) {
        HideMovingTool();
        tree->SetSelectedNode(nullptr);
        RefreshPreview();
        return;
    }
    // Setting the node is skipped when it is selected already, but the click below still runs, so
    // selecting the same key again redraws it.
    if (tree->SelectedNode() != node)
        tree->SetSelectedNode(node);
    NodeClick(node);
}

// With roots layer, other, state and a child of the first selected, the climb gives index 0; step
// 1 passes over index 1 and returns index 2. With no selection, step 1 starts at -1 and tries 0
// first, while step -1 starts at the count and tries the last root first. The step must not be 0,
// since the loop moves on only by it.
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
        const char kind = NodeKeyKind(TreeView::NodeKey(candidate));
        if (kind == 'L' || kind == 'S')
            return candidate;
    }
    return nullptr;
}

// --- Preview and moving tool -------------------------------------------------------------------

void EditorSession::RefreshPreview()
{
    // Cleared before drawing, so a timer still queued finds nothing left to do.
    mRefreshPending = false;
    mRenderer.RefreshPreview(CurrentLayer, CurrentElement, mWidgets.pctTemplate->Surface());
    ShowPreview();
    PositionMovingTool();
}

void EditorSession::RequestRefresh()
{
    // What changed may be a problem or mend one.
    if (mProblems)
        mProblems->RequestRebuild();
    if (mRefreshPending)
        return;
    // Three changes in one turn of the event loop start one timer: the first sets the flag and the
    // other two return above.
    mRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // A queued shot is not withdrawn, so it checks again here: a click or a direct refresh may
        // have drawn in the meantime.
        if (!mRefreshPending)
            return;
        // The box reports what this drawing misses, as after a click.
        mWidgets.txtInfo->clear();
        RefreshPreview();
    });
}

void EditorSession::PositionMovingTool()
{
    mSelection->PositionMovingTool();
}

void EditorSession::HideMovingTool()
{
    mSelection->HideMovingTool();
}
