/*
 * Flattens an element's own properties and the chains it references into one first-wins table, so
 * Value becomes a single search. WalkChain follows the links, WalkInto collects their values, and
 * ResolvedChains can keep the result for other elements that name the same start. The tables hold
 * views into the document's strings, so tables and stored chains must be dropped before the
 * document changes.
 */
#include "ResolvedValues.h"

#include <algorithm>

namespace {

// The walk of the document's value lookup, visiting each definition once: a chain ends at a
// missing definition, at one met again (found by comparing with a definition saved at powers of
// two, as the lookup does), or after kChainLinkLimit links, where it is cut.
template <typename F>
void WalkChain(const clsElements& definitions, std::string_view referenceName,
    const clsElement* definition, ChainCut& cut, F visit)
{
    const clsElement* saved = nullptr;
    int power = 1;
    int sinceSaved = 0;
    for (int links = 0; definition; ++links) {
        // For A, B, A the first A is saved at once and ends the walk when met again. Longer
        // lead-ins may revisit a definition first, which is harmless because Add ignores known
        // names.
        if (definition == saved)
            return;
        // The definition at the limit is named in the cut but not visited.
        if (links == clsOvrinInterface::kChainLinkLimit) {
            cut.bCut = true;
            cut.bFont = referenceName == "fonttype";
            cut.strName = definition->IDKey;
            return;
        }
        if (++sinceSaved == power) {
            saved = definition;
            power *= 2;
            sinceSaved = 0;
        }
        visit(*definition);
        const PropertyPtr reference = definition->Properties.PropertyExist(referenceName);
        definition = reference ? definitions.ItemExist(reference->value).get() : nullptr;
    }
}

void WalkInto(ResolvedChain& chain, const clsElements& definitions, const clsElement& start,
    std::string_view referenceName)
{
    WalkChain(definitions, referenceName, &start, chain.cut, [&](const clsElement& d) {
        for (const PropertyPtr& p : d.Properties)
            chain.values.Add(p->Key(), p->value, 0);
    });
}

} // namespace

void FirstValues::Add(std::string_view key, std::string_view value, int chain)
{
    constexpr std::size_t kLinear = 32;
    if (mEntries.size() < kLinear) {
        if (Find(key))
            return;
    } else {
        // The set is filled once, on the first add after 32 entries; from then on its insert both
        // tests and records a name.
        if (mKnown.empty())
            for (const Entry& e : mEntries)
                mKnown.insert(e.key);
        if (!mKnown.insert(key).second)
            return;
    }
    mEntries.push_back({ key, value, chain });
}

const FirstValues::Entry* FirstValues::Find(std::string_view key) const
{
    for (const Entry& e : mEntries)
        if (e.key == key)
            return &e;
    return nullptr;
}

const ResolvedChain& ResolvedChains::From(
    const clsElements& definitions, const clsElement& start, std::string_view referenceName)
{
    // Keyed by the start alone, so a given start must be walked by the same reference name each
    // time. Chains are held by pointer, so returned references survive later insertions until
    // Clear.
    std::unique_ptr<ResolvedChain>& chain = mChains[&start];
    if (!chain) {
        chain = std::make_unique<ResolvedChain>();
        WalkInto(*chain, definitions, start, referenceName);
    }
    return *chain;
}

ResolvedValues::ResolvedValues(
    const clsOvrinInterface& document, const clsElement& element, ResolvedChains* chains)
{
    mValues.Reserve(32);
    // Added before any chain, so the element's own values win.
    for (const PropertyPtr& p : element.Properties)
        mValues.Add(p->Key(), p->value, -1);
    int position = 0;
    for (const PropertyPtr& p : element.Properties) {
        const std::string_view key = p->Key();
        const bool font = key == "fonttype";
        if (!font && key != "template")
            continue;
        // Counted even when the definition is missing; only the order of positions matters.
        ++position;
        const clsElements& definitions = font ? document.Fonts() : document.Templates();
        const ElementPtr start = definitions.ItemExist(p->value);
        if (!start)
            continue;
        ResolvedChain alone;
        if (!chains)
            WalkInto(alone, definitions, *start, key);
        const ResolvedChain& chain = chains ? chains->From(definitions, *start, key) : alone;
        for (const FirstValues::Entry& e : chain.values.Entries())
            mValues.Add(e.key, e.value, position);
        if (chain.cut.bCut && mCutChain == INT_MAX) {
            mCutChain = position;
            mCut = chain.cut;
        }
    }
}

std::string_view ResolvedValues::Value(std::string_view name) const
{
    // The lookup walks every chain before the one that holds the name.
    const FirstValues::Entry* e = mValues.Find(name);
    // If chain 2 was cut, a name found in chain 2 or earlier never reached the cut; one found in
    // chain 3, or nowhere, did.
    if (e ? e->chain > mCutChain : mCutChain != INT_MAX)
        mCutMet = true;
    return e ? e->value : std::string_view();
}
