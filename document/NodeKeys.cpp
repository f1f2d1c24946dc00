#include "NodeKeys.h"

#include <vector>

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
    return bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1);
}
