/*
 * Builds the object tree's context menus and turns what is chosen in them, or asked for by the
 * other public calls, into changes of the document. A right click first selects and clicks the
 * node, because the handlers take their target from the tree's selected node and from the
 * session's current layer and element. The first letter of a node's key decides what applies: P
 * for a property, L for a layer or state, E for an element, T for a template. Additions, removals
 * and duplicates are pushed to the session as commands, while an edited value goes through its
 * SetStringValue. After a removal the selection follows the tree's current node.
 */
#include "StructureMenus.h"

#include "AddElementCommand.h"
#include "AddLayerCommand.h"
#include "AddPropertyCommand.h"
#include "DuplicateElementCommand.h"
#include "EditorSession.h"
#include "RemoveElementCommand.h"
#include "RemoveLayerCommand.h"
#include "RemovePropertyCommand.h"
#include "StoredText.h"
#include "document/NodeKeys.h"
#include "render/Cp1252.h"

#include <QMenu>

// Each string serves twice: as the label in the Add Object menu and, turned into bytes, as the
// type given to AddElementCommand. Changing a label therefore changes the type that is stored. The
// list is built on the first call and lives until the program ends, so the reference stays valid.
const QStringList& StructureMenus::ObjectTypes()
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

// Gives the text a new property starts with, quotes included: x gets 0, text gets a pair of double
// quotes, onrelease a pair of single quotes and hide gets <NOV>. The comparison is exact and
// case-sensitive, so AddProperty lowers the name first. A name in none of the lists gets the pair
// of double quotes too.
std::string StructureMenus::DefaultPropertyValue(std::string_view name)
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

// The tree must already exist in the session's views, since it becomes the parent of the menus and
// the source of the signals. The actions and connections name this object as their receiver, so Qt
// drops them when it is destroyed.
StructureMenus::StructureMenus(EditorSession& session)
    : mSession(session)
{
    TreeView* tree = mSession.Views().tvwObjects;
    mnuLayer = new QMenu(QStringLiteral("Layer"), tree);
    mnuAddObject = mnuLayer->addMenu(QStringLiteral("Add Object"));
    // The type is copied into the lambda, which runs only when the action is chosen.
    for (const QString& type : ObjectTypes())
        mnuAddObject->addAction(type, this, [this, type] { AddElement(type); });
    mnuLayer->addAction(QStringLiteral("Add New Layer"), this, &StructureMenus::AddLayer);
    mnuLayer->addAction(QStringLiteral("Remove Layer"), this, &StructureMenus::RemoveSelectedNode);

    mnuElement = new QMenu(QStringLiteral("Element"), tree);
    mnuElement->addAction(QStringLiteral("Add Property"), this, &StructureMenus::AddProperty);
    mnuElement->addAction(
        QStringLiteral("Remove Object"), this, &StructureMenus::RemoveSelectedNode);

    mnuProperty = new QMenu(QStringLiteral("Property"), tree);
    mnuProperty->addAction(
        QStringLiteral("Remove Property"), this, &StructureMenus::RemoveSelectedNode);

    connect(tree, &TreeView::MouseDown, this, &StructureMenus::TreeMouseDown);
    connect(tree, &TreeView::NodeDoubleClick, this, &StructureMenus::EditSelectedPropertyValue);
}

// Only the right button is handled, and only over a node.
void StructureMenus::TreeMouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton)
        return;
    TreeView* tree = mSession.Views().tvwObjects;
    TreeView::Node* node = tree->HitTest(position);
    if (!node)
        return;
    // Selecting and clicking come before the menu: its handlers read the selected node and the
    // session's current layer and element, which must belong to the node under the pointer.
    tree->SetSelectedNode(node);
    mSession.NodeClick(node);
    const QPoint global = tree->viewport()->mapToGlobal(position);
    switch (NodeKeyKind(TreeView::NodeKey(node))) {
    case 'P':
        mSession.Dialogs().PopupMenu(*mnuProperty, global);
        break;
    case 'L': {
        const ElementPtr& layer = mSession.CurrentLayer;
        // A key of kind L does not settle the matter. If the current layer is of another type,
        // such as STATE, the menu stays closed.
        if (layer
            && (layer->ElementType() == "LAYER" || layer->ElementType() == "ELEMENT_TEMPLATE"))
            mSession.Dialogs().PopupMenu(*mnuLayer, global);
        break;
    }
    case 'E':
    case 'T':
        mSession.Dialogs().PopupMenu(*mnuElement, global);
        break;
    default:
        break;
    }
}

