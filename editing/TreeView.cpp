/*
 * Keeps a one-column tree whose nodes can be looked up by key, and turns mouse, keyboard and
 * expansion events into the view's own signals. Add and Insert build a node through AddDetached,
 * which stores a copy of the key in memory the view owns and enters it in mNodes; SetNodeKey can
 * key a node later. The static helpers cast to KeyedNode unchecked, so a plain QTreeWidgetItem
 * must not be put into this tree. A node has to leave through Remove or ClearNodes, or mNodes
 * would keep a pointer to a deleted one.
 */
#include "TreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A node that carries its key, and keeps its one label and picture itself rather than in the
// item's general per-column storage (two allocations less per node in trees of 200,000).
class KeyedNode : public QTreeWidgetItem {
public:
    // Views the bytes that KeepKey stored, not the caller's string; empty means the node is not in
    // mNodes.
    std::string_view key;
    // Not owned: what it points to must outlive its use here, since TreeFilter casts it back to an
    // element and reads its properties.
    const void* tag = nullptr;
    int tagKind = 0;

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return mText;
            if (role == Qt::DecorationRole)
                return mIcon;
        }
        return QTreeWidgetItem::data(column, role);
    }

    const QString& Text() const { return mText; }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            mText = value.toString();
            // Tells the model, so that the row is repainted and TreeFilter queues the node again.
            // On a node not yet in a tree it does nothing.
            emitDataChanged();
        } else if (column == 0 && role == Qt::DecorationRole) {
            mIcon = value.value<QIcon>();
            emitDataChanged();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

private:
    QString mText;
    QIcon mIcon;
};

constexpr std::size_t kKeyBlockSize = 64 * 1024;

} // namespace

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Lets the view measure one row instead of each, which holds only while all rows are equally
    // high.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (mPressed == Qt::LeftButton)
            Q_EMIT NodeClick(item);
    });
    connect(this, &QTreeWidget::itemExpanded, this, &TreeView::NodeExpanding);
}

void TreeView::ClearNodes()
{
    // The map's keys and the nodes' keys both view the key blocks, so map and nodes go before the
    // memory.
    mNodes.clear();
    clear();
    mKeyBlocks.clear();
    mLongKeys.clear();
    mKeyBlockUsed = 0;
}

std::string_view TreeView::KeepKey(std::string_view key)
{
    char* at = nullptr;
    // A key above 16,384 bytes gets an allocation of its own, so that it cannot waste much of a
    // block. Shorter ones are packed: with 65,530 bytes used, a 10-byte key would end at 65,540,
    // past 65,536, and starts a new block. Stored bytes never move and are freed only by
    // ClearNodes, not when a node is removed.
    if (key.size() > kKeyBlockSize / 4) {
        mLongKeys.push_back(std::make_unique<char[]>(key.size()));
        at = mLongKeys.back().get();
    } else {
        if (mKeyBlocks.empty() || mKeyBlockUsed + key.size() > kKeyBlockSize) {
            mKeyBlocks.push_back(std::make_unique<char[]>(kKeyBlockSize));
            mKeyBlockUsed = 0;
        }
        at = mKeyBlocks.back().get() + mKeyBlockUsed;
        mKeyBlockUsed += key.size();
    }
    std::copy(key.begin(), key.end(), at);
    return std::string_view(at, key.size());
}

// The node can be found by its key at once, but belongs to the caller until it is attached.
TreeView::Node* TreeView::AddDetached(std::string_view key, const QString& text)
{
    auto* node = new KeyedNode();
    node->setText(0, text);
    if (!key.empty()) {
        node->key = KeepKey(key);
        // A key used again (the caller's error) is taken over by the new node.
        auto [it, inserted] = mNodes.try_emplace(node->key, node);
        // The entry goes on viewing the older node's copy of the key, which stays valid even once
        // that node is removed.
        if (!inserted)
            it->second = node;
    }
    return node;
}

