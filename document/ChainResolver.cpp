/*
 * Looks up property values along an element's chains of definitions, where the element's own value
 * comes first, then the earlier reference, then the nearer definition. FindChainValue stops at the
 * first holder of one name. ResolvedValues gathers every name of one element up front, taking
 * walked chains from a ResolvedChains store when it is given one, and ManyValues remembers per
 * name how far each definition is from a holder. Results and caches hold views of or pointers into
 * the document, so they last only while it stays unchanged.
 */
#include "ChainResolver.h"

namespace {

// Only the first cut is kept: once bCut is set, cuts of later chains are ignored. For a cut,
// `end.at` is the definition the walk stopped in front of, so it is not null here.
void NoteCut(const ChainEnd& end, std::string_view referenceName, ChainCut* cut)
{
    if (end.kind != ChainEnd::Cut || !cut || cut->bCut)
        return;
    cut->bCut = true;
    cut->bFont = referenceName == "fonttype";
    cut->strName = end.at->IDKey;
}

void WalkInto(ResolvedChain& chain, const clsElements& definitions, const clsElement& start,
    std::string_view referenceName)
{
    // The visitor never stops the walk, so a missing definition, a loop or the limit ends it. Add
    // ignores names already taken, which lets the nearest definition win. The 0 is a filler:
    // ResolvedValues gives the entries their real position when it copies them.
    const ChainEnd end
        = WalkChain(definitions, referenceName, &start, [&](const clsElement& d, int) {
              for (std::int32_t i = 0; i < d.Properties.Count(); ++i) {
                  const clsProperty& p = d.Properties.At(static_cast<std::size_t>(i));
                  chain.values.Add(p.Key(), p.value, 0);
              }
              return true;
          });
    NoteCut(end, referenceName, &chain.cut);
}

} // namespace

const clsProperty* FindChainValue(const clsOvrinInterface& document, std::string_view name,
    const clsElement& element, ChainCut* cut)
{
    if (const clsProperty* own = element.Properties.FindByName(name))
        return own;
    const clsProperty* found = nullptr;
    ForEachChain(document, element,
        [&](const clsElements& definitions, std::string_view referenceName,
            const clsElement* start) {
            // ForEachChain cannot be stopped early, so the references after the holder are skipped
            // here and cannot note a cut.
            if (found)
                return;
            const ChainEnd end
                = WalkChain(definitions, referenceName, start, [&](const clsElement& d, int) {
                      found = d.Properties.FindByName(name);
                      // Stopping at the holder ends the walk as Stopped, so a cut is noted only
                      // for a chain that did not give the name.
                      return found == nullptr;
                  });
            NoteCut(end, referenceName, cut);
        });
    return found;
}

void FirstValues::Add(std::string_view key, std::string_view value, int chain)
{
    constexpr std::size_t kLinear = 32;
    if (mEntries.size() < kLinear) {
        if (Find(key))
            return;
    } else {
        // Happens once, at the first Add that finds 32 entries stored; from then on the set holds
        // every name in mEntries.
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
    // The definition's address is the whole key and referenceName is no part of it, so a
    // definition must be asked for with the same reference name each time.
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
    for (std::int32_t i = 0; i < element.Properties.Count(); ++i) {
        const clsProperty& p = element.Properties.At(static_cast<std::size_t>(i));
        mValues.Add(p.Key(), p.value, -1);
    }
    int position = 0;
    ForEachChain(document, element,
        [&](const clsElements& definitions, std::string_view referenceName,
            const clsElement* start) {
            // Counted before the null test, so a reference to a missing definition takes a
            // position too: if the first is missing, values of the second get 2.
            ++position;
            if (!start)
                return;
            ResolvedChain alone;
            if (!chains)
                WalkInto(alone, definitions, *start, referenceName);
            const ResolvedChain& chain
                = chains ? chains->From(definitions, *start, referenceName) : alone;
            for (const FirstValues::Entry& e : chain.values.Entries())
                mValues.Add(e.key, e.value, position);
            if (chain.cut.bCut && mCutChain == INT_MAX) {
                mCutChain = position;
                mCut = chain.cut;
            }
        });
}

std::string_view ResolvedValues::Value(std::string_view name) const
{
    // The lookup walks every chain before the one that holds the name.
    const FirstValues::Entry* e = mValues.Find(name);
    // A name found in the cut chain itself was reached before the cut, hence > and not >=. With
    // chain 2 cut, an own value (-1) or one from chain 1 or 2 meets no cut, while one from chain 3
    // does, as does a name with no value. The flag then stays set for later names.
    if (e ? e->chain > mCutChain : mCutChain != INT_MAX)
        mCutMet = true;
    return e ? e->value : std::string_view();
}

ManyValues::Reach ManyValues::From(const clsElements& definitions, std::string_view referenceName,
    const clsElement* start, std::string_view name, Reaches& known)
{
    // Walk forward, without the link limit, to a definition whose answer is known, one that holds
    // the name, the end of the chain or a definition met again; then every definition walked
    // gets its distance, and the limit is applied to the distance.
    std::vector<const clsElement*> path;
    Reach tail { kNever, nullptr };
    WalkChain(
        definitions, referenceName, start,
        [&](const clsElement& d, int) {
            const auto it = known.find(&d);
            if (it != known.end()) {
                if (it->second.links != kOnPath) // else a loop without the name
                    tail = it->second;
                return false;
            }
            if (const clsProperty* own = d.Properties.FindByName(name)) {
                tail = { 0, own };
                known[&d] = tail;
                return false;
            }
            known[&d] = { kOnPath, nullptr };
            path.push_back(&d);
            return true;
        },
        INT_MAX);
    // With three definitions on the path and the holder next (tail.links 0), they get 3, 2 and 1
    // links. kNever is passed on as it is, since adding steps to it would overflow.
    for (std::size_t i = path.size(); i-- > 0;) {
        const std::int64_t steps = static_cast<std::int64_t>(path.size() - i);
        known[path[i]] = tail.links == kNever ? Reach { kNever, nullptr }
                                              : Reach { tail.links + steps, tail.holder };
    }
    // `start` must not be null; the walk has then always entered it in `known`, as a holder, from
    // the path or from an earlier call.
    return known.at(start);
}

std::string_view ManyValues::Value(std::string_view name, const clsElement& element)
{
    if (const clsProperty* own = element.Properties.FindByName(name))
        return own->value;
    auto reaches = mReaches.find(name);
    if (reaches == mReaches.end())
        reaches = mReaches.emplace(std::string(name), Reaches()).first;
    std::string_view value;
    bool found = false;
    ForEachChain(mDocument, element,
        [&](const clsElements& definitions, std::string_view referenceName,
            const clsElement* start) {
            if (found || !start)
                return;
            // The lookup reads the definitions of links 0 to kChainLinkLimit - 1.
            const Reach r = From(definitions, referenceName, start, name, reaches->second);
            // kNever fails this test too, so the holder is not null inside. A holder too far away
            // leaves `found` false, and the next reference is tried.
            if (r.links < clsOvrinInterface::kChainLinkLimit) {
                value = r.holder->value;
                found = true;
            }
        });
    return value;
}
