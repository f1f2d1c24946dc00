#include "TreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { Q_EMIT NodeClick(item); });
}

void TreeView::ClearNodes()
{
    mNodes.clear();
    clear();
}

TreeView::Node* TreeView::Add(Node* parent, std::string_view key, const QString& text)
{
    auto* node = new QTreeWidgetItem();
    node->setText(0, text);
    if (!key.empty()) {
        node->setData(0, kKeyRole, QByteArray(key.data(), static_cast<qsizetype>(key.size())));
        mNodes[std::string(key)] = node;
    }
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

TreeView::Node* TreeView::Find(std::string_view key) const
{
    if (key.empty())
        return nullptr;
    auto it = mNodes.find(std::string(key));
    return it == mNodes.end() ? nullptr : it->second;
}

void TreeView::Forget(Node* node)
{
    const std::string key = NodeKey(node);
    if (!key.empty()) {
        auto it = mNodes.find(key);
        if (it != mNodes.end() && it->second == node)
            mNodes.erase(it);
    }
    for (int i = 0; i < node->childCount(); ++i)
        Forget(node->child(i));
}

void TreeView::Remove(Node* node)
{
    if (!node)
        return;
    Forget(node);
    delete node; // takes its subtree with it and leaves its parent
}

std::string TreeView::NodeKey(const Node* node)
{
    if (!node)
        return std::string();
    const QByteArray key = node->data(0, kKeyRole).toByteArray();
    return std::string(key.constData(), static_cast<std::size_t>(key.size()));
}

void TreeView::SetNodeImage(Node* node, int imagePosition)
{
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
    QTreeWidget::mousePressEvent(event);
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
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
    if (after && after != before)
        Q_EMIT NodeClick(after);
}
