/*
 * Presents the open document as a Qt item model over a tree of nodes. A model index carries the
 * node of its parent, not its own: the row then leads to a child node, or, for a property that
 * names no definition, straight to the document. Nodes hold plain pointers to the document's
 * elements, so the tree must follow the document's signals in step. Each handler changes the
 * nodes, their row numbers and the two lookup maps between Qt's begin and end calls. Drops are
 * handed to NodeDrop, and refusals are reported by a signal.
 */
#include "DocumentTreeModel.h"

#include "DocumentTreeNode.h"
#include "NodeDrop.h"
#include "ViewStateIcons.h"
#include "document/NodeKeys.h"
#include "editing/EditorDocument.h"
#include "editing/ImageList.h"
#include "editing/PathText.h"
#include "editing/ViewStates.h"
#include "text/Cp1252Text.h"

#include <QBrush>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

#include <algorithm>

using Node = DocumentTreeModel::Node;

namespace {

// The nodes a drag carries, with the model they came from: a drag is a move within one tree.
const QString kNodesMimeType = QStringLiteral("application/x-ovrin8-tree-nodes");

// The use nodes of an element are sorted by row.
auto FindUse(const std::vector<std::unique_ptr<Node>>& uses, int row)
{
    // Gives the first use node at or after the row, not necessarily at it: with uses at rows 2 and
    // 5, asking for 3 gives the one at 5. Callers compare the row before taking it as a match. The
    // same place serves to insert a new use node, or to start shifting the later ones.
    return std::lower_bound(uses.begin(), uses.end(), row,
        [](const std::unique_ptr<Node>& use, int r) { return use->row < r; });
}

} // namespace

// The document is kept by reference and must outlive the model. Without states the model has a
// single column and no row is greyed for being hidden or locked.
DocumentTreeModel::DocumentTreeModel(EditorDocument& document, ViewStates* states, QObject* parent)
    : QAbstractItemModel(parent)
    , mDocument(document)
    , mImages(MakeMainImageList())
    , mStates(states)
{
    Rebuild();
    // The first index of mStateIcons is 0 for the eye and 1 for the lock, the second is the look;
    // StateData reads them the same way.
    if (states) {
        for (const StateLook look : { StateLook::Clear, StateLook::Set, StateLook::Covered }) {
            mStateIcons[0][static_cast<int>(look)] = EyeIcon(look);
            mStateIcons[1][static_cast<int>(look)] = LockIcon(look);
        }
        connect(states, &ViewStates::Changed, this, &DocumentTreeModel::StatesChanged);
    }
    EditorDocument* doc = &document;
    // The nodes go while the elements they point to still exist. Until the rebuild mRoot is null,
    // so NodeOf gives null for the top level and RowCount takes that as no rows.
    connect(doc, &EditorDocument::DocumentAboutToBeReset, this, [this] {
        beginResetModel();
        Clear();
    });
    // The new nodes must stand before endResetModel, since views read the rows again from that
    // call on.
    connect(doc, &EditorDocument::DocumentReset, this, [this] {
        Rebuild();
        endResetModel();
    });
    // The model keeps its own counts of rows and reads the document only where its nodes say:
    // element rows are added once the document holds them and removed while it still does.
    connect(doc, &EditorDocument::LayerInserted, this, &DocumentTreeModel::LayerInserted);
    // The position is not passed on: the layer's row comes from its node in mRoots, as rows and
    // layer positions differ once headers or templates stand above.
    connect(doc, &EditorDocument::LayerAboutToBeRemoved, this,
        [this](const ElementPtr& layer, std::int32_t) { LayerAboutToBeRemoved(layer); });
    connect(doc, &EditorDocument::ElementInserted, this, &DocumentTreeModel::ElementInserted);
    connect(doc, &EditorDocument::ElementAboutToBeRemoved, this,
        [this](const ElementPtr& parent, const ElementPtr& element, std::int32_t) {
            ElementAboutToBeRemoved(parent, element);
        });
    connect(doc, &EditorDocument::PropertyInserted, this, &DocumentTreeModel::PropertyInserted);
    // Unlike elements, a property is reported once the document has already lost it. The row still
    // has to be readable while views are told, which is what mPending is for.
    connect(doc, &EditorDocument::PropertyRemoved, this, &DocumentTreeModel::PropertyRemoved);
    connect(doc, &EditorDocument::PropertyChanged, this, &DocumentTreeModel::PropertyChanged);
    connect(doc, &EditorDocument::DefinitionRenamed, this, &DocumentTreeModel::DefinitionRenamed);
}

DocumentTreeModel::~DocumentTreeModel() = default;

// --- Texts and pictures -------------------------------------------------------------------------

QString DocumentTreeModel::ElementText(const clsElement& element)
{
    return TextFromBytes(element.ElementType()) + QLatin1Char(':') + TextFromBytes(element.strName);
}

QString DocumentTreeModel::PropertyText(const clsProperty& property)
{
    // A property without a value shows its key alone, while one whose value is empty still shows
    // the equals sign.
    if (property.IsNoValue())
        return TextFromBytes(property.Key());
    return TextFromBytes(property.Key()) + QLatin1Char('=') + TextFromBytes(property.value);
}

// The type must match exactly, letter case included; all others get 16. The numbers count from 1
// and data() takes one off: "TEXT" gives 9 and is drawn with entry 8 of the list.
int DocumentTreeModel::ElementTypeImage(std::string_view type)
{
    struct Row {
        std::string_view type;
        int image;
    };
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
    return 16;
}

