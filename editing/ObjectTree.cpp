/*
 * Fills a tree view with a document's elements and properties, then patches single nodes as the
 * document changes. A node's tag says what it stands for and points at the element or property,
 * while its key lets later changes find it again. A fill makes the element nodes; property nodes
 * and the definitions behind template or font references wait until ExpandNode or Find asks for
 * them. Removing a subtree notes which of its nodes were open, and inserting the same key again
 * reopens them. A layer must already be in the document when LayerInserted is told of it, since
 * the layers after it decide its row.
 */
#include "ObjectTree.h"

#include "PathText.h"
#include "document/NodeKeys.h"
#include "render/Cp1252.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Both are kept as references, so the view and the document must outlive this object.
ObjectTree::ObjectTree(TreeView& view, clsOvrinInterface& document)
    : mView(view)
    , mDocument(document)
{
}

QString ObjectTree::ElementText(const clsElement& element)
{
    // A LAYER named main reads "LAYER:main".
    return TextFromBytes(element.ElementType()) + QLatin1Char(':') + TextFromBytes(element.strName);
}

QString ObjectTree::PropertyText(const clsProperty& property)
{
    // Without a value there is no equals sign either, just the key.
    if (property.IsNoValue())
        return TextFromBytes(property.Key());
    return TextFromBytes(property.Key()) + QLatin1Char('=') + TextFromBytes(property.value);
}

int ObjectTree::ElementTypeImage(std::string_view type)
{
    struct Row {
        std::string_view type;
        int image;
    };
    // Types are compared exactly, case included. Positions 18 and 19 are left out because the
    // toolbar's previous and next pictures hold them, and 16 because it is the fallback below.
    static constexpr Row kImages[] = {
        { "LAYER", 8 },
        { "TEXT", 9 },
        { "LIST", 10 },
        { "TEMPLATE", 11 },
        { "ELEMENT_TEMPLATE", 12 },
        { "BUTTON", 13 },
        { "CHECKBOX", 14 },
        { "SPRITE", 15 },
        { "INPUTTEXT", 17 },
        { "SCRIPT", 20 },
        { "STATE", 21 },
        { "USELAYER", 22 },
    };
    for (const Row& r : kImages)
        if (r.type == type)
            return r.image;
    // A type missing from the table still gets a picture.
    return 16;
}

void ObjectTree::ElementTypeIcon(TreeView::Node* node, const clsElement& element)
{
    mView.SetNodeImage(node, ElementTypeImage(element.ElementType()));
}

namespace {

// The keyed nodes a fill makes: elements (their properties wait until they are opened).
std::size_t CountNodes(const clsElements& list)
{
    // Goes one level deep: two layers with 3 and 0 sub-elements give 5. Nodes nested deeper are
    // not counted, so the result is a size to reserve, not an exact total.
    std::size_t n = 0;
    for (const ElementPtr& e : list) {
        ++n;
        if (e->HasSubElements())
            n += static_cast<std::size_t>(e->SubElements().Count());
    }
    return n;
}

} // namespace

void ObjectTree::FillObjectTree(bool layersOnly)
{
    // The view stays hidden and without updates until the last two lines of this method; a return
    // added in between would leave it that way.
    mView.setUpdatesEnabled(false);
    mView.hide();
    mView.ClearNodes();
    // The noted open nodes belong to the content being replaced, so a refill forgets them.
    mOpenWhenBack.clear();
    mLayersOnly = layersOnly;
    // While this is set, AddElementNode collects new roots in mPendingRoots instead of adding them
    // to the view one at a time.
    mFilling = true;
    mPendingRoots.clear();
    mView.ReserveKeys(CountNodes(mDocument.Layers()) + CountNodes(mDocument.Templates()));
    if (!layersOnly) {
        if (mDocument.Headers().Count() > 0) {
            // This heading has neither key nor tag, and the header elements go below it with empty
            // keys, so a lookup by key does not lead to their nodes.
            TreeView::Node* headers = mView.AddDetached({}, QStringLiteral("HEADERS"));
            mPendingRoots.append(headers);
            for (const ElementPtr& e : mDocument.Headers()) {
                TreeView::Node* node = AddElementNode(headers, *e, {});
                if (e->bExternal)
                    MarkExternal(node, *e);
            }
        }
        // Templates from reference files get no root here, whereas external headers and layers are
        // shown dimmed.
        for (const ElementPtr& t : mDocument.Templates()) {
            if (t->bExternal)
                continue;
            AddElementNode(nullptr, *t, TemplateNodeKey(t->IDKey));
        }
    }
    for (const ElementPtr& e : mDocument.Layers()) {
        const std::string& type = e->ElementType();
        // The same rule as in Shows, which LayerInserted asks; the two must agree, or an inserted
        // layer would appear in a mode whose fill leaves it out.
        if (layersOnly && type != "STATE" && type != "LAYER")
            continue;
        const std::string key = TopLevelNodeKey(*e);
        TreeView::Node* node = AddElementNode(nullptr, *e, key);
        // Comes after AddElementNode because it marks the nodes that exist by then; those built
        // later get their look from CarryMarks.
        if (e->bExternal)
            MarkExternal(node, *e);
    }
    mFilling = false;
    mView.AddRoots(mPendingRoots);
    mPendingRoots.clear();
    mView.show();
    mView.setUpdatesEnabled(true);
}

