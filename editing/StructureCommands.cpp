// The context menus of the object tree and the structure commands behind them.
#include "EditorSession.h"

#include "StoredText.h"
#include "document/NodeKeys.h"
#include "render/Cp1252.h"

#include <QMenu>

// Fills one menu for each kind of node: mnuLayer, mnuElement and mnuProperty. The menus get the
// object tree as their Qt parent, so they are destroyed with it. TreeMouseDown decides which one
// opens, and the actions carry no node: their handlers look up the tree's selected node when they
// run.
void EditorSession::BuildMenus()
{
    QWidget* owner = mWidgets.tvwObjects;
    mnuLayer = new QMenu(QStringLiteral("Layer"), owner);
    mnuAddObject = mnuLayer->addMenu(QStringLiteral("Add Object"));
    // The lambda holds its own copy of type, because it runs long after the loop's reference has
    // ended.
    for (const QString& type : ObjectTypes())
        mnuAddObject->addAction(type, this, [this, type] { AddElement(type); });
    mnuLayer->addAction(QStringLiteral("Add New Layer"), this, &EditorSession::AddLayer);
    mnuLayer->addAction(QStringLiteral("Remove Layer"), this, &EditorSession::RemoveSelectedNode);

    mnuElement = new QMenu(QStringLiteral("Element"), owner);
    mnuElement->addAction(QStringLiteral("Add Property"), this, &EditorSession::AddProperty);
    mnuElement->addAction(
        QStringLiteral("Remove Object"), this, &EditorSession::RemoveSelectedNode);

    mnuProperty = new QMenu(QStringLiteral("Property"), owner);
    mnuProperty->addAction(
        QStringLiteral("Remove Property"), this, &EditorSession::RemoveSelectedNode);
}

// Opens the context menu that fits the node under the pointer. Other buttons, and a press beside
// every node, do nothing here.
void EditorSession::TreeMouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton)
        return;
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* node = tree->HitTest(position);
    if (!node)
        return;
    // The node is selected and clicked before the menu opens. The menu handlers read SelectedNode,
    // CurrentLayer and CurrentElement, so without this they would act on the node that was
    // selected before.
    tree->SetSelectedNode(node);
    NodeClick(node);
    const std::string key = TreeView::NodeKey(node);
    const QPoint global = tree->viewport()->mapToGlobal(position);
    // A keyless node gives '\0' and falls to the default case without a menu; calling front() on
    // an empty key would be undefined.
    switch (key.empty() ? '\0' : key.front()) {
    case 'P':
        mDialogs.PopupMenu(*mnuProperty, global);
        break;
    case 'L':
        // The letter L alone is not enough: the current layer must also be of type LAYER or
        // ELEMENT_TEMPLATE. With any other type, such as STATE, no menu appears.
        if (CurrentLayer
            && (CurrentLayer->ElementType() == "LAYER"
                || CurrentLayer->ElementType() == "ELEMENT_TEMPLATE"))
            mDialogs.PopupMenu(*mnuLayer, global);
        break;
    case 'E':
    case 'T':
        mDialogs.PopupMenu(*mnuElement, global);
        break;
    default:
        break;
    }
}

// Repeats the input box until the name is accepted or the user gives up. An empty answer counts as
// a cancel, and both return nullopt, so a caller has a single case to test.
std::optional<std::string> EditorSession::AskName(const QString& prompt, const QString& title)
{
    // After a refusal the box opens again with what was typed, to be corrected.
    QString typed;
    for (;;) {
        const std::optional<QString> answer = mDialogs.InputBox(prompt, title, typed);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        // The check runs on the converted bytes, which are what the caller receives, and not on
        // the text as typed.
        const std::string name = BytesFromText(*answer);
        std::string refusal;
        if (IsStorableName(name, refusal))
            return name;
        mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        typed = *answer;
    }
}

void EditorSession::AddElement(const QString& type)
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string selectedKey = TreeView::NodeKey(selected);
    if (selectedKey.empty() || selectedKey.front() != 'L')
        return;
    // Asked before the input box opens, so that nobody types a name for a layer that cannot be
    // changed.
    if (RefuseExternal(CurrentLayer.get(), QStringLiteral("Add Element")))
        return;
    const std::optional<std::string> name
        = AskName(QStringLiteral("Type New Object Name"), QStringLiteral("Add Element"));
    if (!name || !CurrentLayer)
        return;
    ElementPtr element = cmdAddElement(*CurrentLayer, *name, BytesFromText(type));
    TreeView::Node* layerNode = tree->Find(CurrentLayer->NodeKey);
    if (!layerNode)
        return;
    // The key joins the element's IDKey to the key of its layer. The same string goes to the tree
    // node and into element->NodeKey, because the other commands find or remove the node through
    // NodeKey.
    const std::string key = ElementNodeKey(element->IDKey, CurrentLayer->NodeKey);
    mTree.AddElementNode(layerNode, *element, key);
    element->NodeKey = key;
}

void EditorSession::AddLayer()
{
    const std::optional<std::string> name
        = AskName(QStringLiteral("Type New Layer Name"), QStringLiteral("Add Layer"));
    if (!name)
        return;
    ElementPtr layer = cmdAddLayer(*name);
    mTree.AddElementNode(nullptr, *layer, LayerNodeKey(layer->IDKey));
}