// Builds the same text as PropertyText and ElementText, but leaves it in the document's bytes.
// These must change together, or a search over the bytes would disagree with what the rows show. A
// row that is neither a property nor a node leaves the result empty.
void DocumentTreeModel::TextBytes(const Node* parent, int row, std::string& out) const
{
    out.clear();
    // The property is asked for first because a use node carries its owner's element: going by the
    // node would give the text of the element above.
    if (const clsProperty* property = PropertyAt(parent, row)) {
        out.assign(property->Key());
        if (!property->IsNoValue()) {
            out += '=';
            out += property->value;
        }
        return;
    }
    const Node* node = ChildNode(parent, row);
    if (!node)
        return;
    if (node->kind == Node::Kind::Headers) {
        out.assign("HEADERS");
    } else if (node->element) {
        out.assign(node->element->ElementType());
        out += ':';
        out += node->element->strName;
    }
}

// --- The structure
// --------------------------------------------------------------------------------

int DocumentTreeModel::RowCount(const Node* node)
{
    if (!node)
        return 0;
    const int subs = static_cast<int>(node->subs.size());
    // An element's property rows come first, then its sub-elements: 3 properties and 2
    // sub-elements make 5 rows. A leaf counts none, whatever its element holds. The other kinds
    // count just their sub-nodes, so a use node has no rows until fetchMore makes its definition.
    if (node->kind == Node::Kind::Element)
        return node->leaf ? 0 : node->properties + subs;
    return subs;
}

// Null does not mean that the row is missing: a property row that names no definition has no node
// either. Below an element with 3 properties, row 4 is the second sub-element, subs[1].
Node* DocumentTreeModel::ChildNode(const Node* parent, int row)
{
    if (!parent || row < 0)
        return nullptr;
    if (parent->kind == Node::Kind::Element) {
        if (row < parent->properties) {
            auto it = FindUse(parent->uses, row);
            return it != parent->uses.end() && (*it)->row == row ? it->get() : nullptr;
        }
        row -= parent->properties;
    }
    return row < static_cast<int>(parent->subs.size())
        ? parent->subs[static_cast<std::size_t>(row)].get()
        : nullptr;
}

// Document positions count from 1, so row 0 is position 1. The pointer is borrowed; rows of
// sub-elements and parents that are not elements give null.
clsProperty* DocumentTreeModel::PropertyAt(const Node* parent, int row) const
{
    if (!parent || parent->kind != Node::Kind::Element || row < 0 || row >= parent->properties)
        return nullptr;
    // Here the document has already changed and the node's count has not. If position 2 of 4 was
    // removed, row 1 gives the removed property itself, and rows 2 and 3 read positions 2 and 3
    // (shift -1). If one was inserted at position 2, making 4, the old rows 1 and 2 read positions
    // 3 and 4 (shift 1).
    if (parent == mPending.node && row >= mPending.row) {
        if (mPending.removed && row == mPending.row)
            return mPending.removed;
        return parent->element->Properties.ItemExist(row + 1 + mPending.shift).get();
    }
    return parent->element->Properties.ItemExist(row + 1).get();
}

// An invalid index stands for the root, while a plain property row gives null, so callers have to
// tell the two apart. The column plays no part: a row's eye and lock lead to the same node.
Node* DocumentTreeModel::NodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return mRoot.get();
    return ChildNode(static_cast<const Node*>(index.internalPointer()), index.row());
}

// Unlike index(), this checks no range and sets no property keys, so the caller must already know
// that the row exists.
QModelIndex DocumentTreeModel::IndexAt(const Node* parent, int row, int column) const
{
    return createIndex(row, column, const_cast<Node*>(parent));
}

// Relies on the row stored in the node, which is why every change of rows has to renumber before
// views ask for indexes again.
QModelIndex DocumentTreeModel::IndexOfNode(const Node* node) const
{
    if (!node || node == mRoot.get())
        return {};
    return createIndex(node->row, 0, node->parent);
}

// The id is a node's address as NodeId gave it and is followed without a check, so an id must be
// dropped once its node is gone.
QModelIndex DocumentTreeModel::IndexOfNode(const void* id) const
{
    return IndexOfNode(static_cast<const Node*>(id));
}

const void* DocumentTreeModel::NodeId(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index) : nullptr;
}

// Lists the ids of the nodes in these rows and of everything below them, use nodes and opened
// definitions included. It must be asked while the nodes still exist. The order is that of the
// stack, not of the rows, and plain property rows add nothing.
std::vector<const void*> DocumentTreeModel::NodesIn(
    const QModelIndex& parent, int first, int last) const
{
    std::vector<const void*> ids;
    const Node* parentNode = NodeOf(parent);
    std::vector<const Node*> pending;
    for (int row = first; row <= last; ++row)
        if (const Node* node = ChildNode(parentNode, row))
            pending.push_back(node);
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        ids.push_back(node);
        for (const auto& use : node->uses)
            pending.push_back(use.get());
        for (const auto& sub : node->subs)
            pending.push_back(sub.get());
    }
    return ids;
}

QModelIndex DocumentTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, by Qt's convention for trees. A null parent node passes this
    // test but is turned away by the next one, as RowCount gives 0 for it, so the node is not read
    // further down.
    if (column < 0 || column >= columnCount() || row < 0 || parent.column() > 0)
        return {};
    Node* parentNode = NodeOf(parent);
    if (row >= RowCount(parentNode))
        return {};
    // Asking for one property row gives all properties of that element their keys, once.
    if (row < parentNode->properties)
        SetPropertyKeys(parentNode);
    return createIndex(row, column, parentNode);
}

QModelIndex DocumentTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // The internal pointer is already the parent's node, so going up needs no search.
    return IndexOfNode(static_cast<const Node*>(child.internalPointer()));
}

int DocumentTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : RowCount(NodeOf(parent));
}

