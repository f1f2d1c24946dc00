#pragma once
// The document root: the four collections of one loaded template file and its value lookup.

#include "clsElements.h"

#include <string>
#include <string_view>

class clsOvrinInterface {
public:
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
    // ends there.
    std::string GetElementValue(std::string_view strKey, const clsElement& mElement) const;

    // Empties the collections in the order Layers, Fonts, Headers, Templates.
    void Clear();

private:
    clsElements mLayers;
    clsElements mTemplates;
    clsElements mFonts;
    clsElements mHeaders;
};