// Returns a name that IsStorableName has accepted, or nullopt when the box is cancelled or left
// empty. There is no limit on the attempts.
std::optional<std::string> StructureMenus::AskName(const QString& prompt, const QString& title)
{
    // After a refusal the box opens again with what was typed, to be corrected.
    QString typed;
    for (;;) {
        const std::optional<QString> answer = mSession.Dialogs().InputBox(prompt, title, typed);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        // The bytes that are checked are the very ones returned, so nothing can change between the
        // check and the command.
        const std::string name = BytesFromText(*answer);
        std::string refusal;
        if (IsStorableName(name, refusal))
            return name;
        mSession.Dialogs().Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        typed = *answer;
    }
}

// Works only while a layer's node is selected. The refusal comes before the question for a name,
// so no typing is wasted.
void StructureMenus::AddElement(const QString& type)
{
    TreeView* tree = mSession.Views().tvwObjects;
    if (NodeKeyKind(TreeView::NodeKey(tree->SelectedNode())) != 'L')
        return;
    const QString title = QStringLiteral("Add Element");
    if (mSession.RefuseExternal(mSession.CurrentLayer.get(), title))
        return;
    const std::optional<std::string> name = AskName(QStringLiteral("Type New Object Name"), title);
    // The current layer is read after the box has closed, into a pointer of its own, and a null
    // one ends the command.
    const ElementPtr layer = mSession.CurrentLayer;
    if (!name || !layer)
        return;
    // The tree shows the new element; the selection stays where it is.
    mSession.Push(new AddElementCommand(mSession.Doc(), layer, *name, BytesFromText(type)));
}

// Needs no selected node and no current layer, hence no check of either; a cancelled box pushes
// nothing.
void StructureMenus::AddLayer()
{
    const std::optional<std::string> name
        = AskName(QStringLiteral("Type New Layer Name"), QStringLiteral("Add Layer"));
    if (name)
        mSession.Push(new AddLayerCommand(mSession.Doc(), *name));
}

void StructureMenus::AddProperty()
{
    const char kind = NodeKeyKind(TreeView::NodeKey(mSession.Views().tvwObjects->SelectedNode()));
    if (kind != 'E' && kind != 'T')
        return;
    const QString title = QStringLiteral("Add Property");
    // An element is judged by the layer that holds it, a template by itself.
    if (mSession.RefuseExternal(
            kind == 'E' ? mSession.CurrentLayer.get() : mSession.CurrentElement.get(), title))
        return;
    std::optional<std::string> name = AskName(QStringLiteral("Type New Property Name"), title);
    const ElementPtr element = mSession.CurrentElement;
    if (!name || !element)
        return;
    // Lowers A to Z only and leaves all other bytes alone. HIDE becomes hide, which
    // DefaultPropertyValue then finds among its flags; in capitals it would get the pair of double
    // quotes instead.
    for (char& c : *name)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    mSession.Push(
        new AddPropertyCommand(mSession.Doc(), element, *name, DefaultPropertyValue(*name)));
}

// Removes the selected property, layer or element by pushing the matching command. Nothing is
// pushed when the key does not resolve or the change is refused.
void StructureMenus::RemoveSelectedNode()
{
    TreeView* tree = mSession.Views().tvwObjects;
    // The key is a copy, so it does not depend on the tree's node, which may go with the removal.
    const std::string key = TreeView::NodeKey(tree->SelectedNode());
    if (key.empty())
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mSession.Document(), key, layer, element, property);
    switch (key.front()) {
    case 'P': {
        // A property of a layer or state resolves to the layer only: it is found by its key.
        ElementPtr owner = element ? element : layer;
        // Cuts the property's key out from between the leading letter and the first '|': P7|L2 has
        // it at index 2, so one character from index 1 is taken, 7.
        if (!property && owner && !element)
            property
                = owner->Properties.ItemExist(std::string_view(key).substr(1, key.find('|') - 1));
        if (!property || !owner)
            return;
        if (mSession.RefuseExternal(
                layer ? layer.get() : element.get(), QStringLiteral("Remove Property")))
            return;
        mSession.Push(new RemovePropertyCommand(mSession.Doc(), owner, property));
        // Must follow the push: it reads the tree's current node, which is the neighbour only once
        // the removed node is gone.
        ShowSelectedAfterRemoval();
        return;
    }
    case 'L':
        if (!layer || mSession.RefuseExternal(layer.get(), QStringLiteral("Remove Layer")))
            return;
        mSession.Push(new RemoveLayerCommand(mSession.Doc(), layer));
        ShowSelectedAfterRemoval();
        return;
    case 'E':
        // The command needs both the element and the layer that holds it, and it is the layer that
        // may refuse.
        if (!element || !layer
            || mSession.RefuseExternal(layer.get(), QStringLiteral("Remove Object")))
            return;
        mSession.Push(new RemoveElementCommand(mSession.Doc(), layer, element));
        ShowSelectedAfterRemoval();
        return;
    default:
        return;
    }
}