int DocumentTreeModel::columnCount(const QModelIndex&) const
{
    // The eye and lock columns exist only when there are states; StateData relies on that and uses
    // mStates without testing it.
    return mStates ? 3 : 1;
}

bool DocumentTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = NodeOf(parent);
    // A use node answers yes before its definition is made, while its row count is still 0.
    // Without this the view would offer nothing to open and would have no reason to fetch.
    if (node && node->kind == Node::Kind::Use)
        return node->definition != nullptr;
    return RowCount(node) > 0;
}

Qt::ItemFlags DocumentTreeModel::flags(const QModelIndex& index) const
{
    // The top level takes layers and states dropped between its rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The eye and the lock take a drop as their row does.
    if (index.column() > 0)
        return flags | Qt::ItemNeverHasChildren
            | (DocumentTreeModel::flags(index.siblingAtColumn(kNodeColumn))
                & Qt::ItemIsDropEnabled);
    const Node* node = NodeOf(index);
    if (!node)
        return flags | Qt::ItemNeverHasChildren;
    // Only keyed rows that are not external can move. Layers and states can be dragged as they
    // are, an element only when its parent may hold elements. While mDragging is 'L' no layer row
    // takes a drop, which leaves the gaps between the top-level rows.
    if (node->kind == Node::Kind::Element && node->keyed && !node->external) {
        const char kind = NodeKeyKind(node->element->NodeKey);
        const bool topLevel = kind == 'L' || kind == 'S';
        if (topLevel || (kind == 'E' && NodeDrop::HoldsElements(*node->parent->element)))
            flags |= Qt::ItemIsDragEnabled;
        if (kind == 'L' && mDragging != 'L' && NodeDrop::HoldsElements(*node->element))
            flags |= Qt::ItemIsDropEnabled;
    }
    return flags;
}

QVariant DocumentTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto* parentNode = static_cast<const Node*>(index.internalPointer());
    const int row = index.row();
    const Node* node = ChildNode(parentNode, row);
    if (index.column() > 0)
        return StateData(node, index.column(), role);
    // A property that names a definition has both a property and a use node. The property decides
    // the text and rules out a picture, since the node's element is the owner's.
    const clsProperty* property = PropertyAt(parentNode, row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (property)
            return PropertyText(*property);
        if (node && node->kind == Node::Kind::Headers)
            return QStringLiteral("HEADERS");
        if (node && node->element)
            return ElementText(*node->element);
        return {};
    case Qt::DecorationRole:
        if (!property && node && node->kind == Node::Kind::Element)
            return mImages.value(ElementTypeImage(node->element->ElementType()) - 1);
        return {};
    case Qt::ForegroundRole:
    case Qt::ToolTipRole: {
        if (role == Qt::ForegroundRole && !property && Greyed(node))
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        // A plain property row has no node and takes this from the element it belongs to.
        if (!(node ? node->external : parentNode->external))
            return {};
        if (role == Qt::ForegroundRole)
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        // The reference file of the top-level element above.
        const Node* top = node ? node : parentNode;
        // The climb also passes through use nodes, so an opened definition names the file of the
        // top-level row it was opened under, not the file of the definition itself.
        while (top->parent && top->parent->kind != Node::Kind::Root
            && top->parent->kind != Node::Kind::Headers)
            top = top->parent;
        const std::string file = top->element ? mDocument.SourceFile(*top->element) : std::string();
        return file.empty() ? QVariant() : QVariant(PathText(file));
    }
    default:
        return {};
    }
}

bool DocumentTreeModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* node = NodeOf(parent);
    return node && node->kind == Node::Kind::Use && !node->fetched && node->definition;
}

void DocumentTreeModel::fetchMore(const QModelIndex& parent)
{
    // Tested here as well as by the view, since PropertyChanged calls this directly.
    if (!canFetchMore(parent))
        return;
    Node* use = NodeOf(parent);
    const clsElement* definition = use->definition;
    // A definition that is already open further up this path, or a chain deeper than the value
    // lookup follows, shows as a leaf.
    int depth = 0;
    bool leaf = false;
    // If template A uses B and B uses A, the A made below B is a leaf without rows, so opening
    // cannot go on without end. Otherwise the templates and font types on the way up are counted,
    // and the new node is a leaf once their number reaches kChainLinkLimit.
    for (const Node* up = use->parent; up && !leaf; up = up->parent) {
        if (up->kind != Node::Kind::Element)
            continue;
        if (up->element == definition)
            leaf = true;
        else if (up->element->IsTemplate() || up->element->ElementType() == "FONTTYPE")
            leaf = ++depth >= clsOvrinInterface::kChainLinkLimit;
    }
    // A use node has exactly one child. It is made with an empty key, so the definition's own
    // NodeKey, which belongs to its top-level row, stays as it is.
    beginInsertRows(parent, 0, 0);
    use->fetched = true;
    // The document's definitions are its own; the tree only shows them.
    use->subs.push_back(MakeElementNode(
        use, const_cast<clsElement&>(*definition), std::string(), use->external, leaf));
    endInsertRows();
}

// --- Keys ---------------------------------------------------------------------------------------

std::string DocumentTreeModel::NodeKeyOf(const Node* node) const
{
    return node && node->keyed ? node->element->NodeKey : std::string();
}

std::string DocumentTreeModel::KeyOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const auto* parentNode = static_cast<const Node*>(index.internalPointer());
    // The property's key is worked out from the owner's rather than read from the property, whose
    // stored key is set only once its rows have been asked for. Rows below a keyless node have no
    // key.
    if (const clsProperty* property = PropertyAt(parentNode, index.row()))
        return parentNode->keyed ? PropertyNodeKey(property->IDKey(), parentNode->element->NodeKey)
                                 : std::string();
    return NodeKeyOf(ChildNode(parentNode, index.row()));
}

