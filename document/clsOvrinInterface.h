#pragma once
// The document root: the four collections of one loaded template file and its value lookup.

#include "clsElements.h"

#include <string>
#include <string_view>
#include <vector>

// Where a value lookup stopped following a chain that was longer than the link limit.
struct ChainCut {
    bool bCut = false;
    bool bFont = false; // a "fonttype" chain, else a "template" chain
    std::string strName; // the key of the definition at which the chain was cut
};

// The definitions the value lookup of an element reads, in the order it reads them (each once),
// and where a chain was cut.
struct LookupChains {
    struct Link {
        const clsElement* definition = nullptr;
        bool bFont = false;
    };
    struct Stop {
        bool bFont = false;
        bool bLoop = false; // it came back to a definition already read; else it was too long
        std::string strName; // the key of the definition where it stopped
    };
    std::vector<Link> links;
    std::vector<Stop> stops;
};

class clsOvrinInterface {
public:
    // A chain is followed for at most this many links, then reads as ending there.
    static constexpr int kChainLinkLimit = 1000;

    clsElements& Layers() { return mLayers; }
    clsElements& Templates() { return mTemplates; }
    clsElements& Fonts() { return mFonts; }
    clsElements& Headers() { return mHeaders; }
    const clsElements& Layers() const { return mLayers; }
    const clsElements& Templates() const { return mTemplates; }
    const clsElements& Fonts() const { return mFonts; }
    const clsElements& Headers() const { return mHeaders; }

    // The raw value of the named property as the renderer sees it: the element's own, else the
    // first found along its "template" and "fonttype" chains, in the order those stand on the
    // element; "" when there is none. A chain that comes back to a definition already visited
    // ends there; one longer than kChainLinkLimit links is cut, and `cut` (when given and still
    // empty) says where.
    std::string GetElementValue(
        std::string_view strKey, const clsElement& mElement, ChainCut* cut = nullptr) const;

    // The chains GetElementValue follows for the element, with the same order and limits.
    LookupChains ElementChains(const clsElement& mElement) const;

    // Empties the collections in the order Layers, Fonts, Headers, Templates.
    void Clear();

private:
    clsElements mLayers;
    clsElements mTemplates;
    clsElements mFonts;
    clsElements mHeaders;
};
