#include "clsOvrinInterface.h"

#include <unordered_set>

#include <algorithm>
#include <vector>

namespace {

// Walks one chain of definitions starting at the reference property; returns the property that
// holds the key, or nothing. Each link costs one keyed lookup: a loop is found by comparing with a
// saved definition that moves ahead at powers of two, so no visited list grows with the chain.
const clsProperty* WalkChain(const clsElements& definitions, std::string_view referenceName,
    const clsProperty* reference, std::string_view strKey, bool font, ChainCut* cut)
{
    const clsElement* saved = nullptr;
    int power = 1;
    int sinceSaved = 0;
    for (int links = 0; reference; ++links) {
        const clsElement* definition = definitions.ItemPointer(reference->value);
        if (!definition)
            return nullptr;
        if (definition == saved)
            return nullptr; // came back: what follows was looked at already
        if (links == clsOvrinInterface::kChainLinkLimit) {
            if (cut && !cut->bCut) {
                cut->bCut = true;
                cut->bFont = font;
                cut->strName = definition->IDKey;
            }
            return nullptr;
        }
        if (++sinceSaved == power) {
            saved = definition;
            power *= 2;
            sinceSaved = 0;
        }
        if (const clsProperty* found = definition->Properties.FindByName(strKey))
            return found;
        reference = definition->Properties.FindByName(referenceName);
    }
    return nullptr;
}

} // namespace

std::string clsOvrinInterface::GetElementValue(
    std::string_view strKey, const clsElement& mElement, ChainCut* cut) const
{
    if (const clsProperty* own = mElement.Properties.FindByName(strKey))
        return own->value;
    for (std::int32_t i = 0; i < mElement.Properties.Count(); ++i) {
        const clsProperty& p = mElement.Properties.At(static_cast<std::size_t>(i));
        const std::string_view key = p.Key();
        const clsProperty* found = nullptr;
        if (key == "template")
            found = WalkChain(mTemplates, "template", &p, strKey, false, cut);
        else if (key == "fonttype")
            found = WalkChain(mFonts, "fonttype", &p, strKey, true, cut);
        if (found)
            return found->value;
    }
    return std::string();
}

LookupChains clsOvrinInterface::ElementChains(const clsElement& mElement) const
{
    LookupChains chains;
    std::unordered_set<const clsElement*> listed;
    for (const PropertyPtr& p : mElement.Properties) {
        const std::string_view key = p->Key();
        const bool font = key == "fonttype";
        if (!font && key != "template")
            continue;
        const clsElements& definitions = font ? mFonts : mTemplates;
        const std::string_view referenceName = font ? "fonttype" : "template";
        // The walk of WalkChain, keeping every definition it reads.
        std::unordered_set<const clsElement*> seen;
        PropertyPtr reference = p;
        for (int links = 0; reference; ++links) {
            ElementPtr definition = definitions.ItemExist(reference->value);
            if (!definition)
                break;
            if (!seen.insert(definition.get()).second) {
                chains.stops.push_back({ font, true, definition->IDKey });
                break;
            }
            if (links == kChainLinkLimit) {
                chains.stops.push_back({ font, false, definition->IDKey });
                break;
            }
            if (listed.insert(definition.get()).second)
                chains.links.push_back({ definition.get(), font });
            reference = definition->Properties.PropertyExist(referenceName);
        }
    }
    return chains;
}

void clsOvrinInterface::Clear()
{
    mLayers.Clear();
    mFonts.Clear();
    mHeaders.Clear();
    mTemplates.Clear();
}
