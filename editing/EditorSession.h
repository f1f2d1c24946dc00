#pragma once
// The go-between of the editor's parts: it holds the selection (the layer and the element the
// views show), answers a node click by drawing and framing, redraws once after each change of
// the document, and lends the parts (tree, property panel, selection tool, context menus) what
// they share.

#include "EditorDialogs.h"
#include "EditorDocument.h"
#include "ObjectTree.h"
#include "TreeView.h"
#include "paths/ApplicationValues.h"
#include "render/RenderSink.h"
#include "render/SkinRenderer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class MovableShape;
class PowGrid;
class PreviewWidget;
class ProblemsPanel;
class PropertyPanel;
class QTreeWidget;
class QPlainTextEdit;
class SelectionTool;
class StructureMenus;

class EditorSession : public QObject, private RenderSink {
    Q_OBJECT
public:
    struct Widgets {
        TreeView* tvwObjects = nullptr;
        PowGrid* pgrProperty = nullptr;
        PreviewWidget* pctTemplate = nullptr;
        MovableShape* mshObject = nullptr;
        QPlainTextEdit* txtInfo = nullptr;
        QTreeWidget* lstProblems = nullptr; // none: no problems list
    };

    EditorSession(EditorDocument& document, ApplicationValues& values, const Widgets& widgets,
        EditorDialogs& dialogs, QObject* parent = nullptr);
    ~EditorSession() override;

    EditorDocument& Doc() { return mDocument; }
    clsOvrinInterface& Document() { return mDocument.Document(); }
    ApplicationValues& Values() { return mValues; }
    SkinRenderer& Renderer() { return mRenderer; }
    ObjectTree& Tree() { return mTree; }
    PropertyPanel& Panel() { return *mPanel; }
    SelectionTool& Selection() { return *mSelection; }
    StructureMenus& Menus() { return *mMenus; }
    // Null without a problems list.
    ProblemsPanel* Problems() { return mProblems.get(); }
    EditorDialogs& Dialogs() { return mDialogs; }
    const Widgets& Views() const { return mWidgets; }

    // The layer, state or used layer last clicked, and the element or template selected last.
    ElementPtr CurrentLayer;
    ElementPtr CurrentElement;

    bool Modified() const { return mDocument.Modified(); }

    // While set, the moving tool stays hidden: elements can be selected, not dragged.
    bool LockMove() const { return mLockMove; }
    void SetLockMove(bool locked);

    // Replaces the document (Open, All): `fill` reads the files; the tree is filled anew, with
    // only layers and states when layersOnly.
    void OpenDocument(bool layersOnly, const std::function<void(EditorDocument&)>& fill);
    void FillObjectTree(bool layersOnly);
    void NodeClick(TreeView::Node* node);
    // Selects the node with this key in the tree and clicks it; an empty key or a node that is
    // not there empties the selection.
    void SelectNode(const std::string& key);
    // The top-level layer or state node before or after the one selected (none at the ends).
    TreeView::Node* SteppedLayerNode(int step) const;

    // Redraws from the selection and frames the current element; RequestRefresh does it once,
    // when the event loop next turns.
    void RefreshPreview();
    void RequestRefresh();
    void PositionMovingTool();
    void HideMovingTool();

    // Runs an edit command (the document announces what changed).
    void Push(QUndoCommand* command) { mDocument.Push(command); }
    // True (after saying why) when the top-level element an edit would change comes from a
    // reference file: it is not saved with this file.
    bool RefuseExternal(const clsElement* topLevel, const QString& title);
    // Stores a typed value as one undoable step; false (after saying why) when it is refused.
    bool SetStringValue(const ElementPtr& element, const PropertyPtr& property,
        const std::string& text, const QString& title);
    void AppendInfoLine(const QString& line);

Q_SIGNALS:
    void ModifiedChanged(bool modified);
    // The first status panel (pointer position) and the second one (layer drawn last).
    void PointerPositionText(const QString& text);
    void LayerNameText(const QString& text);

private:
    friend class SelectionTool;
    // What the renderer reports.
    void AppendInfo(std::string_view text) override;
    void SetStatusPanel(std::string_view text) override;
    void SetBusy(bool busy) override;
    void ShowPreview();
    void FollowDocument();
    void BlankPreview();

    EditorDocument& mDocument;
    ApplicationValues& mValues;
    Widgets mWidgets;
    EditorDialogs& mDialogs;
    SkinRenderer mRenderer;
    ObjectTree mTree;
    std::unique_ptr<PropertyPanel> mPanel;
    std::unique_ptr<SelectionTool> mSelection;
    std::unique_ptr<StructureMenus> mMenus;
    std::unique_ptr<ProblemsPanel> mProblems;
    bool mLockMove = false;
    bool mRefreshPending = false;
    bool mQuietInfo = false; // live drag frames repeat what the last drawing reported
    int mBusy = 0;
};
