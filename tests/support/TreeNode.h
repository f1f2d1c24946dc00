#pragma once
// A node of the object tree as tests look at it: a row of the document's tree model, whether the
// search field's filter shows it or not, with what a test asks of it (its label, children,
// parent, whether it is shown and open) and where the view shows it. None compares equal to
// nullptr.

#include "editing/tree/ObjectTreeView.h"

#include <QBrush>
#include <QPersistentModelIndex>
#include <QRect>
#include <QString>

#include <cstddef>
#include <ostream>
#include <string>

class TreeNode {
public:
    TreeNode() = default;
    TreeNode(std::nullptr_t) { }
    TreeNode(ObjectTreeView& view, const QModelIndex& modelIndex)
        : mView(modelIndex.isValid() ? &view : nullptr)
        , mIndex(modelIndex)
    {
    }
    // The node of a key, made when it is not yet (none when the document has none).
    static TreeNode Of(ObjectTreeView& view, const std::string& key)
    {
        return TreeNode(view, view.Model().IndexOf(key));
    }
    // The view's current node.
    static TreeNode Current(ObjectTreeView& view)
    {
        return TreeNode(view, view.Filter().mapToSource(view.currentIndex()));
    }

    explicit operator bool() const { return mView && mIndex.isValid(); }
    const TreeNode* operator->() const { return this; }
    friend bool operator==(const TreeNode& a, const TreeNode& b)
    {
        return (!a && !b) || (a && b && a.mView == b.mView && a.mIndex == b.mIndex);
    }
    friend bool operator==(const TreeNode& a, std::nullptr_t) { return !a; }

    QString text(int = 0) const { return mIndex.data(Qt::DisplayRole).toString(); }
    QBrush foreground(int = 0) const { return mIndex.data(Qt::ForegroundRole).value<QBrush>(); }
    QString toolTip(int = 0) const { return mIndex.data(Qt::ToolTipRole).toString(); }
    // Its place among its siblings (the roots for a root).
    int Row() const { return mIndex.row(); }
    std::string key() const { return mView ? mView->Model().KeyOf(mIndex) : std::string(); }
    int childCount() const { return mView ? mView->Model().rowCount(mIndex) : 0; }
    TreeNode child(int row) const
    {
        return mView ? TreeNode(*mView, mView->Model().index(row, 0, mIndex)) : TreeNode();
    }
    TreeNode parent() const { return mView ? TreeNode(*mView, mIndex.parent()) : TreeNode(); }

    // The row of the view, invalid while the filter hides it.
    QModelIndex ViewIndex() const
    {
        return mView ? mView->Filter().mapFromSource(mIndex) : QModelIndex();
    }
    QModelIndex ModelIndex() const { return mIndex; }
    bool isHidden() const { return !ViewIndex().isValid(); }
    bool isExpanded() const { return mView && mView->isExpanded(ViewIndex()); }
    QRect Rect() const { return mView ? mView->visualRect(ViewIndex()) : QRect(); }
    // Its ancestors opened and the view scrolled to it, as the user does before clicking it.
    void Reveal() const
    {
        if (!mView)
            return;
        for (TreeNode up = parent(); up; up = up.parent())
            mView->expand(up.ViewIndex());
        mView->scrollTo(ViewIndex());
    }

private:
    ObjectTreeView* mView = nullptr;
    QPersistentModelIndex mIndex;
};

inline void PrintTo(const TreeNode& node, std::ostream* out)
{
    if (!node)
        *out << "(no node)";
    else
        *out << "node \"" << node.key() << "\" " << node.text().toStdString();
}
