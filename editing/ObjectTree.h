#pragma once
// The object tree's content: the document's headers, templates, layers and states, their
// elements and properties, with the node keys the editor resolves selections from.

#include "TreeView.h"
#include "document/clsOvrinInterface.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ObjectTree {
public:
    // What a node stands for (TreeView's tag kinds).
    // An element whose properties have no nodes yet is kUnbuiltElementTag: it shows an arrow
    // that makes them.
    enum TagKind {
        kNoTag = 0,
        kElementTag = 1,
        kPropertyTag = 2,
        kPlaceholderTag = 3,
        kUnbuiltElementTag = 4
    };
    static bool IsElementNode(const TreeView::Node* node);

    ObjectTree(TreeView& view, clsOvrinInterface& document);

    // The files that top-level elements read from reference files came from: their nodes are
    // drawn dimmed with the file's name as their tool tip.
    void SetSources(const std::unordered_map<const clsElement*, std::string>* sources)
    {
        mSources = sources;
    }

    // Rebuilds the whole tree from the document; layersOnly leaves out headers, templates and
    // top-level elements other than layers and states.
    void FillObjectTree(bool layersOnly);
    bool LayersOnly() const { return mLayersOnly; }

    // Adds the node of one element below parent (a root when null) with the key (may be
    // empty), then its property nodes and its sub-elements. A keyless node given as `reuse`
    // becomes the element's node instead of a new one.
    // With an index, the element's node goes to that place among the parent's children.
    TreeView::Node* AddElementNode(TreeView::Node* parent, clsElement& element,
        std::string_view key, TreeView::Node* reuse = nullptr, int index = -1);

    // Creates the node of a property below parent when propertyNode is null, or refreshes
    // propertyNode; sets its text and, for a template or font reference, the place of the
    // definition's subtree, which is built when the node is first expanded.
    TreeView::Node* ShowPropertyNode(TreeView::Node* parent, clsProperty& property,
        TreeView::Node* propertyNode, int index = -1);

    // Builds what a node that still holds its placeholder shows: an element node's properties,
    // a template or font property node's definition.
    void ExpandNode(TreeView::Node* node);
    // The node with the key, made now when it is a property whose owner was never opened.
    TreeView::Node* Find(std::string_view key);

    // What changed in the document, node by node (no refill).
    void LayerInserted(const ElementPtr& layer, std::int32_t position);
    void ElementInserted(
        const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    void PropertyInserted(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    void PropertyChanged(const ElementPtr& owner, const PropertyPtr& property);
    // A layer, element or property went: its node and subtree go too.
    void NodeRemoved(const std::string& nodeKey);

    void ElementTypeIcon(TreeView::Node* node, const clsElement& element);

    static QString ElementText(const clsElement& element);
    static QString PropertyText(const clsProperty& property);
    // The image position of an element type in the main image list.
    static int ElementTypeImage(std::string_view elementType);

    TreeView& View() { return mView; }

private:
    // The template or font a property names, or null.
    ElementPtr DefinitionOf(const clsProperty& property) const;
    void ReopenWhatWasOpen(const std::string& nodeKey);
    static bool PropertiesBuilt(const TreeView::Node* elementNode);
    // How many rows the element's properties take below its node (one placeholder until made).
    static int PropertyRows(const TreeView::Node* elementNode, const clsElement& element);
    void BuildProperties(TreeView::Node* elementNode);
    // A property's node, not yet below parent (its element's node, whose key is given).
    TreeView::Node* MakePropertyNode(
        TreeView::Node* parent, const std::string& parentKey, clsProperty& property);
    // Below a template or font reference: the definition to be built when opened, or a leaf.
    void AddDefinitionNode(
        TreeView::Node* parent, const clsProperty& property, TreeView::Node* propertyNode);
    void CarryMarks(TreeView::Node* node);
    // Whether a top-level element has a node in the current mode.
    bool Shows(const clsElement& topLevel) const;
    // Dims a root's subtree that is not saved with the file.
    void MarkExternal(TreeView::Node* root, const clsElement& element);

    // While the tree is filled, root nodes are built apart and shown together at the end.
    bool mFilling = false;
    bool mLayersOnly = false;
    // The open nodes of removed subtrees, by the key of the subtree's root.
    std::unordered_map<std::string, std::vector<std::string>> mOpenWhenBack;
    QList<TreeView::Node*> mPendingRoots;

    TreeView& mView;
    clsOvrinInterface& mDocument;
    const std::unordered_map<const clsElement*, std::string>* mSources = nullptr;
};