// Works once per node, until DefinitionRenamed clears the flag. Though const, it writes to the
// node and to the document's properties.
void DocumentTreeModel::SetPropertyKeys(Node* node) const
{
    // As the properties' rows are first asked for, like the nodes a tree makes when it is opened.
    if (!node->keyed || node->propertyKeys)
        return;
    node->propertyKeys = true;
    for (const PropertyPtr& property : node->element->Properties)
        property->NodeKey = PropertyNodeKey(property->IDKey(), node->element->NodeKey);
}

// Finds the row that bears a key, or an invalid index. Properties and used layers are looked for
// below the row of their parent's key, found by calling this again; other kinds go from the
// resolved element to its node.
QModelIndex DocumentTreeModel::IndexOf(std::string_view key) const
{
    const char kind = NodeKeyKind(key);
    if (kind == '\0')
        return {};
    const clsOvrinInterface& doc = mDocument.Document();
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(doc, key, layer, element, property);
    if (kind == 'P' || kind == 'U') {
        // Among the rows of the parent's node.
        const Node* parentNode = NodeOf(IndexOf(ParentNodeKey(key)));
        // The root here means that the parent's key led to no row, because NodeOf turns an invalid
        // index into the root.
        if (!parentNode || parentNode == mRoot.get())
            return {};
        // The short way: the property's position gives its row directly. If the position is 0 the
        // row becomes -1, which index() refuses, and the search below takes over.
        if (kind == 'P' && property && element.get() == parentNode->element) {
            const int row = parentNode->element->Properties.PositionOf(property->IDKey()) - 1;
            const QModelIndex found = index(row, 0, IndexOfNode(parentNode));
            if (found.isValid() && KeyOf(found) == key)
                return found;
        }
        // Used layers are found by this search, as are properties that the short way missed. The
        // result comes from index(), so that the keys of a property's row are set as for any other
        // request.
        for (int row = 0, count = RowCount(parentNode); row < count; ++row) {
            const QModelIndex candidate = IndexAt(parentNode, row);
            if (KeyOf(candidate) == key)
                return index(row, 0, IndexOfNode(parentNode));
        }
        return {};
    }
    const clsElement* shown = nullptr;
    if (kind == 'T' || kind == 'E')
        shown = element.get();
    else if (kind == 'L' || kind == 'S')
        shown = layer.get();
    const Node* node = shown ? KeyedNodeOf(*shown) : nullptr;
    // The element may bear another key than the one asked for, so the node counts only when the
    // two are equal.
    return node && node->element->NodeKey == key ? IndexOfNode(node) : QModelIndex();
}

// Finds the one node that carries the element's key, as opposed to the keyless copies shown below
// properties. Top-level elements are in mRoots; the elements of a layer or state are in neither
// map and are found by their place below it.
DocumentTreeModel::Node* DocumentTreeModel::KeyedNodeOf(const clsElement& element) const
{
    const std::string& key = element.NodeKey;
    const char kind = NodeKeyKind(key);
    Node* node = nullptr;
    if (kind == 'L' || kind == 'S' || kind == 'T') {
        auto it = mRoots.find(&element);
        node = it == mRoots.end() ? nullptr : it->second;
    } else if (kind == 'E' || kind == 'U') {
        // Below the root that the key's last segment names, at the element's place.
        ElementPtr layer;
        ElementPtr unused;
        PropertyPtr property;
        ResolveNodeKey(mDocument.Document(), ParentNodeKey(key), layer, unused, property);
        auto it = layer ? mRoots.find(layer.get()) : mRoots.end();
        if (it != mRoots.end()) {
            Node* parent = it->second;
            // The position is only a first guess, checked against the element itself. A position
            // of 0 would wrap to a huge number here and fail the bounds test.
            const std::size_t at
                = static_cast<std::size_t>(layer->SubElements().PositionOf(element.IDKey) - 1);
            if (at < parent->subs.size() && parent->subs[at]->element == &element)
                node = parent->subs[at].get();
            // Needed while an insertion is being followed: with a new element at position 1, the
            // one still first in the node is already at position 2 in the document.
            for (std::size_t i = 0; !node && i < parent->subs.size(); ++i)
                if (parent->subs[i]->element == &element)
                    node = parent->subs[i].get();
        }
    }
    return node && node->keyed && node->element == &element ? node : nullptr;
}

// --- Building -----------------------------------------------------------------------------------

const clsElement* DocumentTreeModel::DefinitionOf(const clsProperty& property) const
{
    // Only the keys "template" and "fonttype" lead to a definition. A name that the document does
    // not hold gives null, and the property then shows as a plain row.
    if (property.IsNoValue())
        return nullptr;
    const std::string_view key = property.Key();
    if (key == "template")
        return mDocument.Document().Templates().ItemExist(property.value).get();
    if (key == "fonttype")
        return mDocument.Document().Fonts().ItemExist(property.value).get();
    return nullptr;
}

// In the folder view the top level is cut down to layers and states; the headers and templates are
// left out by Rebuild.
bool DocumentTreeModel::Shows(const clsElement& topLevel) const
{
    const std::string& type = topLevel.ElementType();
    return !mLayersOnly || type == "LAYER" || type == "STATE";
}

// Both maps hold plain pointers into the tree, so they must be emptied together with it.
void DocumentTreeModel::Clear()
{
    mRoots.clear();
    mKeyless.clear();
    mRoot.reset();
    mNodeCount = 0;
}

