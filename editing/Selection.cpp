/*
 * Keeps the current selection as a node key with the layer and elements it stands for, and answers
 * questions about which node keys exist and follow one another. SelectNode, Clear and the last
 * part of SelectElements write the state, and each emits Changed once, after all fields agree.
 * Toggle and Forget only work out a new list and hand it to SelectElements, which falls back to
 * SelectNode or Clear when fewer than two elements remain. Throughout, mElement is the last entry
 * of mElements, or null when that is empty.
 */
#include "Selection.h"

#include "document/NodeKeys.h"

#include <algorithm>

Selection::Selection(const clsOvrinInterface& document, QObject* parent)
    : QObject(parent)
    , mDocument(document)
{
}

// Only an unknown kind of key makes the result blank. A known kind whose node is not found, or an
// element not directly under an 'L' node, gives empty pointers with blank still false.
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
    // A property stands for whatever its parent node stands for, so this resolves again one level
    // up.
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
    // Copied before the old layer and element are let go, because the view may look into the
    // NodeKey of one of them. The key is kept even when it resolves to nothing.
    mNodeKey = std::string(nodeKey);
    mLayer = std::move(of.layer);
    mElement = std::move(of.element);
    mBlank = of.blank;
    mOrigin = origin;
    mElements.clear();
    if (mElement)
        mElements.push_back(mElement);
    Q_EMIT Changed();
}

void Selection::Clear(Origin origin)
{
    mNodeKey.clear();
    mLayer = nullptr;
    mElement = nullptr;
    mBlank = true;
    mOrigin = origin;
    mElements.clear();
    Q_EMIT Changed();
}

bool Selection::IsSelected(const clsElement& element) const
{
    for (const ElementPtr& e : mElements)
        if (e.get() == &element)
            return true;
    return false;
}

// Null unless the element's key is of kind 'E' and sits directly under an 'L' node.
ElementPtr Selection::LayerOf(const clsOvrinInterface& document, const clsElement& element)
{
    if (NodeKeyKind(element.NodeKey) != 'E')
        return nullptr;
    return Resolve(document, element.NodeKey).layer;
}

// Adds or removes an element within the current layer. With A and B selected, toggling B leaves A;
// toggling A as well leaves the layer selected. An element of another layer, or one toggled while
// no element is selected, becomes the sole selection instead.
void Selection::Toggle(const ElementPtr& element, Origin origin)
{
    const ElementPtr layer = element ? LayerOf(mDocument, *element) : nullptr;
    if (!layer || layer != mLayer || mElements.empty()) {
        if (element && !element->NodeKey.empty())
            SelectNode(element->NodeKey, origin);
        return;
    }
    std::vector<ElementPtr> elements = mElements;
    const auto at = std::find(elements.begin(), elements.end(), element);
    if (at == elements.end())
        elements.push_back(element);
    else
        elements.erase(at);
    SelectElements(layer, elements, origin);
}

// Drops nulls, repeats and elements of other layers but keeps the order, so A, B, A becomes A, B
// with B as the current element.
void Selection::SelectElements(
    const ElementPtr& layer, const std::vector<ElementPtr>& elements, Origin origin)
{
    std::vector<ElementPtr> kept;
    for (const ElementPtr& e : elements)
        if (e && LayerOf(mDocument, *e) == layer
            && std::find(kept.begin(), kept.end(), e) == kept.end())
            kept.push_back(e);
    if (kept.empty()) {
        if (layer && !layer->NodeKey.empty())
            SelectNode(layer->NodeKey, origin);
        else
            Clear(origin);
        return;
    }
    if (kept.size() == 1) {
        SelectNode(kept.front()->NodeKey, origin);
        return;
    }
    mElements = std::move(kept);
    mElement = mElements.back();
    mLayer = layer;
    mNodeKey = mElement->NodeKey;
    mBlank = false;
    mOrigin = origin;
    Q_EMIT Changed();
}

// Takes an element out of a multiple selection, keeping the origin. False means nothing was
// changed: the element was not selected, or it was the only one, and the caller has to choose what
// to select next.
bool Selection::Forget(const clsElement& element)
{
    const auto at = std::find_if(mElements.begin(), mElements.end(),
        [&](const ElementPtr& e) { return e.get() == &element; });
    if (at == mElements.end() || mElements.size() < 2)
        return false;
    std::vector<ElementPtr> rest = mElements;
    rest.erase(rest.begin() + (at - mElements.begin()));
    SelectElements(mLayer, rest, mOrigin);
    return true;
}

std::string Selection::FirstScreenKey(const clsOvrinInterface& document)
{
    // Kind is the outer loop, so an 'S' node anywhere in the list wins over an 'L' node standing
    // before it.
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
    // Climbs from any node to the outermost one above it, which is what the list of layers can be
    // searched for.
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
        // From such a node, stepping forward reaches the first screen and stepping back finds
        // none.
        at = 0;
    }
    // Moves on past entries of other kinds and does not wrap round at either end.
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
        // Looks the property up by the part of the key between its first letter and the first bar:
        // "Pabc|..." asks the layer for "abc".
        const ElementPtr owner = element ? element : layer;
        const std::size_t bar = key.find('|');
        return owner && !element && bar != std::string_view::npos
            && owner->Properties.ItemExist(key.substr(1, bar - 1)) != nullptr;
    }
    default:
        return false;
    }
}
