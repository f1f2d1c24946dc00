#pragma once
// What the tree model keeps of a row that can hold others; rows without children (most property
// rows) are named by their parent's node and their row alone. Shared with the tree's filter.

#include "DocumentTreeModel.h"

struct DocumentTreeModel::Node {
    enum class Kind : std::uint8_t { Root, Headers, Element, Use };

    Node(Kind nodeKind, Node* parentNode)
        : parent(parentNode)
        , kind(nodeKind)
    {
    }

    Node* parent;
    // Element: what it shows; Use: the owner of the property.
    clsElement* element = nullptr;
    // Use: a "template" or "fonttype" property and the definition it names (null for none).
    clsProperty* property = nullptr;
    const clsElement* definition = nullptr;
    // Element: the nodes of its property rows that name a definition, by row.
    std::vector<std::unique_ptr<Node>> uses;
    // The rows after the property rows; below a Use, the definition once made.
    std::vector<std::unique_ptr<Node>> subs;
    std::int32_t row = 0;
    // Element: how many property rows come first.
    std::int32_t properties = 0;
    Kind kind;
    bool keyed = false;
    // Below an element read from a reference file: dimmed.
    bool external = false;
    // Element: a definition shown without what it holds (already open further up, or too deep).
    bool leaf = false;
    // Use: the definition's node is made.
    bool fetched = false;
    // The properties' own NodeKey fields are set.
    bool propertyKeys = false;
};
