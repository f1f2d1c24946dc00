#include "clsOvrinInterface.h"

#include "ChainResolver.h"

#include <climits>
#include <unordered_set>

std::string clsOvrinInterface::GetElementValue(
    std::string_view strKey, const clsElement& mElement, ChainCut* cut) const
{
    const clsProperty* found = FindChainValue(*this, strKey, mElement, cut);
    return found ? found->value : std::string();
}

LookupChains clsOvrinInterface::ElementChains(const clsElement& mElement) const
{
    LookupChains chains;
    std::unordered_set<const clsElement*> listed;
    ForEachChain(*this, mElement,
        [&](const clsElements& definitions, std::string_view referenceName,
            const clsElement* start) {
            const bool font = referenceName == "fonttype";
            // Every definition the lookup reads, and exactly where it came back: a loop is
            // told before the limit at the same link, as the list of what was read shows it.
            std::unordered_set<const clsElement*> seen;
            const ChainEnd end = WalkChain(
                definitions, referenceName, start,
                [&](const clsElement& d, int links) {
                    if (!seen.insert(&d).second) {
                        chains.stops.push_back({ font, true, d.IDKey });
                        return false;
                    }
                    if (links == kChainLinkLimit) {
                        chains.stops.push_back({ font, false, d.IDKey });
                        return false;
                    }
                    if (listed.insert(&d).second)
                        chains.links.push_back({ &d, font });
                    return true;
                },
                INT_MAX);
            // The walk's own look for a loop can see the definition come back first.
            if (end.kind == ChainEnd::Loop)
                chains.stops.push_back({ font, true, end.at->IDKey });
        });
    return chains;
}

void clsOvrinInterface::Clear()
{
    mLayers.Clear();
    mFonts.Clear();
    mHeaders.Clear();
    mTemplates.Clear();
}
