/*
 * Turns document objects into the text keys of tree nodes and back. The writers put a node's own
 * segment in front of its parent's key, so a key reads from the node out to its root. The resolver
 * therefore takes the segments backwards, because a child is looked up in the layer or element
 * that an outer segment has set. ParentNodeKey undoes one step of the writing.
 */
#include "NodeKeys.h"

#include <vector>

// Px|Ebutton1|Lmain finds layer main, then its child button1, then property x. A T, L or S lookup
// that misses still assigns null and counts as processed, so true does not mean that an object was
// found. The outputs are not cleared first: a lone E segment is looked up in the layer passed in.
bool ResolveNodeKey(const clsOvrinInterface& document, std::string_view key, ElementPtr& layer,
    ElementPtr& element, PropertyPtr& property)
{
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = key.find('|', start);
        segments.push_back(key.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    bool processed = false;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        const std::string_view segment = *it;
        if (segment.empty())
            continue;
        const std::string_view id = segment.substr(1);
        switch (segment.front()) {
        case 'T':
            element = document.Templates().ItemExist(id);
            processed = true;
            break;
        case 'L':
        case 'S':
            layer = document.Layers().ItemExist(id);
            processed = true;
            break;
        // With Ustatus[0]|Smenu, layer is first the state menu; its child status[0] has the name
        // status, so layer becomes the top-level status. Without such a child the id itself is
        // tried as a layer key.
        case 'U': {
            // A state may use one layer twice (status, status[0]): the used element's name,
            // not its key, names the layer.
            ElementPtr used = layer ? layer->SubElements().ItemExist(id) : nullptr;
            layer = document.Layers().ItemExist(used ? std::string_view(used->strName) : id);
            processed = true;
            break;
        }
        case 'E':
            if (layer) {
                element = layer->SubElements().ItemExist(id);
                processed = true;
            }
            break;
        case 'P':
            if (element) {
                property = element->Properties.ItemExist(id);
                processed = true;
            }
            break;
        default:
            break;
        }
    }
    return processed;
}

std::string_view ParentNodeKey(std::string_view key)
{
    const std::size_t bar = key.find('|');
    // The result is a view into key and must not outlive its text.
    return bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1);
}

namespace {

std::string Segment(char kind, std::string_view idKey)
{
    std::string key;
    key.reserve(1 + idKey.size());
    key += kind;
    key += idKey;
    return key;
}

std::string Below(char kind, std::string_view idKey, std::string_view parentKey)
{
    std::string key;
    key.reserve(2 + idKey.size() + parentKey.size());
    key += kind;
    key += idKey;
    key += '|';
    key += parentKey;
    return key;
}

} // namespace

std::string TopLevelNodeKey(const clsElement& element)
{
    return element.ElementType() == "STATE" ? StateNodeKey(element.IDKey)
                                            : LayerNodeKey(element.IDKey);
}

std::string LayerNodeKey(std::string_view idKey)
{
    return Segment('L', idKey);
}

std::string StateNodeKey(std::string_view idKey)
{
    return Segment('S', idKey);
}

std::string TemplateNodeKey(std::string_view idKey)
{
    return Segment('T', idKey);
}

std::string ElementNodeKey(std::string_view idKey, std::string_view parentKey)
{
    return Below('E', idKey, parentKey);
}

std::string UsedLayerNodeKey(std::string_view idKey, std::string_view parentKey)
{
    return Below('U', idKey, parentKey);
}

std::string PropertyNodeKey(std::string_view idKey, std::string_view parentKey)
{
    return Below('P', idKey, parentKey);
}
