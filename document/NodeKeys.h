#pragma once
// The keys of the object tree's nodes: one-letter prefixes with IDKeys, innermost first, joined
// by "|" (Ebutton1|Lmain, Px|Ebutton1|Lmain, Pfont[0]|Tlist_row).

#include "clsOvrinInterface.h"

#include <string>
#include <string_view>

// Turns a node key into document objects, walking its segments from the last to the first:
// "T" sets element to the template, "L"/"S" set layer to the top-level element, "U" sets layer
// to the layer that the state's used element names, "E" (with a layer) sets element to the
// layer's child, "P" (with an element) sets property. Only objects named by a processed segment
// are assigned. True when at least one segment was processed.
bool ResolveNodeKey(const clsOvrinInterface& document, std::string_view key, ElementPtr& layer,
    ElementPtr& element, PropertyPtr& property);

// The key of the node a keyed node hangs below ("" for a root node).
std::string_view ParentNodeKey(std::string_view key);
