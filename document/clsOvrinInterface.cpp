#include "clsOvrinInterface.h"

#include <algorithm>
#include <vector>

namespace {

// Walks one chain of definitions starting at the reference property; returns the property that
// holds the key, or nothing.
PropertyPtr WalkChain(const clsElements& definitions, std::string_view referenceName,
    PropertyPtr reference, std::string_view strKey)
{
    std::vector<const clsElement*> visited;
    while (reference) {
        ElementPtr definition = definitions.ItemExist(reference->value);
        if (!definition)
            return nullptr;
        if (std::find(visited.begin(), visited.end(), definition.get()) != visited.end())
            return nullptr;
        visited.push_back(definition.get());
        if (PropertyPtr found = definition->Properties.PropertyExist(strKey))
            return found;
        reference = definition->Properties.PropertyExist(referenceName);
    }
    return nullptr;
}

} // namespace

std::string clsOvrinInterface::GetElementValue(
    std::string_view strKey, const clsElement& mElement) const
{
    if (PropertyPtr own = mElement.Properties.PropertyExist(strKey))
        return own->value;
    for (const PropertyPtr& p : mElement.Properties) {
        const std::string_view key = p->Key();
        PropertyPtr found;
        if (key == "template")
            found = WalkChain(mTemplates, "template", p, strKey);
        else if (key == "fonttype")
            found = WalkChain(mFonts, "fonttype", p, strKey);
        if (found)
            return found->value;
    }
    return std::string();
}

void clsOvrinInterface::Clear()
{
    mLayers.Clear();
    mFonts.Clear();
    mHeaders.Clear();
    mTemplates.Clear();
}