// Top-level rows come in the order headers, templates, layers. Layers have to stay last, since
// LayerInserted puts a layer with no shown successor after every other root.
void DocumentTreeModel::Rebuild()
{
    Clear();
    mLayersOnly = mDocument.FolderView();
    mRoot = std::make_unique<Node>(Node::Kind::Root, nullptr);
    mNodeCount = 1;
    clsOvrinInterface& doc = mDocument.Document();
    std::vector<std::unique_ptr<Node>>& roots = mRoot->subs;
    if (!mLayersOnly) {
        if (doc.Headers().Count() > 0) {
            auto headers = std::make_unique<Node>(Node::Kind::Headers, mRoot.get());
            ++mNodeCount;
            for (const ElementPtr& e : doc.Headers())
                headers->subs.push_back(
                    MakeElementNode(headers.get(), *e, std::string(), e->bExternal));
            Renumber(headers.get());
            roots.push_back(std::move(headers));
        }
        // Templates from outside get no row of their own here, but still open below the properties
        // that name them.
        for (const ElementPtr& t : doc.Templates())
            if (!t->bExternal)
                roots.push_back(MakeElementNode(mRoot.get(), *t, TemplateNodeKey(t->IDKey), false));
    }
    for (const ElementPtr& e : doc.Layers())
        if (Shows(*e))
            roots.push_back(MakeElementNode(mRoot.get(), *e, TopLevelNodeKey(*e), e->bExternal));
    Renumber(mRoot.get());
}

// The use node shares its owner's element and outside mark. The definition is only noted; its
// nodes wait for fetchMore.
std::unique_ptr<Node> DocumentTreeModel::MakeUseNode(Node* owner, clsProperty& property, int row)
{
    auto use = std::make_unique<Node>(Node::Kind::Use, owner);
    use->element = owner->element;
    use->property = &property;
    use->definition = DefinitionOf(property);
    use->row = row;
    use->external = owner->external;
    ++mNodeCount;
    return use;
}

// Makes the node of an element with all its sub-elements and use nodes. A key that is not empty is
// stored in the element, and the node is only marked as keyed; an empty one makes a further view
// that leaves the element's key alone.
std::unique_ptr<Node> DocumentTreeModel::MakeElementNode(
    Node* parent, clsElement& element, std::string key, bool external, bool leaf)
{
    auto make = [&](Node* up, clsElement& e, std::string nodeKey) {
        auto node = std::make_unique<Node>(Node::Kind::Element, up);
        node->element = &e;
        node->external = external;
        if (!nodeKey.empty()) {
            e.NodeKey = std::move(nodeKey);
            node->keyed = true;
        }
        // Children of the root go to mRoots, one for each element. Keyless nodes go to mKeyless,
        // where one element may have many. Keyed sub-elements go to neither, and KeyedNodeOf finds
        // them by place.
        if (up == mRoot.get())
            mRoots.emplace(&e, node.get());
        else if (!node->keyed)
            mKeyless.emplace(&e, node.get());
        ++mNodeCount;
        return node;
    };
    std::unique_ptr<Node> top = make(parent, element, std::move(key));
    top->leaf = leaf;
    // Returning before anything is counted is what keeps a leaf free of use nodes and sub-nodes.
    if (leaf)
        return top;
    // A loop with its own stack: sub-elements may nest as deep as a document holds them.
    std::vector<Node*> pending { top.get() };
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        clsElement& e = *node->element;
        node->properties = e.Properties.Count();
        int row = 0;
        for (const PropertyPtr& p : e.Properties) {
            if (DefinitionOf(*p))
                node->uses.push_back(MakeUseNode(node, *p, row));
            ++row;
        }
        if (!e.HasSubElements())
            continue;
        // Below a layer each sub-element gets a key, below a state only those that use a layer.
        // Deeper levels get none, so their nodes are keyless even inside a keyed layer.
        const char kind = node->keyed ? NodeKeyKind(e.NodeKey) : '\0';
        node->subs.reserve(static_cast<std::size_t>(e.SubElements().Count()));
        for (const ElementPtr& sub : e.SubElements()) {
            std::string subKey;
            if (kind == 'L')
                subKey = ElementNodeKey(sub->IDKey, e.NodeKey);
            else if (kind == 'S' && sub->IsUseLayer())
                subKey = UsedLayerNodeKey(sub->IDKey, e.NodeKey);
            node->subs.push_back(make(node, *sub, std::move(subKey)));
            // The plain pointer stays good while the vectors grow, because each node has its own
            // allocation.
            pending.push_back(node->subs.back().get());
        }
        Renumber(node);
    }
    return top;
}

// Sub-elements are numbered after the properties: with 3 properties the first one is row 3. It
// must therefore run when the number of properties changes too. The rows of use nodes are shifted
// by the callers.
void DocumentTreeModel::Renumber(Node* node)
{
    const int first = node->kind == Node::Kind::Element ? node->properties : 0;
    for (std::size_t i = 0; i < node->subs.size(); ++i)
        node->subs[i]->row = first + static_cast<int>(i);
}

// Takes a node and all below it out of the count and the maps. It has to run before the node is
// destroyed, or the maps would keep pointers to freed nodes.
void DocumentTreeModel::Forget(Node* node)
{
    std::vector<Node*> pending { node };
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        --mNodeCount;
        if (n->kind == Node::Kind::Element && n->parent == mRoot.get()) {
            mRoots.erase(n->element);
        } else if (n->kind == Node::Kind::Element && !n->keyed) {
            // Other nodes may show the same element, so only the entry for this very node is
            // erased.
            auto [first, last] = mKeyless.equal_range(n->element);
            for (auto it = first; it != last; ++it) {
                if (it->second == n) {
                    mKeyless.erase(it);
                    break;
                }
            }
        }
        for (const auto& use : n->uses)
            pending.push_back(use.get());
        for (const auto& sub : n->subs)
            pending.push_back(sub.get());
    }
}

