#pragma once
// The object tree's widget: a tree of nodes addressed by unique key strings (keyless nodes
// allowed), with the node-click, mouse-down and double-click events the editor relies on.

#include <QPoint>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    using Node = QTreeWidgetItem;

    explicit TreeView(QWidget* parent = nullptr);

    void ClearNodes();
    // Appends a node as the last child of parent (the last root when parent is null); a
    // non-empty key must be unique in the tree.
    Node* Add(Node* parent, std::string_view key, const QString& text);
    // The same at a 0-based place among the parent's children (or the roots).
    Node* Insert(Node* parent, int index, std::string_view key, const QString& text);
    // A root node that is shown only once AddRoots takes it: a subtree built before it is shown
    // costs the view nothing per node.
    Node* AddDetached(std::string_view key, const QString& text);
    void AddRoots(const QList<Node*>& roots);
    // Room for this many keyed nodes, so that filling a large tree does not rehash.
    void ReserveKeys(std::size_t count) { mNodes.reserve(count); }
    Node* Find(std::string_view key) const;
    // Removes the node and its whole subtree.
    void Remove(Node* node);
    void Remove(std::string_view key) { Remove(Find(key)); }

    static std::string NodeKey(const Node* node);
    // Gives a keyless node a key (unique in the tree, as for Add).
    void SetNodeKey(Node* node, std::string_view key);
    static void SetNodeText(Node* node, const QString& text) { node->setText(0, text); }
    // The label, read without going through the item's general data (as a search does for every
    // node).
    static const QString& NodeText(const Node* node);
    void SetNodeImage(Node* node, int imagePosition);
    static Node* NodeParent(const Node* node) { return node ? node->parent() : nullptr; }
    static Node* NodeFirstChild(const Node* node)
    {
        return node && node->childCount() > 0 ? node->child(0) : nullptr;
    }
    void Collapse(Node* node);
    // What the owner keeps with a node (what it stands for): a kind of its own (0 for none) and
    // a pointer.
    static void SetNodeTag(Node* node, int kind, const void* tag);
    static int NodeTagKind(const Node* node);
    static const void* NodeTag(const Node* node);

    Node* SelectedNode() const;
    // Moves the selection without raising NodeClick.
    void SetSelectedNode(Node* node);
    Node* HitTest(const QPoint& point) const { return itemAt(point); }

    // Images shown left of the labels, by 1-based position.
    void SetImages(const QList<QIcon>& images) { mImages = images; }

Q_SIGNALS:
    // The user clicked a node with the left button, or moved the selection to it with the
    // keyboard (a right click opens the node's menu instead).
    void NodeClick(QTreeWidgetItem* node);
    void MouseDown(Qt::MouseButton button, const QPoint& position);
    void NodeDoubleClick();
    // A node is being expanded, by the user or by the program: its children may be made now.
    void NodeExpanding(QTreeWidgetItem* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Forget(Node* node);
    // Copies a key into storage that stays put until the tree is cleared.
    std::string_view KeepKey(std::string_view key);

    // The keys of all nodes, in blocks that never move; the map and the nodes view them.
    std::vector<std::unique_ptr<char[]>> mKeyBlocks;
    std::vector<std::unique_ptr<char[]>> mLongKeys; // each in an allocation of its own
    std::size_t mKeyBlockUsed = 0;
    std::unordered_map<std::string_view, Node*> mNodes;
    Qt::MouseButton mPressed = Qt::NoButton;
    QList<QIcon> mImages;
};
