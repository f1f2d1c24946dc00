#pragma once
// The object tree as an item model over the editor's document: the headers, the templates, the
// layers and states, their elements and properties, and the definition that a "template" or
// "fonttype" property names, below it, made when that row is first opened. Each node that can be
// selected has the key the editor resolves selections from. With the editor's view states, a
// layer's or element's row has an eye and a lock in two more columns. Layers, states and
// elements of the file's own are dragged to other places within the tree (an internal move).

#include "document/clsOvrinInterface.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class EditorDocument;
class ViewStates;

class DocumentTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Without view states the tree has the node column alone.
    explicit DocumentTreeModel(
        EditorDocument& document, ViewStates* states = nullptr, QObject* parent = nullptr);
    ~DocumentTreeModel() override;

    enum Column { kNodeColumn = 0, kHiddenColumn = 1, kLockedColumn = 2 };

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A definition below the property that names it is made when the row is first opened.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    // The keys of the layers and states, or of the elements, among the rows; null for a mix.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) const override;
    // Moves the nodes there as one undo step; false when they cannot go there (MoveRefused says
    // why when it is for a name).
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;
    // While layers or states are dragged (kind 'L'), a layer's row takes no drop, so that it
    // goes before or after it; '\0' when the drag is over.
    void SetDragging(char kind) { mDragging = kind; }

    ViewStates* States() const { return mStates; }
    // The layer or element whose eye and lock the row shows; null for other rows.
    ElementPtr MarkableElement(const QModelIndex& index) const;

    // The row of the node with the key; invalid when no node has it (keys compare exactly).
    QModelIndex IndexOf(std::string_view key) const;
    // "" for a keyless node.
    std::string KeyOf(const QModelIndex& index) const;
    // The headers, templates and top-level elements other than layers and states are left out
    // for a folder's merged view.
    bool LayersOnly() const { return mLayersOnly; }

    // A row that can hold others has a node object of its own; the id names it for as long as
    // it exists (null for other rows).
    const void* NodeId(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const void* id) const;
    // The ids of the nodes in the subtrees of rows first to last of parent.
    std::vector<const void*> NodesIn(const QModelIndex& parent, int first, int last) const;
    // How many node objects the model holds: rows without children have none.
    std::size_t NodeCount() const { return mNodeCount; }

    static QString ElementText(const clsElement& element);
    static QString PropertyText(const clsProperty& property);
    // The image position of an element type in the main image list.
    static int ElementTypeImage(std::string_view elementType);

    // What the model keeps of a row that can hold others: known to the model and its filter only.
    struct Node;

Q_SIGNALS:
    // A drop was refused: why, to be told to the user.
    void MoveRefused(const QString& reason);

private:
    friend class DocumentTreeFilter;

    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexAt(const Node* parent, int row, int column = 0) const;
    QModelIndex IndexOfNode(const Node* node) const;
    static int RowCount(const Node* node);
    static Node* ChildNode(const Node* parent, int row);
    // The property shown at a row of an element's node, or null.
    clsProperty* PropertyAt(const Node* parent, int row) const;
    // The text of a row as the file's bytes, into out.
    void TextBytes(const Node* parent, int row, std::string& out) const;
    std::string NodeKeyOf(const Node* node) const;

    void Rebuild();
    void Clear();
    std::unique_ptr<Node> MakeElementNode(
        Node* parent, clsElement& element, std::string key, bool external, bool leaf = false);
    std::unique_ptr<Node> MakeUseNode(Node* owner, clsProperty& property, int row);
    void Forget(Node* node);
    const clsElement* DefinitionOf(const clsProperty& property) const;
    bool Shows(const clsElement& topLevel) const;
    Node* KeyedNodeOf(const clsElement& element) const;
    std::vector<Node*> NodesShowing(const clsElement& element) const;
    void SetPropertyKeys(Node* node) const;
    static void Renumber(Node* node);

    void LayerInserted(const ElementPtr& layer, std::int32_t position);
    void LayerAboutToBeRemoved(const ElementPtr& layer);
    void ElementInserted(
        const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    void ElementAboutToBeRemoved(const ElementPtr& parent, const ElementPtr& element);
    void PropertyInserted(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    void PropertyRemoved(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    void PropertyChanged(const ElementPtr& owner, const PropertyPtr& property);
    void DefinitionRenamed(const ElementPtr& definition);
    void RemoveChild(Node* parent, int row);

    // A row with an eye and a lock: a keyed layer or element of the file's own.
    static bool Markable(const Node* node);
    QVariant StateData(const Node* node, int column, int role) const;
    bool Greyed(const Node* node) const;
    void StatesChanged(const ElementPtr& element);
    // The parent and the sibling that a drop at a row of the parent puts the nodes into and
    // before (null: at the end); false where nothing can go.
    bool DropPlace(int row, const QModelIndex& parent, ElementPtr& into, ElementPtr& before) const;
    std::vector<std::string> DraggedKeys(const QMimeData* data) const;

    EditorDocument& mDocument;
    std::unique_ptr<Node> mRoot;
    // A property row being added or removed: the document holds the change already, the node
    // not yet, and rows from there on are read where the document has them now.
    struct PendingRow {
        const Node* node = nullptr;
        int row = 0;
        int shift = 0;
        clsProperty* removed = nullptr;
    };
    PendingRow mPending;
    // The root nodes of elements; a keyed node below them is found by its element's NodeKey.
    std::unordered_map<const clsElement*, Node*> mRoots;
    // The keyless element nodes (a template may be shown below many uses).
    std::unordered_multimap<const clsElement*, Node*> mKeyless;
    std::size_t mNodeCount = 0;
    bool mLayersOnly = false;
    QList<QIcon> mImages;
    ViewStates* mStates = nullptr;
    char mDragging = '\0';
    // Eye, then lock: clear, set, covered.
    QIcon mStateIcons[2][3];
};
