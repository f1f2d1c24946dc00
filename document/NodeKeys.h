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

// The one place where keys are written. A top-level element's key: "S" for a state, "L" for
// anything else.
std::string TopLevelNodeKey(const clsElement& element);
std::string LayerNodeKey(std::string_view idKey);
std::string StateNodeKey(std::string_view idKey);
std::string TemplateNodeKey(std::string_view idKey);
// Keys of nodes below a keyed parent.
std::string ElementNodeKey(std::string_view idKey, std::string_view parentKey);
std::string UsedLayerNodeKey(std::string_view idKey, std::string_view parentKey);
std::string PropertyNodeKey(std::string_view idKey, std::string_view parentKey);

// The kind of node a key names: its first letter ('\0' for an empty key).
inline char NodeKeyKind(std::string_view key)
{
    return key.empty() ? '\0' : key.front();
}