void ObjectTree::MarkExternal(TreeView::Node* root, const clsElement& element)
{
    QString file;
    if (mSources) {
        // Sources are looked up by the element's address. Without an entry the nodes are still
        // dimmed but get no tool tip.
        auto it = mSources->find(&element);
        if (it != mSources->end())
            file = PathText(it->second);
    }
    const QBrush dimmed = mView.palette().brush(QPalette::Disabled, QPalette::Text);
    std::vector<TreeView::Node*> pending { root };
    while (!pending.empty()) {
        TreeView::Node* n = pending.back();
        pending.pop_back();
        n->setForeground(0, dimmed);
        if (!file.isEmpty())
            n->setToolTip(0, file);
        for (int i = 0; i < n->childCount(); ++i)
            pending.push_back(n->child(i));
    }
}

// Both reuse and index concern the first node alone: reuse is cleared once taken, and index is
// ignored as soon as first is set. Sub-elements are appended below their own parent's node.
TreeView::Node* ObjectTree::AddElementNode(TreeView::Node* parent, clsElement& element,
    std::string_view key, TreeView::Node* reuse, int index)
{
    // A loop with its own stack: sub-elements may nest as deep as a document holds them.
    struct Pending {
        TreeView::Node* parent;
        clsElement* element;
        std::string key;
    };
    std::vector<Pending> pending { { parent, &element, std::string(key) } };
    TreeView::Node* first = nullptr;
    while (!pending.empty()) {
        // Moved out before the pop, because the pushes further down may reallocate the vector and
        // would leave a reference into it dangling.
        Pending item = std::move(pending.back());
        pending.pop_back();
        clsElement& e = *item.element;
        TreeView::Node* node = nullptr;
        if (reuse) {
            node = reuse;
            TreeView::SetNodeText(node, ElementText(e));
            reuse = nullptr;
        } else if (!item.parent && mFilling) {
            node = mView.AddDetached(item.key, ElementText(e));
            mPendingRoots.append(node);
        } else if (index >= 0 && !first) {
            node = mView.Insert(item.parent, index, item.key, ElementText(e));
        } else {
            node = mView.Add(item.parent, item.key, ElementText(e));
        }
        if (!first)
            first = node;
        TreeView::SetNodeTag(node, kElementTag, &e);
        ElementTypeIcon(node, e);
        // A key already held is kept. A template shown again below a property comes here with an
        // empty key and must not lose the one of its own root node.
        if (e.NodeKey.empty())
            e.NodeKey = item.key;
        // Property nodes are made when the element's node is first opened: a large file has
        // many more properties than elements.
        if (e.Properties.Count() > 0) {
            // Replaces the tag set above. The forced arrow lets the user open an element that has
            // no child rows yet.
            TreeView::SetNodeTag(node, kUnbuiltElementTag, &e);
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        if (!e.HasSubElements())
            continue;
        // The key's first letter decides which sub-elements get keys: below L each one, below S
        // just the used layers. Below other nodes, definitions included, they stay keyless and
        // their NodeKey is left alone.
        const char kind = item.key.empty() ? '\0' : item.key.front();
        const clsElements& subs = e.SubElements();
        // Pushed last to first, so that they are added in their order.
        for (std::int32_t i = subs.Count(); i >= 1; --i) {
            const ElementPtr& sub = subs.Item(i);
            std::string subKey;
            if (kind == 'L')
                subKey = ElementNodeKey(sub->IDKey, item.key);
            else if (kind == 'S' && sub->IsUseLayer())
                subKey = UsedLayerNodeKey(sub->IDKey, item.key);
            if (!subKey.empty())
                sub->NodeKey = subKey;
            pending.push_back({ node, sub.get(), std::move(subKey) });
        }
    }
    return first;
}

ElementPtr ObjectTree::DefinitionOf(const clsProperty& property) const
{
    if (property.IsNoValue())
        return nullptr;
    const std::string_view key = property.Key();
    // Just these two keys refer to a definition; other properties, and names not found in the
    // document, give null and so no child node.
    if (key == "template")
        return mDocument.Templates().ItemExist(property.value);
    if (key == "fonttype")
        return mDocument.Fonts().ItemExist(property.value);
    return nullptr;
}

TreeView::Node* ObjectTree::ShowPropertyNode(
    TreeView::Node* parent, clsProperty& property, TreeView::Node* propertyNode, int index)
{
    // A new node takes its key from the parent's node, and a negative index appends it.
    if (!propertyNode) {
        propertyNode = MakePropertyNode(parent, TreeView::NodeKey(parent), property);
        if (index >= 0)
            parent->insertChild(index, propertyNode);
        else
            parent->addChild(propertyNode);
        return propertyNode;
    }
    // A property node has at most one child, its definition or the placeholder for it. It is
    // dropped and made again since the new value may name another definition, so one that was
    // opened goes back to a placeholder.
    if (TreeView::Node* child = TreeView::NodeFirstChild(propertyNode))
        mView.Remove(child);
    TreeView::SetNodeText(propertyNode, PropertyText(property));
    AddDefinitionNode(parent, property, propertyNode);
    return propertyNode;
}

TreeView::Node* ObjectTree::MakePropertyNode(
    TreeView::Node* parent, const std::string& parentKey, clsProperty& property)
{
    std::string key;
    // Below a keyless node, such as a definition opened inside a property, the property gets no
    // key, and the NodeKey from its keyed place stays as it is.
    if (!parentKey.empty()) {
        key = PropertyNodeKey(property.IDKey(), parentKey);
        property.NodeKey = key;
    }
    // The node has no parent yet, so AddDefinitionNode is given the future parent to start its
    // walk upwards from.
    TreeView::Node* propertyNode = mView.AddDetached(key, PropertyText(property));
    TreeView::SetNodeTag(propertyNode, kPropertyTag, &property);
    AddDefinitionNode(parent, property, propertyNode);
    return propertyNode;
}

void ObjectTree::AddDefinitionNode(
    TreeView::Node* parent, const clsProperty& property, TreeView::Node* propertyNode)
{
    const ElementPtr definition = DefinitionOf(property);
    if (!definition)
        return;

    // A definition that is already open further up this path, or a chain deeper than the value
    // lookup follows, shows as a leaf; anything else is built when the user opens it.
    int depth = 0;
    bool leaf = false;
    // Property nodes on the way are skipped, as their tag points at a clsProperty and not a
    // clsElement. With templates A and B naming each other, opening B below A finds A further up,
    // so B's reference to A becomes a leaf and the chain ends.
    for (TreeView::Node* up = parent; up && !leaf; up = up->parent()) {
        if (!IsElementNode(up))
            continue;
        const auto* e = static_cast<const clsElement*>(TreeView::NodeTag(up));
        if (e == definition.get())
            leaf = true;
        else if (e->IsTemplate() || e->ElementType() == "FONTTYPE")
            leaf = ++depth >= clsOvrinInterface::kChainLinkLimit;
    }
    if (leaf) {
        // The leaf is left untagged, so ExpandNode does not take it for a placeholder.
        TreeView::Node* node = mView.Add(propertyNode, {}, ElementText(*definition));
        ElementTypeIcon(node, *definition);
        return;
    }
    // The empty child gives the property node its arrow; ExpandNode knows it by its tag.
    TreeView::Node* placeholder = mView.Add(propertyNode, {}, QString());
    TreeView::SetNodeTag(placeholder, kPlaceholderTag, nullptr);
}

bool ObjectTree::IsElementNode(const TreeView::Node* node)
{
    // Both kinds carry a clsElement pointer, which AddDefinitionNode relies on for its cast.
    const int kind = TreeView::NodeTagKind(node);
    return kind == kElementTag || kind == kUnbuiltElementTag;
}

bool ObjectTree::PropertiesBuilt(const TreeView::Node* elementNode)
{
    // Also true for an element that has no properties, so its first inserted property gets a node
    // at once.
    return TreeView::NodeTagKind(elementNode) != kUnbuiltElementTag;
}

int ObjectTree::PropertyRows(const TreeView::Node* elementNode, const clsElement& element)
{
    // Before the build the arrow is a mere indicator and takes no row, hence 0.
    return PropertiesBuilt(elementNode) ? element.Properties.Count() : 0;
}

void ObjectTree::BuildProperties(TreeView::Node* node)
{
    // The tag changes first, so that the node counts as built and a later Find or ExpandNode does
    // not make the rows twice. From here the arrow depends on real children again.
    auto* element = static_cast<clsElement*>(const_cast<void*>(TreeView::NodeTag(node)));
    TreeView::SetNodeTag(node, kElementTag, element);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Made apart and added at once: the view then hears of one change instead of one a node.
    QList<TreeView::Node*> nodes;
    nodes.reserve(element->Properties.Count());
    const std::string key = TreeView::NodeKey(node);
    for (const PropertyPtr& p : element->Properties)
        nodes.append(MakePropertyNode(node, key, *p));
    // Row 0 puts the properties above sub-elements that already have nodes. The marks follow,
    // since CarryMarks walks the children in place.
    node->insertChildren(0, nodes);
    CarryMarks(node);
}

void ObjectTree::CarryMarks(TreeView::Node* node)
{
    // Nodes made below a node from a reference file look like it.
    const QString file = node->toolTip(0);
    // The tool tip is the sign of a reference file here; without one nothing is carried over.
    if (file.isEmpty())
        return;
    const QBrush dimmed = node->foreground(0);
    std::vector<TreeView::Node*> pending;
    for (int i = 0; i < node->childCount(); ++i)
        pending.push_back(node->child(i));
    while (!pending.empty()) {
        TreeView::Node* n = pending.back();
        pending.pop_back();
        // A node with a tool tip was marked earlier along with what is below it, so the walk stops
        // there and spends its time on new nodes.
        if (!n->toolTip(0).isEmpty())
            continue;
        n->setForeground(0, dimmed);
        n->setToolTip(0, file);
        for (int i = 0; i < n->childCount(); ++i)
            pending.push_back(n->child(i));
    }
}

TreeView::Node* ObjectTree::Find(std::string_view key)
{
    // This covers each node already made. What follows goes one step up only: the owner's node
    // must exist itself, and if its properties are built, a key not found here has no node.
    if (TreeView::Node* node = mView.Find(key))
        return node;
    // A property whose owner's node was not opened yet: its properties are made now.
    if (NodeKeyKind(key) != 'P')
        return nullptr;
    TreeView::Node* owner = mView.Find(ParentNodeKey(key));
    if (!owner || PropertiesBuilt(owner))
        return nullptr;
    BuildProperties(owner);
    return mView.Find(key);
}

void ObjectTree::ExpandNode(TreeView::Node* node)
{
    if (TreeView::NodeTagKind(node) == kUnbuiltElementTag) {
        BuildProperties(node);
        return;
    }
    TreeView::Node* child = TreeView::NodeFirstChild(node);
    // A definition that is already built, or a leaf, has no placeholder, so opening the node again
    // changes nothing.
    if (!child || TreeView::NodeTagKind(child) != kPlaceholderTag)
        return;
    if (TreeView::NodeTagKind(node) != kPropertyTag)
        return;
    const auto* property = static_cast<const clsProperty*>(TreeView::NodeTag(node));
    // Looked up afresh, because the document may have changed since the placeholder was made; if
    // the definition is gone, so is the placeholder.
    const ElementPtr definition = DefinitionOf(*property);
    // The placeholder becomes the definition's node: removing a row of an open tree costs the
    // view a walk over everything it keeps open.
    if (definition)
        AddElementNode(node, *definition, {}, child);
    else
        mView.Remove(child);
    CarryMarks(node);
}

// --- Following the document's changes ------------------------------------------------------

bool ObjectTree::Shows(const clsElement& topLevel) const
{
    const std::string& type = topLevel.ElementType();
    return !mLayersOnly || type == "LAYER" || type == "STATE";
}

void ObjectTree::LayerInserted(const ElementPtr& layer, std::int32_t position)
{
    if (!Shows(*layer))
        return;
    // Before the node of the next layer shown, else after every root.
    int index = mView.topLevelItemCount();
    // The row cannot be worked out from the position, since headers and templates are roots too
    // and some layers may be hidden. With a layer inserted at 2 and layer 3 not shown, the new
    // node takes the row of layer 4.
    const clsElements& layers = mDocument.Layers();
    for (std::int32_t i = position + 1; i <= layers.Count(); ++i) {
        if (TreeView::Node* next = mView.Find(layers.Item(i)->NodeKey)) {
            if (!next->parent()) {
                index = mView.indexOfTopLevelItem(next);
                break;
            }
        }
    }
    const std::string key = TopLevelNodeKey(*layer);
    // Set here because AddElementNode fills in just an empty NodeKey and would keep an outdated
    // one.
    layer->NodeKey = key;
    AddElementNode(nullptr, *layer, key, nullptr, index);
    ReopenWhatWasOpen(key);
}

void ObjectTree::ElementInserted(
    const ElementPtr& parent, const ElementPtr& element, std::int32_t position)
{
    TreeView::Node* parentNode = mView.Find(parent->NodeKey);
    if (!parentNode)
        return;
    std::string key;
    // The same key rules as in AddElementNode; if they differed, an inserted element would get
    // another key than a refill gives it. Its row is the property rows plus position - 1: at
    // position 2 with 3 properties, row 4 when they are built and row 1 when not.
    const char kind = NodeKeyKind(parent->NodeKey);
    if (kind == 'L')
        key = ElementNodeKey(element->IDKey, parent->NodeKey);
    else if (kind == 'S' && element->IsUseLayer())
        key = UsedLayerNodeKey(element->IDKey, parent->NodeKey);
    if (!key.empty())
        element->NodeKey = key;
    // Property nodes come first, then the children in their order.
    AddElementNode(
        parentNode, *element, key, nullptr, PropertyRows(parentNode, *parent) + position - 1);
    ReopenWhatWasOpen(key);
}

void ObjectTree::NodeRemoved(const std::string& nodeKey)
{
    TreeView::Node* node = mView.Find(nodeKey);
    if (!node)
        return;
    // What was open in the subtree opens again when an undo brings it back: a keyed node by its
    // key, a keyless one by the way to it from the nearest keyed one ("key/2/0").
    std::vector<std::string> open;
    std::vector<std::pair<TreeView::Node*, std::string>> pending { { node, nodeKey } };
    while (!pending.empty()) {
        // A copy of its own, as the emplace_back calls below may move the vector's contents.
        auto [n, path] = std::move(pending.back());
        pending.pop_back();
        if (n->isExpanded())
            open.push_back(path);
        for (int i = 0; i < n->childCount(); ++i) {
            const std::string key = TreeView::NodeKey(n->child(i));
            pending.emplace_back(n->child(i), key.empty() ? path + "/" + std::to_string(i) : key);
        }
    }
    // Filed under the removed root's key, which ReopenWhatWasOpen gets when the node returns.
    if (!open.empty())
        mOpenWhenBack[nodeKey] = std::move(open);
    mView.Remove(node);
}

void ObjectTree::ReopenWhatWasOpen(const std::string& nodeKey)
{
    auto it = mOpenWhenBack.find(nodeKey);
    if (it == mOpenWhenBack.end())
        return;
    // Outer nodes first (fewer segments in their ways): each opens the ones inside it.
    std::vector<std::string> paths = std::move(it->second);
    // Each entry serves once; a later removal writes a new one.
    mOpenWhenBack.erase(it);
    auto depth = [](const std::string& s) {
        return std::count(s.begin(), s.end(), '|') + std::count(s.begin(), s.end(), '/');
    };
    std::stable_sort(paths.begin(), paths.end(),
        [&](const std::string& a, const std::string& b) { return depth(a) < depth(b); });
    // For "K/2/0", Find gets "K", then the loop takes child 2 and of that child 0; atoi stops at
    // the next slash. A path without a slash is a plain key and skips the loop. If a child is no
    // longer there, n turns null and that path is passed over.
    for (const std::string& path : paths) {
        const std::size_t slash = path.find('/');
        TreeView::Node* n = Find(std::string_view(path).substr(0, slash));
        for (std::size_t at = slash; n && at != std::string::npos;) {
            const std::size_t next = path.find('/', at + 1);
            const int i = std::atoi(path.c_str() + at + 1);
            n = i < n->childCount() ? n->child(i) : nullptr;
            at = next;
        }
        if (n)
            mView.expandItem(n);
    }
}

void ObjectTree::PropertyInserted(
    const ElementPtr& owner, const PropertyPtr& property, std::int32_t position)
{
    TreeView::Node* ownerNode = mView.Find(owner->NodeKey);
    // Properties not made yet are made, this one with them, when the owner is opened.
    if (!ownerNode || !PropertiesBuilt(ownerNode))
        return;
    // Properties fill the owner's first rows, so position 1 is row 0.
    ShowPropertyNode(ownerNode, *property, nullptr, position - 1);
    ReopenWhatWasOpen(property->NodeKey);
}

void ObjectTree::PropertyChanged(const ElementPtr& owner, const PropertyPtr& property)
{
    // Asks the view directly instead of Find, so a change does not force the owner's properties to
    // be built; nodes made later read the new value anyway.
    TreeView::Node* ownerNode = mView.Find(owner->NodeKey);
    TreeView::Node* node = mView.Find(property->NodeKey.str());
    if (ownerNode && node)
        ShowPropertyNode(ownerNode, *property, node);
}
