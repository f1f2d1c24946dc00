#pragma once
// The one lookup of values along an element's chains of definitions: its own value first, then
// each "template" and "fonttype" chain in the order those references stand on the element. A
// chain ends at a missing definition, at one it comes back to, or after kChainLinkLimit links,
// where it is cut. Three callers ask it three ways: one name of one element (GetElementValue, the
// editor), every name of an element at once (drawing asks some twenty), and a few names of every
// element of a document (the command line's dump).

#include "clsOvrinInterface.h"

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// How a walk along a chain ended, and at which definition (none at a missing one).
struct ChainEnd {
    enum Kind { Missing, Stopped, Loop, Cut };
    Kind kind = Missing;
    const clsElement* at = nullptr;
};

// Reads the chain from `start` along the properties called referenceName, calling
// visit(definition, links) for each definition until it returns false. A loop is found by comparing
// with a definition saved at powers of two, so that no visited list grows with the chain; the
// walk is cut before the definition `limit` links on.
template <typename Visit>
ChainEnd WalkChain(const clsElements& definitions, std::string_view referenceName,
    const clsElement* start, Visit&& visit, int limit = clsOvrinInterface::kChainLinkLimit)
{
    const clsElement* saved = nullptr;
    int power = 1;
    int sinceSaved = 0;
    for (int links = 0; start; ++links) {
        if (start == saved)
            return { ChainEnd::Loop, start };
        if (links == limit)
            return { ChainEnd::Cut, start };
        if (++sinceSaved == power) {
            saved = start;
            power *= 2;
            sinceSaved = 0;
        }
        if (!visit(*start, links))
            return { ChainEnd::Stopped, start };
        const clsProperty* reference = start->Properties.FindByName(referenceName);
        start = reference ? definitions.ItemPointer(reference->value) : nullptr;
    }
    return {};
}

// Calls f(definitions, referenceName, start) for each chain reference of the element, in order;
// start is null for a reference to a definition that does not exist.
template <typename F>
void ForEachChain(const clsOvrinInterface& document, const clsElement& element, F&& f)
{
    for (std::int32_t i = 0; i < element.Properties.Count(); ++i) {
        const clsProperty& p = element.Properties.At(static_cast<std::size_t>(i));
        const std::string_view key = p.Key();
        const bool font = key == "fonttype";
        if (!font && key != "template")
            continue;
        const clsElements& definitions = font ? document.Fonts() : document.Templates();
        f(definitions, font ? std::string_view("fonttype") : std::string_view("template"),
            definitions.ItemPointer(p.value));
    }
}

// One name of one element: the property that gives its value, or null. The first cut chain
// walked to its end is noted in `cut` when it is given and still empty.
const clsProperty* FindChainValue(const clsOvrinInterface& document, std::string_view name,
    const clsElement& element, ChainCut* cut = nullptr);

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

// Every name of one element, resolved at once.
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

// A few names of many elements of one document. Each definition's distance to the first
// definition along its chain that holds the name is found once, so that a long chain costs its
// length once instead of once per element that uses it.
class ManyValues {
public:
    explicit ManyValues(const clsOvrinInterface& document)
        : mDocument(document)
    {
    }

    // The raw value GetElementValue(name, element) gives; "" when there is none. Valid while the
    // document is not changed.
    std::string_view Value(std::string_view name, const clsElement& element);

private:
    struct Reach {
        std::int64_t links; // from the definition to the one holding the name; kNever when none
        const clsProperty* holder;
    };
    static constexpr std::int64_t kNever = INT64_MAX;
    static constexpr std::int64_t kOnPath = INT64_MAX - 1;
    using Reaches = std::unordered_map<const clsElement*, Reach>;

    Reach From(const clsElements& definitions, std::string_view referenceName,
        const clsElement* start, std::string_view name, Reaches& known);

    const clsOvrinInterface& mDocument;
    std::map<std::string, Reaches, std::less<>> mReaches; // by name; templates and fonts share it
};