void StructureMenus::ShowSelectedAfterRemoval()
{
    // The tree has moved its current node to a neighbour: every view shows that one.
    TreeView* tree = mSession.Views().tvwObjects;
    TreeView::Node* next = tree->currentItem();
    // The tree is empty, so the empty key is selected, which stands for no node.
    if (!next) {
        mSession.SelectNode(std::string());
        return;
    }
    tree->SetSelectedNode(next);
    mSession.NodeClick(next);
}

// Runs on a double click on any node, so the kind is checked first. A property with no element
// above it, or one that holds kNoValue, is not edited.
void StructureMenus::EditSelectedPropertyValue()
{
    TreeView* tree = mSession.Views().tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string key = TreeView::NodeKey(selected);
    if (NodeKeyKind(key) != 'P')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mSession.Document(), key, layer, element, property);
    if (!property || !element || property->StringValue() == kNoValue)
        return;
    const QString title = QStringLiteral("Edit Value");
    if (mSession.RefuseExternal(layer ? layer.get() : element.get(), title))
        return;
    const std::optional<QString> answer = mSession.Dialogs().InputBox(
        QStringLiteral("Enter new Value"), title, TextFromBytes(property->StringValue()));
    // An empty answer ends the edit like a cancel, leaving the old value.
    if (!answer || answer->isEmpty())
        return;
    if (!mSession.SetStringValue(element, property, BytesFromText(*answer), title))
        return;
    // The click redraws the element and refills the grid with what was stored.
    if (TreeView::Node* node = tree->Find(key)) {
        // The node was looked up again by its key, as the pointer taken before the box may no
        // longer be the right one after the change. If no node has the key, nothing is clicked.
        tree->SetSelectedNode(node);
        mSession.NodeClick(node);
    }
}

// Passes on elements and properties only. RemoveSelectedNode would also take a layer, so this test
// is what keeps a layer from being removed by this call.
void StructureMenus::DeleteSelected()
{
    const char kind = NodeKeyKind(TreeView::NodeKey(mSession.Views().tvwObjects->SelectedNode()));
    if (kind == 'E' || kind == 'P')
        RemoveSelectedNode();
}

// Applies to an element inside a layer; other kinds are ignored.
void StructureMenus::DuplicateSelected()
{
    TreeView* tree = mSession.Views().tvwObjects;
    const std::string key = TreeView::NodeKey(tree->SelectedNode());
    if (NodeKeyKind(key) != 'E')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mSession.Document(), key, layer, element, property);
    if (!layer || !element || mSession.RefuseExternal(layer.get(), QStringLiteral("Duplicate")))
        return;
    // The command is read again after the push to learn the key of its element, so this relies on
    // Push keeping the object alive. The selection then moves to that key.
    auto* command = new DuplicateElementCommand(mSession.Doc(), layer, element);
    mSession.Push(command);
    mSession.SelectNode(command->Element()->NodeKey);
}

// Moves the selection one level up. With nothing selected, or at a node without a parent, it stays
// where it is.
void StructureMenus::SelectParent()
{
    TreeView* tree = mSession.Views().tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    TreeView::Node* parent = selected ? selected->parent() : nullptr;
    if (!parent)
        return;
    tree->SetSelectedNode(parent);
    mSession.NodeClick(parent);
}