void TreeView::AddRoots(const QList<Node*>& roots)
{
    addTopLevelItems(roots);
}

TreeView::Node* TreeView::Add(Node* parent, std::string_view key, const QString& text)
{
    Node* node = AddDetached(key, text);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

TreeView::Node* TreeView::Insert(Node* parent, int index, std::string_view key, const QString& text)
{
    Node* node = AddDetached(key, text);
    if (parent)
        parent->insertChild(index, node);
    else
        insertTopLevelItem(index, node);
    return node;
}

TreeView::Node* TreeView::Find(std::string_view key) const
{
    if (key.empty())
        return nullptr;
    auto it = mNodes.find(key);
    return it == mNodes.end() ? nullptr : it->second;
}

void TreeView::Forget(Node* node)
{
    // A loop over the subtree: template chains opened by the user can nest deep.
    std::vector<Node*> pending { node };
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        const std::string_view key = static_cast<const KeyedNode*>(n)->key;
        if (!key.empty()) {
            auto it = mNodes.find(key);
            // With a key used twice the entry belongs to the newer node, and removing the older
            // one must not drop it.
            if (it != mNodes.end() && it->second == n)
                mNodes.erase(it);
        }
        for (int i = 0; i < n->childCount(); ++i)
            pending.push_back(n->child(i));
    }
}

void TreeView::SetNodeKey(Node* node, std::string_view key)
{
    auto* keyed = static_cast<KeyedNode*>(node);
    // A key is given once: a node that has one keeps it, and an empty key is ignored.
    if (!keyed->key.empty() || key.empty())
        return;
    keyed->key = KeepKey(key);
    mNodes[keyed->key] = node;
}

// Sends no change signal, unlike a new text or picture.
void TreeView::SetNodeTag(Node* node, int kind, const void* tag)
{
    static_cast<KeyedNode*>(node)->tagKind = kind;
    static_cast<KeyedNode*>(node)->tag = tag;
}

const QString& TreeView::NodeText(const Node* node)
{
    return static_cast<const KeyedNode*>(node)->Text();
}

// Null gives 0, the same as a node that was never tagged.
int TreeView::NodeTagKind(const Node* node)
{
    return node ? static_cast<const KeyedNode*>(node)->tagKind : 0;
}

const void* TreeView::NodeTag(const Node* node)
{
    return node ? static_cast<const KeyedNode*>(node)->tag : nullptr;
}

void TreeView::Remove(Node* node)
{
    if (!node)
        return;
    // Must come before the delete, as it reads the keys of the whole subtree.
    Forget(node);
    delete node; // takes its subtree with it and leaves its parent
}

std::string TreeView::NodeKey(const Node* node)
{
    // Every node of this view is made by AddDetached.
    return node ? std::string(static_cast<const KeyedNode*>(node)->key) : std::string();
}

void TreeView::SetNodeImage(Node* node, int imagePosition)
{
    // Positions count from 1: with 5 images, 5 takes the last one, while 0 and 6 leave the node's
    // picture as it is.
    if (node && imagePosition >= 1 && imagePosition <= mImages.size())
        node->setIcon(0, mImages.at(imagePosition - 1));
}

void TreeView::Collapse(Node* node)
{
    if (node)
        collapseItem(node);
}

TreeView::Node* TreeView::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TreeView::SetSelectedNode(Node* node)
{
    // Selecting from code emits no NodeClick or NodeExpanding, even if scrolling opens ancestors;
    // a caller that wants the reaction emits NodeClick itself, as TreeFilter does.
    const QSignalBlocker blocker(this);
    if (!node) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    mPressed = event->button();
    QTreeWidget::mousePressEvent(event);
    // Sent after the base class has handled the press, so a listener sees the current node that
    // the press left.
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // A right button's menu has chosen already: its release selects nothing anew.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT NodeDoubleClick();
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    // Keys that leave the current node where it was emit nothing.
    if (after && after != before)
        Q_EMIT NodeClick(after);
}
