#pragma once
// The object tree's context menus and the structure commands behind them (add an element, a
// layer or a property, remove the selected node), the Edit menu's commands on the selected node,
// and the double-click edit of a property node. Each runs as one edit command; names are asked
// for with the input box and checked. What is selected comes from the document's selection.

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class EditorDialogs;
class EditorDocument;
class QAction;
class QMenu;
class QPoint;
class QWidget;
class ViewStates;

class StructureMenus : public QObject {
    Q_OBJECT
public:
    // The menus are children of menuParent (the tree).
    StructureMenus(EditorDocument& document, EditorDialogs& dialogs, QWidget& menuParent,
        QObject* parent = nullptr);

    // The element types of the "Add Object" menu, in its order.
    static const QStringList& ObjectTypes();
    // The default raw value of a new property with this (lower-case) name.
    static std::string DefaultPropertyValue(std::string_view name);

    // A right click on the node with this key: selects it, then pops up its menu.
    void PopupFor(const std::string& nodeKey, const QPoint& globalPosition);

    void AddElement(const QString& type);
    void AddLayer();
    void AddProperty();
    void RemoveSelectedNode();
    // The double click on a property node: edits its value through the input box.
    void EditSelectedPropertyValue();

    // The Edit menu's commands on the selected node: Delete removes an element or a property (as
    // Remove Object and Remove Property do), Duplicate adds a copy of an element after it and
    // selects it, Select Parent selects the node the selected one belongs to.
    void DeleteSelected();
    void DuplicateSelected();
    void SelectParent();

    // The selected element's place among its siblings, which is its drawing order: one later
    // (drawn over the next), one earlier, last, first.
    enum class Order { Raise, Lower, ToFront, ToBack };
    void Reorder(Order order);
    // Asks for a new name of what is selected and renames it: an element, a layer or a state
    // here, a template or font through the hook (which answers whether it was one).
    void RenameSelected();
    void SetDefinitionRename(std::function<bool()> rename)
    {
        mRenameDefinition = std::move(rename);
    }
    // Hide/Show and Lock/Unlock in the layer and element menus: view states, not edits.
    void SetViewStates(ViewStates& states);
    // The selected layer, or every selected element, hidden or shown (locked or unlocked) as the
    // current one turns.
    void ToggleSelectedState(std::uint8_t state);

    QMenu* mnuLayer = nullptr;
    QMenu* mnuAddObject = nullptr;
    QMenu* mnuElement = nullptr;
    QMenu* mnuProperty = nullptr;
    QMenu* mnuOrder = nullptr; // in the element menu

private:
    // Asks for a name with the input box; nothing when cancelled or empty. A refused name is
    // offered again for correction. Known names, when given, are offered as the user types.
    std::optional<std::string> AskName(
        const QString& prompt, const QString& title, const QStringList& suggestions = {});
    const std::string& SelectedKey() const;

    // The toggles' texts and whether they are offered, for the selected node.
    void ShowStateToggles();

    EditorDocument& mDocument;
    EditorDialogs& mDialogs;
    std::function<bool()> mRenameDefinition;
    ViewStates* mStates = nullptr;
    QAction* mHide = nullptr;
    QAction* mLock = nullptr;
};
