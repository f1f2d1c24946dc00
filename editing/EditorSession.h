#pragma once
// The editor's hold on the one document: the selection, the object tree, the property grid, the
// preview and the moving tool kept in step with each other. Every change of the document goes
// through the edit operations here (cmd...), which set the modified flag.

#include "EditorDialogs.h"
#include "ObjectTree.h"
#include "TreeView.h"
#include "document/clsOvrinInterface.h"
#include "paths/ApplicationValues.h"
#include "render/RenderSink.h"
#include "render/SkinRenderer.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class MovableShape;
class PowGrid;
class PowGridItem;
class PreviewWidget;
class QMenu;
class QPlainTextEdit;

class EditorSession : public QObject, private RenderSink {
    Q_OBJECT
public:
    struct Widgets {
        TreeView* tvwObjects = nullptr;
        PowGrid* pgrProperty = nullptr;
        PreviewWidget* pctTemplate = nullptr;
        MovableShape* mshObject = nullptr;
        QPlainTextEdit* txtInfo = nullptr;
    };

    // The element types of the "Add Object" menu, in its order.
    static const QStringList& ObjectTypes();
    // The columns of the property grid.
    enum PropertyColumn {
        kColumnName = 0,
        kColumnValue = 1,
        kColumnIDKey = 2,
        kColumnNodeKey = 3,
        kColumnButton = 4
    };

    EditorSession(clsOvrinInterface& document, ApplicationValues& values, const Widgets& widgets,
        EditorDialogs& dialogs, QObject* parent = nullptr);
    ~EditorSession() override;

    clsOvrinInterface& Document() { return mDocument; }
    ApplicationValues& Values() { return mValues; }
    SkinRenderer& Renderer() { return mRenderer; }
    ObjectTree& Tree() { return mTree; }

    // The layer, state or used layer last clicked, and the element or template selected last.
    ElementPtr CurrentLayer;
    ElementPtr CurrentElement;

    bool Modified() const { return mModified; }
    void SetModified(bool modified);

    // While set, the moving tool stays hidden: elements can be selected, not dragged.
    bool LockMove() const { return mLockMove; }
    void SetLockMove(bool locked);

    // --- Document and tree ---
    // Empties the document, hides the tool, blanks the preview and the status panel.
    void ClearDocument();
    // The file a top-level element read from a reference file came from. Such elements are not
    // saved with the file: their nodes are dimmed, and edits of them are refused.
    void SetSourceFile(const clsElement& topLevel, std::string file);
    // The reference file of an external top-level element; "" for the file's own elements.
    std::string SourceFile(const clsElement& topLevel) const;
    // Appends a line to the information box.
    void AppendInfoLine(const QString& line);
    void FillObjectTree(bool layersOnly);
    void NodeClick(TreeView::Node* node);
    // The top-level layer or state node before or after the one selected (none at the ends).
    TreeView::Node* SteppedLayerNode(int step) const;

    // --- Preview, selection and moving tool ---
    void RefreshPreview();
    void PositionMovingTool();
    void HideMovingTool();
    void PreviewMouseDown(int x, int y);
    void PreviewMouseMove(int x, int y);
    // Sets a property of an element to a raw value (adding it when missing) and its tree node.
    void SetElementProperty(clsElement& element, std::string_view name, std::string_view value);

    // --- Property panel ---
    void FillPropertyGrid(clsElement* element);
    void GridItemChanged(PowGridItem* item, int column);
    void GridResize();

    // --- Structure commands (the context menus) ---
    void AddElement(const QString& type);
    void AddLayer();
    void AddProperty();
    void RemoveSelectedNode();
    // The double click on a property node: edits its value through the input box.
    void EditSelectedPropertyValue();

    QMenu* mnuLayer = nullptr;
    QMenu* mnuAddObject = nullptr;
    QMenu* mnuElement = nullptr;
    QMenu* mnuProperty = nullptr;

    // --- Edit operations: the only code that changes the document ---
    void cmdSetProperty(clsProperty& property, std::string_view raw);
    // Stores a typed text so that it reads back as typed; false (and a message) when it cannot.
    bool cmdSetStringValue(clsElement& element, clsProperty& property, std::string_view text);
    PropertyPtr cmdAddProperty(clsElement& element, std::string_view name, std::string_view raw);
    void cmdRemoveProperty(clsElement& element, const clsProperty& property);
    ElementPtr cmdAddElement(clsElement& layer, std::string_view name, std::string_view type);
    void cmdRemoveElement(clsElement& layer, const clsElement& element);
    ElementPtr cmdAddLayer(std::string_view name);
    void cmdRemoveLayer(const clsElement& layer);

    // The default raw value of a new property with this (lower-case) name.
    static std::string DefaultPropertyValue(std::string_view name);

Q_SIGNALS:
    void ModifiedChanged(bool modified);
    // The first status panel (pointer position) and the second one (layer drawn last).
    void PointerPositionText(const QString& text);
    void LayerNameText(const QString& text);

private:
    // What the renderer reports.
    void AppendInfo(std::string_view text) override;
    void SetStatusPanel(std::string_view text) override;
    void SetBusy(bool busy) override;

    void BuildMenus();
    // True (after saying why) when the element, or the top-level element it belongs to, comes
    // from a reference file.
    bool RefuseExternal(const clsElement* topLevel, const QString& title);
    // Whether the property is written as a script line, whose value is taken raw.
    static bool IsScriptLine(const clsElement& element, const clsProperty& property);
    // True (after saying why) when a raw value cannot be stored for this property.
    bool RefuseValue(const clsElement& element, const clsProperty& property, std::string_view raw,
        const QString& title);
    // Clicks the node the tree selects after a removal, so every view shows it.
    void ShowSelectedAfterRemoval();
    void TreeMouseDown(Qt::MouseButton button, const QPoint& position);
    void PropertyEdited(PowGridItem* item);
    void ChooseColor(PowGridItem* item);
    void ChooseImage(PowGridItem* item);
    void ShowPreview();
    // Asks for a name with the input box; nothing when cancelled, empty or refused.
    std::optional<std::string> AskName(const QString& prompt, const QString& title);

    // Live dragging: the preview follows the tool until the release changes the document.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ToolStartMove();
    void ToolChange(int left, int top, int width, int height, int offsetX, int offsetY);

    clsOvrinInterface& mDocument;
    ApplicationValues& mValues;
    Widgets mWidgets;
    EditorDialogs& mDialogs;
    SkinRenderer mRenderer;
    ObjectTree mTree;
    bool mModified = false;
    bool mLockMove = false;
    bool mFillingGrid = false;
    bool mDragging = false;
    bool mQuietInfo = false; // live drag frames repeat what the last drawing reported
    QPoint mDragStart;
    QPoint mDragBase; // XProperty, YProperty when the drag began
    int mBusy = 0;
    std::unordered_map<const clsElement*, std::string> mSources;
};