// Adds a property to the current element or template. The value is tested before the document is
// touched; then the document, the tree and the grid are updated in that order.
void EditorSession::AddProperty()
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string selectedKey = TreeView::NodeKey(selected);
    if (selectedKey.empty() || (selectedKey.front() != 'E' && selectedKey.front() != 'T'))
        return;
    // For an element the question is about the layer that holds it; for a template it is about the
    // template itself, which is the current element.
    if (RefuseExternal(selectedKey.front() == 'E' ? CurrentLayer.get() : CurrentElement.get(),
            QStringLiteral("Add Property")))
        return;
    std::optional<std::string> name
        = AskName(QStringLiteral("Type New Property Name"), QStringLiteral("Add Property"));
    if (!name || !CurrentElement)
        return;
    // Only the ASCII capitals are lowered, by adding 32: 'O' (79) becomes 'o' (111). Bytes of
    // accented letters stay as they are. It must come before the default value is chosen, since
    // that depends on the name.
    for (char& c : *name)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    const std::string value = DefaultPropertyValue(*name);
    // A temporary property that carries nothing but the key lets RefuseValue judge the pair of
    // name and value while the element is still unchanged.
    clsProperty probe;
    probe.SetKey(*name);
    if (RefuseValue(*CurrentElement, probe, value, QStringLiteral("Add Property")))
        return;
    PropertyPtr property = cmdAddProperty(*CurrentElement, *name, value);
    mTree.ShowPropertyNode(selected, *property, nullptr);
    FillPropertyGrid(CurrentElement.get());
}

// Resolves the selected key to its layer, element and property, and removes what the first letter
// of the key names. The cases share an order: refusal, tree node, document, then the views.
void EditorSession::RemoveSelectedNode()
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string key = TreeView::NodeKey(selected);
    if (key.empty())
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument, key, layer, element, property);
    switch (key.front()) {
    case 'P': {
        // A property of a layer or state resolves to the layer only: it is found by its key.
        clsElement* owner = element ? element.get() : layer.get();
        // The property's own key lies between the leading letter and the first '|'. In a key such
        // as P12|L3, find gives 3, so two characters from index 1 are taken: 12. With no '|' the
        // count is huge and substr stops at the end of the key.
        if (!property && owner && !element)
            property
                = owner->Properties.ItemExist(std::string_view(key).substr(1, key.find('|') - 1));
        if (!property || !owner)
            return;
        const QString title = QStringLiteral("Remove Property");
        if (RefuseExternal(layer ? layer.get() : element.get(), title))
            return;
        tree->Remove(property->NodeKey);
        cmdRemoveProperty(*owner, *property);
        // Removing an element's property only redraws the preview. For a layer or state the
        // selection is shown anew from the tree's current node.
        if (element)
            RefreshPreview();
        else
            ShowSelectedAfterRemoval();
        return;
    }
    case 'L':
        if (!layer || RefuseExternal(layer.get(), QStringLiteral("Remove Layer")))
            return;
        // The node goes first, while the layer's key is at hand. ShowSelectedAfterRemoval must
        // come last, because it relies on the current node the tree has after the removal.
        tree->Remove(layer->NodeKey);
        cmdRemoveLayer(*layer);
        ShowSelectedAfterRemoval();
        return;
    case 'E':
        if (!element || !layer || RefuseExternal(layer.get(), QStringLiteral("Remove Object")))
            return;
        tree->Remove(element->NodeKey);
        cmdRemoveElement(*layer, *element);
        ShowSelectedAfterRemoval();
        return;
    default:
        return;
    }
}

void EditorSession::ShowSelectedAfterRemoval()
{
    // The tree has moved its current node to a neighbour: every view shows that one.
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* next = tree->currentItem();
    // With no node left there is nothing to click, so the frame and the tree's selection are
    // cleared before the preview is drawn again.
    if (!next) {
        HideMovingTool();
        tree->SetSelectedNode(nullptr);
        RefreshPreview();
        return;
    }
    tree->SetSelectedNode(next);
    NodeClick(next);
}

// Edits the value of the selected property in an input box. It needs an owning element, so a
// property that resolves to a layer only is left alone, and so is one that holds kNoValue.
void EditorSession::EditSelectedPropertyValue()
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string key = TreeView::NodeKey(selected);
    if (key.empty() || key.front() != 'P')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument, key, layer, element, property);
    if (!property || !element || property->StringValue() == kNoValue)
        return;
    if (RefuseExternal(layer ? layer.get() : element.get(), QStringLiteral("Edit Value")))
        return;
    const std::optional<QString> answer = mDialogs.InputBox(QStringLiteral("Enter new Value"),
        QStringLiteral("Edit Value"), TextFromBytes(property->StringValue()));
    // An empty answer is treated like a cancel, so this box cannot blank a value.
    if (!answer || answer->isEmpty())
        return;
    if (!cmdSetStringValue(*element, *property, BytesFromText(*answer)))
        return;
    // The existing node is passed along, where AddProperty passes null for a property that has
    // none yet. The click that follows brings the other views up to date.
    mTree.ShowPropertyNode(tree->Find(element->NodeKey), *property, selected);
    NodeClick(selected);
}
