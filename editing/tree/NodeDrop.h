#pragma once
// What a drag in the object tree does with the nodes it carries: layers and states go to another
// place among the top-level nodes, elements to another place in their layer or into another
// layer of the file's own. All of it is one undo step of reorders, after which what moved is
// selected; an element keeps its key in its own layer and gets one made from its name in
// another. A drop that would give two elements of a layer one name is refused, with the reason.

#include "document/clsOvrinInterface.h"

#include <QString>

#include <string>
#include <vector>

class EditorDocument;

class NodeDrop {
public:
    // The nodes dragged, by key: layers and states, or elements of layers, not both. Keys that
    // name nothing draggable leave nothing to move.
    NodeDrop(EditorDocument& document, const std::vector<std::string>& keys);

    // Whether a top-level element's children can be dragged and dropped (a layer or an element
    // template, of the file's own).
    static bool HoldsElements(const clsElement& topLevel);

    // Whether the nodes can go into `into` (null: among the top-level nodes) before `before`
    // (null: at the end). A drop refused only for a name is allowed here, to be refused with
    // the reason.
    bool Allowed(const ElementPtr& into, const ElementPtr& before) const;
    // Moves them there as one step and selects them; a drop that changes no place does nothing.
    // The reason when it is refused for a name, else "" (a reference file's refusal is said by
    // the document).
    QString Drop(const ElementPtr& into, const ElementPtr& before);

private:
    struct Moving {
        ElementPtr element;
        ElementPtr from; // null for a top-level one
    };
    QString NameClash(const ElementPtr& into) const;

    EditorDocument& mDocument;
    std::vector<Moving> mMoving; // in the tree's order
    bool mTopLevel = false;
};
