// The context menus of the object tree and the structure commands behind them.
#include "EditorSession.h"

#include "StoredText.h"
#include "document/NodeKeys.h"
#include "render/Cp1252.h"

#include <QMenu>

void EditorSession::BuildMenus()
{
    QWidget* owner = mWidgets.tvwObjects;
    mnuLayer = new QMenu(QStringLiteral("Layer"), owner);
    mnuAddObject = mnuLayer->addMenu(QStringLiteral("Add Object"));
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

void EditorSession::TreeMouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton)
        return;
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* node = tree->HitTest(position);
    if (!node)
        return;
    tree->SetSelectedNode(node);
    NodeClick(node);
    const std::string key = TreeView::NodeKey(node);
    const QPoint global = tree->viewport()->mapToGlobal(position);
    switch (key.empty() ? '\0' : key.front()) {
    case 'P':
        mDialogs.PopupMenu(*mnuProperty, global);
        break;
    case 'L':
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

std::optional<std::string> EditorSession::AskName(const QString& prompt, const QString& title)
{
    const std::optional<QString> answer = mDialogs.InputBox(prompt, title, QString());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    const std::string name = BytesFromText(*answer);
    std::string refusal;
    if (!IsStorableName(name, refusal)) {
        mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return std::nullopt;
    }
    return name;
}

void EditorSession::AddElement(const QString& type)
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string selectedKey = TreeView::NodeKey(selected);
    if (selectedKey.empty() || selectedKey.front() != 'L')
        return;
    const std::optional<std::string> name
        = AskName(QStringLiteral("Type New Object Name"), QStringLiteral("Add Element"));
    if (!name || !CurrentLayer)
        return;
    ElementPtr element = cmdAddElement(*CurrentLayer, *name, BytesFromText(type));
    TreeView::Node* layerNode = tree->Find(CurrentLayer->NodeKey);
    if (!layerNode)
        return;
    const std::string key = "E" + element->IDKey + "|" + CurrentLayer->NodeKey;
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
    mTree.AddElementNode(nullptr, *layer, "L" + layer->IDKey);
}

void EditorSession::AddProperty()
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* selected = tree->SelectedNode();
    const std::string selectedKey = TreeView::NodeKey(selected);
    if (selectedKey.empty() || (selectedKey.front() != 'E' && selectedKey.front() != 'T'))
        return;
    std::optional<std::string> name
        = AskName(QStringLiteral("Type New Property Name"), QStringLiteral("Add Property"));
    if (!name || !CurrentElement)
        return;
    for (char& c : *name)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    PropertyPtr property = cmdAddProperty(*CurrentElement, *name, DefaultPropertyValue(*name));
    mTree.ShowPropertyNode(selected, *property, nullptr);
    FillPropertyGrid(CurrentElement.get());
}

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
    switch (key.front()) {
    case 'P':
        ResolveNodeKey(mDocument, key, layer, element, property);
        if (!property || !element)
            return;
        tree->Remove(property->NodeKey);
        cmdRemoveProperty(*element, *property);
        RefreshPreview();
        return;
    case 'L':
        ResolveNodeKey(mDocument, key, layer, element, property);
        if (!layer)
            return;
        tree->Remove(layer->NodeKey);
        cmdRemoveLayer(*layer);
        tree->SetSelectedNode(nullptr);
        CurrentLayer = nullptr;
        CurrentElement = nullptr;
        RefreshPreview();
        return;
    case 'E':
        ResolveNodeKey(mDocument, key, layer, element, property);
        if (!element || !layer)
            return;
        tree->Remove(element->NodeKey);
        cmdRemoveElement(*layer, *element);
        CurrentElement = nullptr;
        RefreshPreview();
        return;
    default:
        return;
    }
}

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
    const std::optional<QString> answer = mDialogs.InputBox(QStringLiteral("Enter new Value"),
        QStringLiteral("Edit Value"), TextFromBytes(property->StringValue()));
    if (!answer || answer->isEmpty())
        return;
    if (!cmdSetStringValue(*property, BytesFromText(*answer)))
        return;
    mTree.ShowPropertyNode(tree->Find(element->NodeKey), *property, selected);
    NodeClick(selected);
}
