#pragma once
// The object tree's search field: shows only the nodes whose text holds what is typed, with their
// ancestors opened (the property nodes of elements never opened are made where one matches), keeps
// the nodes that the editor adds or changes meanwhile in step, and gives back the expansion and the
// current node of before the search when Esc is pressed.

#include "TreeView.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringMatcher>
#include <QTimer>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;

class TreeFilter : public QObject {
    Q_OBJECT
public:
    TreeFilter(TreeView& view, QLineEdit& field, QObject* parent = nullptr);

    // Puts the focus into the field with its text selected, so that typing replaces it.
    void Focus();
    // Return or Down in the field: the focus goes to the tree, on the first node that matches
    // unless the current one is shown.
    void GoToTree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Node = TreeView::Node;

    void TextChanged(const QString& text);
    // Filters the tree by the field's text.
    void Apply();
    void Begin();
    void End();
    // Esc: the whole tree again, opened and selected as before the search.
    void Escape();

    // What this filter knows of a node, in a table of its own: the view's sets of hidden and
    // open rows hash model indexes so that they cluster, and a lookup there costs more than
    // reading the node's text. No allocation per node.
    class Marks {
    public:
        enum : std::uint8_t { kHidden = 1, kOpen = 2 };
        std::uint8_t Get(const Node* node) const;
        void Set(const Node* node, std::uint8_t marks);
        void Clear();
        bool Empty() const { return mCount == 0; }
        // Calls f(node, marks) for each node with marks.
        template <typename F> void ForEach(F f) const
        {
            for (const Slot& slot : mSlots)
                if (slot.node && slot.node != Tombstone())
                    f(const_cast<Node*>(slot.node), slot.marks);
        }

    private:
        struct Slot {
            const Node* node;
            std::uint8_t marks;
        };
        static const Node* Tombstone() { return reinterpret_cast<const Node*>(alignof(Node)); }
        std::size_t Home(const Node* node) const;
        void Rehash(std::size_t capacity);
        std::vector<Slot> mSlots;
        std::size_t mCount = 0; // nodes with marks
        std::size_t mUsed = 0; // slots taken, tombstones included
    };

    bool IsHidden(const Node* node) const { return mMarks.Get(node) & Marks::kHidden; }
    void SetHidden(Node* node, bool hidden);
    void Expand(Node* node);

    // Filters the subtree of top (the invisible root when null, which is always shown) and
    // returns whether top is shown. When narrowing, hidden nodes are not entered: nothing in
    // them matched the shorter text.
    bool Pass(Node* top, bool narrowing);
    bool Matches(const Node* node) const;
    // Whether an element whose property nodes are not made yet has a property that matches.
    bool PropertyMatchesUnmade(const Node* node) const;
    void MakeProperties(Node* node);
    void ShowAll();
    void FillOpened();
    // The highest hidden node at or above node, or null when none is.
    Node* HiddenAncestor(Node* node) const;
    // Makes node seen: what hides it is shown, and every other child along the way is hidden,
    // and so are node's children apart from keep.
    void Reveal(Node* node, const Node* keep);
    void ExpandUpFrom(Node* node);

    void RowsInserted(const QModelIndex& parent, int first, int last);
    void FilterInserted();
    void ExpansionChanged(const QModelIndex& index, bool expanded);
    void RowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);

    int ChildCount(const Node* node) const;
    Node* Child(Node* node, int index) const;

    TreeView& mView;
    QLineEdit& mField;
    QString mText;
    QStringMatcher mMatcher;
    // The text in lower case when it is ASCII, to search property bytes without making texts.
    bool mAsciiPattern = false;
    std::string mLowerPattern;
    mutable std::string mBytes;
    bool mActive = false;
    bool mMaking = false;
    // What Esc puts back: the current node and, newest last, each node's state before it was
    // opened or closed during the search. Persistent indexes go invalid with removed nodes.
    QPersistentModelIndex mCurrentBefore;
    std::vector<std::pair<QPersistentModelIndex, bool>> mExpansionLog;
    // Nodes the editor added or changed, filtered once it has given them their texts and
    // children.
    std::vector<QPersistentModelIndex> mInserted;
    QTimer mInsertTimer;
    QTimer mPassTimer;
    Marks mMarks;

    // The walk's own stacks, kept between passes.
    struct Frame {
        Node* node;
        int next;
        bool hidden; // before this pass
        std::size_t firstResult;
        bool anyChildShown;
    };
    std::vector<Frame> mFrames;
    std::vector<std::uint8_t> mResults;
};
