#include "Selection.h"

#include "document/NodeKeys.h"

Selection::Selection(const clsOvrinInterface& document, QObject* parent)
    : QObject(parent)
    , mDocument(document)
{
}

Selection::OfNode Selection::Resolve(const clsOvrinInterface& document, std::string_view key)
{
    // The same rules by which a click draws the node (the renderer's DrawNode).
    OfNode result;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    switch (NodeKeyKind(key)) {
    case 'L':
    case 'U':
    case 'S':
        ResolveNodeKey(document, key, layer, element, property);
        result.layer = layer;
        break;
    case 'T':
        ResolveNodeKey(document, key, layer, element, property);
        result.element = element;
        break;
    case 'E': {
        const std::string_view parent = ParentNodeKey(key);
        if (NodeKeyKind(parent) != 'L')
            break;
        ResolveNodeKey(document, key, layer, element, property);
        result.layer = layer;
        result.element = element;
        break;
    }
    case 'P': {
        const std::string_view parent = ParentNodeKey(key);
        if (!parent.empty())
            result = Resolve(document, parent);
        break;
    }
    default:
        result.blank = true;
        break;
    }
    return result;
}

void Selection::SelectNode(std::string_view nodeKey, Origin origin)
{
    OfNode of = Resolve(mDocument, nodeKey);
    mNodeKey = std::string(nodeKey);
    mLayer = std::move(of.layer);
    mElement = std::move(of.element);
    mBlank = of.blank;
    mOrigin = origin;
    Q_EMIT Changed();
}

void Selection::Clear(Origin origin)
{
    mNodeKey.clear();
    mLayer = nullptr;
    mElement = nullptr;
    mBlank = true;
    mOrigin = origin;
    Q_EMIT Changed();
}

std::string Selection::FirstScreenKey(const clsOvrinInterface& document)
{
    for (const char kind : { 'S', 'L' })
        for (const ElementPtr& e : document.Layers())
            if (NodeKeyKind(e->NodeKey) == kind)
                return e->NodeKey;
    return {};
}

std::string Selection::SteppedScreenKey(
    const clsOvrinInterface& document, std::string_view fromKey, int step)
{
    std::string_view root = fromKey;
    while (!ParentNodeKey(root).empty())
        root = ParentNodeKey(root);
    const clsElements& layers = document.Layers();
    // Headers and templates stand before the layers.
    std::int32_t at = step > 0 ? 0 : layers.Count() + 1;
    const char kind = NodeKeyKind(root);
    if (kind == 'L' || kind == 'S') {
        for (std::int32_t i = 1; i <= layers.Count(); ++i)
            if (layers.Item(i)->NodeKey == root)
                at = i;
    } else if (!root.empty()) {
        at = 0;
    }
    for (at += step; at >= 1 && at <= layers.Count(); at += step) {
        const std::string& key = layers.Item(at)->NodeKey;
        if (NodeKeyKind(key) == 'L' || NodeKeyKind(key) == 'S')
            return key;
    }
    return {};
}

bool Selection::Exists(const clsOvrinInterface& document, std::string_view key)
{
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    if (!ResolveNodeKey(document, key, layer, element, property))
        return false;
    switch (NodeKeyKind(key)) {
    case 'L':
    case 'S':
    case 'U':
        return layer != nullptr;
    case 'T':
    case 'E':
        return element != nullptr;
    case 'P': {
        // A property of a layer or state resolves to the layer only.
        if (property)
            return true;
        const ElementPtr owner = element ? element : layer;
        const std::size_t bar = key.find('|');
        return owner && !element && bar != std::string_view::npos
            && owner->Properties.ItemExist(key.substr(1, bar - 1)) != nullptr;
    }
    default:
        return false;
    }
}
