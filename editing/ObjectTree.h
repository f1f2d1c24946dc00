#pragma once
// The object tree's content: the document's headers, templates, layers and states, their
// elements and properties, with the node keys the editor resolves selections from.

#include "TreeView.h"
#include "document/clsOvrinInterface.h"

#include <string>
#include <string_view>
#include <vector>

class ObjectTree {
public:
    ObjectTree(TreeView& view, clsOvrinInterface& document);

    // Rebuilds the whole tree from the document; layersOnly leaves out headers, templates and
    // top-level elements other than layers and states.
    void FillObjectTree(bool layersOnly);

    // Adds the node of one element below parent (a root when null) with the key (may be
    // empty), then its property nodes and its sub-elements.
    TreeView::Node* AddElementNode(
        TreeView::Node* parent, clsElement& element, std::string_view key);

    // Creates the node of a property below parent when propertyNode is null, or refreshes
    // propertyNode; sets its text and the subtree of the template or font it names.
    TreeView::Node* ShowPropertyNode(
        TreeView::Node* parent, clsProperty& property, TreeView::Node* propertyNode);

    void ElementTypeIcon(TreeView::Node* node, const clsElement& element);

    static QString ElementText(const clsElement& element);
    static QString PropertyText(const clsProperty& property);
    // The image position of an element type in the main image list.
    static int ElementTypeImage(std::string_view elementType);

    TreeView& View() { return mView; }

private:
    // Templates and fonts already shown expanded under the root being filled: each is expanded
    // once, and a repeat (or a chain back to itself) shows as a leaf.
    std::vector<const clsElement*> mExpanded;
    // While the tree is filled, root nodes are built apart and shown together at the end.
    bool mFilling = false;
    QList<TreeView::Node*> mPendingRoots;

    TreeView& mView;
    clsOvrinInterface& mDocument;
};
