#pragma once
// Every property an element sees, resolved once: its own first, then along its "template" and
// "fonttype" chains in the order those stand on it, exactly as GetElementValue answers name by
// name, cut chains included. Drawing asks some twenty names per element; walking the chains once
// is what keeps a redraw fast.

#include "document/clsOvrinInterface.h"

#include <climits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The first value of every name, in the order the names were met.
class FirstValues {
public:
    struct Entry {
        std::string_view key;
        std::string_view value;
        int chain; // -1: the element's own; else the position of the reference it came through
    };
    void Add(std::string_view key, std::string_view value, int chain);
    const Entry* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return mEntries; }
    void Reserve(std::size_t n) { mEntries.reserve(n); }

private:
    std::vector<Entry> mEntries;
    // Names already taken, once there are too many for a linear look (script blocks).
    std::unordered_set<std::string_view> mKnown;
};

// What one chain of definitions gives, from the definition a reference names to its end: the
// first value of every name along it, and where it was cut.
struct ResolvedChain {
    FirstValues values;
    ChainCut cut;
};

// The chains walked while the document does not change: the elements of a layer mostly name the
// same few templates, and a hostile file makes every walk a thousand links long.
class ResolvedChains {
public:
    // The chain that starts at this definition, walked along the properties called referenceName.
    const ResolvedChain& From(
        const clsElements& definitions, const clsElement& start, std::string_view referenceName);
    void Clear() { mChains.clear(); }

private:
    std::unordered_map<const clsElement*, std::unique_ptr<ResolvedChain>> mChains;
};

class ResolvedValues {
public:
    // Without a store of chains, every chain is walked for this element alone.
    ResolvedValues(const clsOvrinInterface& document, const clsElement& element,
        ResolvedChains* chains = nullptr);

    // The raw value GetElementValue(name, element) gives; "" when there is none. Valid while the
    // document is not changed.
    std::string_view Value(std::string_view name) const;

    // The cut that GetElementValue would have reported for the names asked so far (the first cut
    // chain a lookup walked to its end); null when no lookup met one.
    const ChainCut* CutMet() const { return mCutMet ? &mCut : nullptr; }

private:
    FirstValues mValues;
    int mCutChain = INT_MAX; // the first reference whose chain was cut
    ChainCut mCut;
    mutable bool mCutMet = false;
};