std::vector<Node*> DocumentTreeModel::NodesShowing(const clsElement& element) const
{
    std::vector<Node*> nodes;
    if (Node* keyed = KeyedNodeOf(element))
        nodes.push_back(keyed);
    auto [first, last] = mKeyless.equal_range(&element);
    // Leaves are passed over because they have no rows that a change in the element could add or
    // remove.
    for (auto it = first; it != last; ++it)
        if (!it->second->leaf)
            nodes.push_back(it->second);
    return nodes;
}

// --- Following the document ---------------------------------------------------------------------

void DocumentTreeModel::LayerInserted(const ElementPtr& layer, std::int32_t position)
{
    // mRoot is null during a reset; the rebuild then picks the layer up.
    if (!mRoot || !Shows(*layer))
        return;
    // Before the node of the next layer shown, else after every root.
    int row = -1;
    const clsElements& layers = mDocument.Document().Layers();
    // Positions count from 1. For a layer inserted at position 2, the search starts at 3; if that
    // one is not shown and the layer at 4 has row 6, the new layer takes row 6 and pushes the
    // other down.
    for (std::int32_t i = position + 1; i <= layers.Count() && row < 0; ++i) {
        auto it = mRoots.find(layers.Item(i).get());
        if (it != mRoots.end())
            row = it->second->row;
    }
    if (row < 0)
        row = static_cast<int>(mRoot->subs.size());
    beginInsertRows({}, row, row);
    mRoot->subs.insert(mRoot->subs.begin() + row,
        MakeElementNode(mRoot.get(), *layer, TopLevelNodeKey(*layer), layer->bExternal));
    Renumber(mRoot.get());
    endInsertRows();
}

void DocumentTreeModel::LayerAboutToBeRemoved(const ElementPtr& layer)
{
    auto it = mRoots.find(layer.get());
    if (it != mRoots.end())
        RemoveChild(mRoot.get(), it->second->row);
}

// Removes one row, a property or a sub-element, with all below it.
void DocumentTreeModel::RemoveChild(Node* parent, int row)
{
    // Views may still read the row during this call, so nothing in the node changes before it.
    beginRemoveRows(IndexOfNode(parent), row, row);
    if (parent->kind == Node::Kind::Element && row < parent->properties) {
        auto it = FindUse(parent->uses, row);
        if (it != parent->uses.end() && (*it)->row == row) {
            Forget(it->get());
            it = parent->uses.erase(it);
        }
        // The use nodes after the removed property move up by one, whether or not that property
        // had a use node.
        for (; it != parent->uses.end(); ++it)
            --(*it)->row;
        --parent->properties;
        // With the count lowered, node and document agree again. Keeping the shift any longer
        // would make PropertyAt read the wrong positions when views ask after endRemoveRows.
        mPending = {};
    } else {
        const auto at = parent->subs.begin()
            + (row - (parent->kind == Node::Kind::Element ? parent->properties : 0));
        Forget(at->get());
        parent->subs.erase(at);
    }
    Renumber(parent);
    endRemoveRows();
}

void DocumentTreeModel::ElementInserted(
    const ElementPtr& parent, const ElementPtr& element, std::int32_t position)
{
    for (Node* node : NodesShowing(*parent)) {
        std::string key;
        const char kind = node->keyed ? NodeKeyKind(parent->NodeKey) : '\0';
        if (kind == 'L')
            key = ElementNodeKey(element->IDKey, parent->NodeKey);
        else if (kind == 'S' && element->IsUseLayer())
            key = UsedLayerNodeKey(element->IDKey, parent->NodeKey);
        // The position counts from 1 among the sub-elements. With 3 properties, position 2 gives
        // place 1 and row 4.
        const int at = std::clamp(position - 1, 0, static_cast<int>(node->subs.size()));
        const int row = node->properties + at;
        beginInsertRows(IndexOfNode(node), row, row);
        node->subs.insert(node->subs.begin() + at,
            MakeElementNode(node, *element, std::move(key), node->external));
        Renumber(node);
        endInsertRows();
    }
}

void DocumentTreeModel::ElementAboutToBeRemoved(const ElementPtr& parent, const ElementPtr& element)
{
    // Node by node, looked up again each time: a removed subtree may hold views of the parent.
    for (;;) {
        Node* showing = nullptr;
        int row = -1;
        for (Node* node : NodesShowing(*parent)) {
            for (const auto& sub : node->subs) {
                if (sub->element == element.get()) {
                    showing = node;
                    row = sub->row;
                    break;
                }
            }
            if (showing)
                break;
        }
        if (!showing)
            return;
        RemoveChild(showing, row);
    }
}

void DocumentTreeModel::PropertyInserted(
    const ElementPtr& owner, const PropertyPtr& property, std::int32_t position)
{
    for (Node* node : NodesShowing(*owner)) {
        const int row = std::clamp(position - 1, 0, node->properties);
        // Set before beginInsertRows, so that views reading the old rows during that call get the
        // properties they had.
        mPending = { node, row, 1, nullptr };
        beginInsertRows(IndexOfNode(node), row, row);
        // The use nodes from this row on move down by one. Only their rows change, not the vector,
        // so the place found here is still right for inserting the new use node.
        auto it = FindUse(node->uses, row);
        for (auto shifted = it; shifted != node->uses.end(); ++shifted)
            ++(*shifted)->row;
        ++node->properties;
        if (DefinitionOf(*property))
            node->uses.insert(it, MakeUseNode(node, *property, row));
        // The sub-elements follow the properties, so their rows have all moved by one.
        Renumber(node);
        mPending = {};
        // If the other properties already have their keys, SetPropertyKeys will not run again, so
        // the new one gets its key here.
        if (node->propertyKeys)
            property->NodeKey = PropertyNodeKey(property->IDKey(), owner->NodeKey);
        endInsertRows();
    }
}

void DocumentTreeModel::PropertyRemoved(
    const ElementPtr& owner, const PropertyPtr& property, std::int32_t position)
{
    const int row = position - 1;
    // A node not yet changed counts one property more than the document.
    for (;;) {
        Node* showing = nullptr;
        // The count tells which views are still to be changed. They are looked up anew after each
        // removal, as the removed property may have had an opened definition below it that held
        // another view of the owner.
        for (Node* node : NodesShowing(*owner))
            if (node->properties == owner->Properties.Count() + 1 && row < node->properties)
                showing = node;
        if (!showing)
            return;
        // Holds the removed property itself, since the document can no longer give it by position.
        mPending = { showing, row, -1, property.get() };
        RemoveChild(showing, row);
    }
}

void DocumentTreeModel::PropertyChanged(const ElementPtr& owner, const PropertyPtr& property)
{
    const int row = owner->Properties.PositionOf(property->IDKey()) - 1;
    if (row < 0)
        return;
    const clsElement* definition = DefinitionOf(*property);
    for (Node* node : NodesShowing(*owner)) {
        if (row >= node->properties)
            continue;
        auto it = FindUse(node->uses, row);
        if (it != node->uses.end() && (*it)->row == row) {
            // The use node stays even if the property no longer names a definition. It then has no
            // children and shows as a plain property.
            Node* use = it->get();
            // Where the old definition was made, the new one takes its place at once.
            if (use->definition != definition) {
                const bool made = use->fetched;
                if (!use->subs.empty()) {
                    beginRemoveRows(IndexOfNode(use), 0, 0);
                    Forget(use->subs.front().get());
                    use->subs.clear();
                    endRemoveRows();
                }
                use->definition = definition;
                // With the new definition there, this is false so that fetchMore will act. With
                // none, it keeps in mind that the row had been opened: if a later change names a
                // definition again, that one is made at once.
                use->fetched = made && !definition;
                if (made && definition)
                    fetchMore(IndexAt(node, row));
            }
        } else if (definition) {
            // No row is inserted, as the property's row is already there; it only gains a node
            // that can be opened.
            node->uses.insert(it, MakeUseNode(node, *property, row));
        }
        const QModelIndex changed = IndexAt(node, row);
        Q_EMIT dataChanged(changed, changed);
    }
}

void DocumentTreeModel::DefinitionRenamed(const ElementPtr& definition)
{
    // Its own node takes the new key down to its properties' keys; every node showing it, the
    // new name.
    std::vector<Node*> nodes;
    if (auto it = mRoots.find(definition.get()); it != mRoots.end())
        nodes.push_back(it->second);
    // Leaves are included here, unlike in NodesShowing, because they show the name too.
    auto [first, last] = mKeyless.equal_range(definition.get());
    for (auto it = first; it != last; ++it)
        nodes.push_back(it->second);
    for (Node* node : nodes) {
        // Clearing the flag makes SetPropertyKeys build the keys again from the element's key. If
        // they were not asked for yet, there is nothing to renew.
        if (node->keyed && node->propertyKeys) {
            node->propertyKeys = false;
            SetPropertyKeys(node);
        }
        const QModelIndex changed = IndexOfNode(node);
        Q_EMIT dataChanged(changed, changed);
    }
}

// --- Hidden and locked --------------------------------------------------------------------------

bool DocumentTreeModel::Markable(const Node* node)
{
    if (!node || node->kind != Node::Kind::Element || !node->keyed || node->external)
        return false;
    const char kind = NodeKeyKind(node->element->NodeKey);
    return kind == 'L' || kind == 'E';
}

ElementPtr DocumentTreeModel::MarkableElement(const QModelIndex& index) const
{
    if (!mStates || !index.isValid()
        || !Markable(ChildNode(static_cast<const Node*>(index.internalPointer()), index.row())))
        return nullptr;
    // The node holds only a plain pointer, so the shared one is fetched from the document by key.
    const std::string key = KeyOf(index);
    const Selection::OfNode found = Selection::Resolve(mDocument.Document(), key);
    return NodeKeyKind(key) == 'L' ? found.layer : found.element;
}

bool DocumentTreeModel::Greyed(const Node* node) const
{
    if (!mStates || mStates->Empty() || !Markable(node))
        return false;
    // A layer's mark greys its elements as well. A layer itself has the root as its parent, which
    // has no element to ask.
    for (const ViewStates::State state : { ViewStates::kHidden, ViewStates::kLocked })
        if (mStates->Has(*node->element, state)
            || (node->parent->kind == Node::Kind::Element
                && mStates->Has(*node->parent->element, state)))
            return true;
    return false;
}

QVariant DocumentTreeModel::StateData(const Node* node, int column, int role) const
{
    if (!Markable(node) || (role != Qt::DecorationRole && role != Qt::ToolTipRole))
        return {};
    const bool eye = column == kHiddenColumn;
    const ViewStates::State state = eye ? ViewStates::kHidden : ViewStates::kLocked;
    const bool own = mStates->Has(*node->element, state);
    // The element's own mark comes first: an element hidden by itself in a hidden layer shows as
    // set, not as covered.
    const bool covered = !own && node->parent->kind == Node::Kind::Element
        && mStates->Has(*node->parent->element, state);
    if (role == Qt::DecorationRole) {
        const StateLook look = own ? StateLook::Set
            : covered              ? StateLook::Covered
                                   : StateLook::Clear;
        return mStateIcons[eye ? 0 : 1][static_cast<int>(look)];
    }
    if (covered)
        return eye ? QStringLiteral("Hidden with its layer")
                   : QStringLiteral("Locked with its layer");
    if (eye)
        return own ? QStringLiteral("Hidden: click to show") : QStringLiteral("Click to hide");
    return own ? QStringLiteral("Locked: click to unlock")
               : QStringLiteral("Click to lock: not picked nor moved in the preview");
}

void DocumentTreeModel::StatesChanged(const ElementPtr& element)
{
    const Node* node = element ? KeyedNodeOf(*element) : nullptr;
    if (!node)
        return;
    const QList<int> roles { Qt::DecorationRole, Qt::ForegroundRole, Qt::ToolTipRole };
    const QModelIndex row = IndexOfNode(node);
    // The whole row is reported, node column included, because its text turns grey with the mark.
    Q_EMIT dataChanged(row, row.siblingAtColumn(kLockedColumn), roles);
    // A layer's mark covers its elements.
    if (NodeKeyKind(element->NodeKey) == 'L' && !node->subs.empty())
        Q_EMIT dataChanged(IndexAt(node, node->properties),
            IndexAt(node, RowCount(node) - 1, kLockedColumn), roles);
}

// --- Dragging -----------------------------------------------------------------------------------

QStringList DocumentTreeModel::mimeTypes() const
{
    return { kNodesMimeType };
}

// Gives the drag the keys of the rows, not their nodes, or null when nothing among them can be
// dragged. The caller takes ownership of the result.
QMimeData* DocumentTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QByteArray> keys;
    char kinds = '\0';
    for (const QModelIndex& index : indexes) {
        // A selected row may come with its eye and lock; taking just the node column adds its key
        // once.
        if (index.column() != kNodeColumn || !(flags(index) & Qt::ItemIsDragEnabled))
            continue;
        const std::string key = KeyOf(index);
        // States count as layers, so the two may be dragged together. Elements mixed with them
        // make the whole drag fail.
        const char kind = NodeKeyKind(key) == 'E' ? 'E' : 'L';
        if (kinds && kind != kinds)
            return nullptr;
        kinds = kind;
        keys.append(QByteArray(key.data(), static_cast<qsizetype>(key.size())));
    }
    if (keys.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The model's address marks where the drag came from. DraggedKeys only compares it and does
    // not follow it.
    out << static_cast<quint64>(reinterpret_cast<quintptr>(this)) << keys;
    auto* data = new QMimeData;
    data->setData(kNodesMimeType, bytes);
    return data;
}

std::vector<std::string> DocumentTreeModel::DraggedKeys(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kNodesMimeType))
        return {};
    QDataStream in(data->data(kNodesMimeType));
    quint64 owner = 0;
    QList<QByteArray> keys;
    in >> owner >> keys;
    // Data that was cut short or came from another model gives no keys, which canDropMimeData
    // takes as a refusal.
    if (in.status() != QDataStream::Ok || owner != reinterpret_cast<quintptr>(this))
        return {};
    std::vector<std::string> out;
    for (const QByteArray& key : keys)
        out.emplace_back(key.constData(), static_cast<std::size_t>(key.size()));
    return out;
}

// Turns Qt's row and parent into the layer that receives the drop and the item it goes before. A
// null `into` means the top level, a null `before` the end. False means that nothing can be
// dropped there.
bool DocumentTreeModel::DropPlace(
    int row, const QModelIndex& parent, ElementPtr& into, ElementPtr& before) const
{
    // A drop on a row's eye or lock is a drop on the row.
    const Node* node = NodeOf(parent.siblingAtColumn(kNodeColumn));
    if (!node)
        return false;
    const clsOvrinInterface& doc = mDocument.Document();
    if (node == mRoot.get()) {
        // Among the layers and states: before the one at the row, or after them all.
        into = nullptr;
        const Node* at = row < 0 ? nullptr : ChildNode(node, row);
        if (!at) {
            before = nullptr;
            return row < 0 || row >= RowCount(node);
        }
        // A row that holds the headers or a template is not among the layers, so a drop in front
        // of it is refused.
        before = at->element ? doc.Layers().ItemExist(at->element->IDKey) : nullptr;
        return before && before.get() == at->element;
    }
    if (node->kind != Node::Kind::Element || !node->keyed
        || NodeKeyKind(node->element->NodeKey) != 'L')
        return false;
    into = doc.Layers().ItemExist(node->element->IDKey);
    if (!into || into.get() != node->element)
        return false;
    // The element rows follow the property rows; a drop on the layer's row puts them last.
    const int at = row < 0 ? RowCount(node) : std::max(row, node->properties);
    // With 5 properties and 3 elements, row 6 goes before element 2 and row 2, among the
    // properties, before element 1. Row -1 becomes 8, past the last row, so the drop goes to the
    // end.
    before
        = at < RowCount(node) ? into->SubElements().ItemExist(at - node->properties + 1) : nullptr;
    // The document's element must be the one the tree shows at that row, or the drop is refused.
    return !before || before.get() == ChildNode(node, at)->element;
}

bool DocumentTreeModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    ElementPtr into;
    ElementPtr before;
    if (action != Qt::MoveAction || !DropPlace(row, parent, into, before))
        return false;
    const std::vector<std::string> keys = DraggedKeys(data);
    // NodeDrop has the last word on whether these nodes may go to that place.
    return !keys.empty() && NodeDrop(mDocument, keys).Allowed(into, before);
}

bool DocumentTreeModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    // Once this has passed, the place is known to be good, so the result of DropPlace below needs
    // no test.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    ElementPtr into;
    ElementPtr before;
    DropPlace(row, parent, into, before);
    NodeDrop drop(mDocument, DraggedKeys(data));
    // An empty text means that the move was made; otherwise it holds the reason, which is passed
    // on by the signal.
    const QString refusal = drop.Drop(into, before);
    if (refusal.isEmpty())
        return true;
    Q_EMIT MoveRefused(refusal);
    return false;
}
