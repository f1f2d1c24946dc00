#include "TreeFilter.h"

#include "ObjectTree.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cstddef>

namespace {

// What a pass learnt of a child.
constexpr std::uint8_t kShown = 1;
constexpr std::uint8_t kWasHidden = 2;
constexpr std::uint8_t kSkipped = 4; // a placeholder: not searched

bool IsAscii(std::string_view bytes)
{
    return std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where text is ASCII and the pattern (lower case) too, case-insensitive matching is that of
// ASCII letters.
bool ContainsAscii(std::string_view text, std::string_view lowerPattern)
{
    return std::search(text.begin(), text.end(), lowerPattern.begin(), lowerPattern.end(),
               [](char t, char p) { return LowerAscii(t) == p; })
        != text.end();
}

bool IsPlaceholder(const QTreeWidgetItem* node)
{
    return TreeView::NodeTagKind(node) == ObjectTree::kPlaceholderTag;
}

// With a layout pending, each expand only notes the node; without one, it lays out the rows below
// it at once, which over thousands of expands costs more than the whole search.
struct LayoutAccess : QTreeView {
    static void Schedule(QTreeView& view) { (view.*(&LayoutAccess::scheduleDelayedItemsLayout))(); }
};

// Updates off and a layout pending while the tree changes; one layout and paint afterwards.
class QuietChanges {
public:
    explicit QuietChanges(QTreeView& view)
        : mView(view)
    {
        mView.setUpdatesEnabled(false);
        LayoutAccess::Schedule(mView);
    }
    ~QuietChanges() { mView.setUpdatesEnabled(true); }
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

private:
    QTreeView& mView;
};

} // namespace

TreeFilter::TreeFilter(TreeView& view, QLineEdit& field, QObject* parent)
    : QObject(parent)
    , mView(view)
    , mField(field)
{
    mMatcher.setCaseSensitivity(Qt::CaseInsensitive);
    mInsertTimer.setSingleShot(true);
    mInsertTimer.setInterval(0);
    connect(&mInsertTimer, &QTimer::timeout, this, &TreeFilter::FilterInserted);
    mPassTimer.setSingleShot(true);
    mPassTimer.setInterval(0);
    connect(&mPassTimer, &QTimer::timeout, this, &TreeFilter::Apply);
    connect(&field, &QLineEdit::textChanged, this, &TreeFilter::TextChanged);
    field.installEventFilter(this);
    const QAbstractItemModel* model = view.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TreeFilter::RowsInserted);
    connect(
        model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TreeFilter::RowsAboutToBeRemoved);
    // The view forgets what was hidden and open.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { mMarks.Clear(); });
    // A node whose text changed follows the filter like one added; so does a placeholder that
    // the tree turns into the first node of what it builds.
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            RowsInserted(topLeft.parent(), topLeft.row(), bottomRight.row());
        });
    connect(&view, &QTreeView::expanded, this,
        [this](const QModelIndex& index) { ExpansionChanged(index, true); });
    connect(&view, &QTreeView::collapsed, this,
        [this](const QModelIndex& index) { ExpansionChanged(index, false); });
}

void TreeFilter::Focus()
{
    mField.setFocus(Qt::ShortcutFocusReason);
    mField.selectAll();
}

bool TreeFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &mField && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)
        && !mField.text().isEmpty()) {
        // The field keeps Esc from the window's shortcuts while it has something to clear.
        event->accept();
        if (type == QEvent::KeyPress)
            Escape();
        return true;
    }
    if (watched == &mField && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            GoToTree();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TreeFilter::GoToTree()
{
    if (mPassTimer.isActive()) {
        mPassTimer.stop();
        Apply();
    }
    mView.setFocus(Qt::TabFocusReason);
    // The current node stays when it is shown; otherwise the first node that matches.
    Node* current = mView.currentItem();
    if (current && !mView.visualItemRect(current).isEmpty() && (!mActive || Matches(current)))
        return;
    for (QModelIndex index = mView.model()->index(0, 0); index.isValid();
         index = mView.indexBelow(index)) {
        Node* node = mView.itemFromIndex(index);
        if (!mActive || Matches(node)) {
            mView.SetSelectedNode(node);
            Q_EMIT mView.NodeClick(node);
            return;
        }
    }
}

void TreeFilter::TextChanged(const QString& text)
{
    if (text.isEmpty()) {
        mPassTimer.stop();
        if (mActive) {
            ShowAll();
            FillOpened();
            End();
        }
        return;
    }
    // Keys typed while a pass over a large tree ran are filtered together, as one text.
    mPassTimer.start();
}

void TreeFilter::Apply()
{
    const QString text = mField.text();
    if (text.isEmpty() || text == mText)
        return;
    if (!mActive)
        Begin();
    // Nodes still waiting would be missed by a narrowing pass when they sit in a hidden subtree.
    if (!mInserted.empty())
        FilterInserted();
    const bool narrowing = !mText.isEmpty() && text.contains(mText, Qt::CaseInsensitive);
    mText = text;
    mMatcher.setPattern(text);
    const QByteArray latin = text.toLatin1();
    mAsciiPattern = text.size() == latin.size() && IsAscii(std::string_view(latin));
    mLowerPattern.clear();
    if (mAsciiPattern)
        for (char c : std::string_view(latin))
            mLowerPattern += LowerAscii(c);
    const QuietChanges quiet(mView);
    Pass(nullptr, narrowing);
}

void TreeFilter::Begin()
{
    mActive = true;
    mCurrentBefore = QPersistentModelIndex(mView.currentIndex());
    mExpansionLog.clear();
    mInserted.clear();
    mMarks.Clear();
}

void TreeFilter::End()
{
    mActive = false;
    mText.clear();
    mCurrentBefore = QPersistentModelIndex();
    mExpansionLog.clear();
    mInserted.clear();
    mInsertTimer.stop();
    mMarks.Clear();
}

void TreeFilter::Escape()
{
    const std::vector<std::pair<QPersistentModelIndex, bool>> log = std::move(mExpansionLog);
    const QPersistentModelIndex before = mCurrentBefore;
    mField.clear(); // shows the whole tree and ends the search
    {
        const QuietChanges quiet(mView);
        // Newest first, so that each node ends as it was before its first change.
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->first.isValid())
                mView.setExpanded(it->first, it->second);
    }
    Node* node = mView.itemFromIndex(before);
    if (!node)
        return;
    if (node == mView.currentItem()) {
        mView.scrollToItem(node);
        return;
    }
    mView.SetSelectedNode(node);
    // As when the keyboard moves the selection: the editor shows the node again.
    Q_EMIT mView.NodeClick(node);
}

int TreeFilter::ChildCount(const Node* node) const
{
    return node ? node->childCount() : mView.topLevelItemCount();
}

TreeView::Node* TreeFilter::Child(Node* node, int index) const
{
    return node ? node->child(index) : mView.topLevelItem(index);
}

bool TreeFilter::Matches(const Node* node) const
{
    return mMatcher.indexIn(TreeView::NodeText(node)) >= 0;
}

bool TreeFilter::PropertyMatchesUnmade(const Node* node) const
{
    if (TreeView::NodeTagKind(node) != ObjectTree::kUnbuiltElementTag)
        return false;
    const auto* element = static_cast<const clsElement*>(TreeView::NodeTag(node));
    // The node's text without making it, where that can be done on the file's bytes.
    for (const PropertyPtr& property : element->Properties) {
        const std::string_view key = property->Key();
        const bool noValue = property->IsNoValue();
        if (mAsciiPattern && IsAscii(key) && (noValue || IsAscii(property->value))) {
            mBytes.assign(key);
            if (!noValue) {
                mBytes += '=';
                mBytes += property->value;
            }
            if (ContainsAscii(mBytes, mLowerPattern))
                return true;
        } else if (mMatcher.indexIn(ObjectTree::PropertyText(*property)) >= 0) {
            return true;
        }
    }
    return false;
}

void TreeFilter::MakeProperties(Node* node)
{
    // The tree makes them as when the user opens the element; the pass filters them next, so
    // they are not noted as added.
    mMaking = true;
    Q_EMIT mView.NodeExpanding(node);
    mMaking = false;
}

bool TreeFilter::Pass(Node* top, bool narrowing)
{
    // Children first: whether a node is shown depends on them, and only a shown node sets the
    // flags of its children. Below a node that is not shown they are left as they are: that
    // node or one above it is hidden, and hiding is what costs the view.
    mFrames.clear();
    mResults.clear();
    mFrames.push_back({ top, 0, false, 0, false });
    bool topShown = false;
    while (!mFrames.empty()) {
        Frame& frame = mFrames.back();
        if (frame.next < ChildCount(frame.node)) {
            Node* child = Child(frame.node, frame.next++);
            const bool wasHidden = IsHidden(child);
            const bool placeholder = IsPlaceholder(child);
            // A narrowing text finds nothing in properties that the shorter one did not make.
            if (!narrowing && !placeholder && PropertyMatchesUnmade(child))
                MakeProperties(child);
            if (placeholder || (wasHidden && narrowing)) {
                mResults.push_back((placeholder ? kSkipped : 0) | (wasHidden ? kWasHidden : 0));
                continue;
            }
            mFrames.push_back({ child, 0, wasHidden, mResults.size(), false });
            continue;
        }
        const bool shown = !frame.node || frame.anyChildShown || Matches(frame.node);
        if (shown) {
            for (int i = 0, count = ChildCount(frame.node); i < count; ++i) {
                const std::uint8_t r = mResults[frame.firstResult + static_cast<std::size_t>(i)];
                // A placeholder would be an empty row below a node opened on what matches; below
                // one that stays closed it lets the user open the node.
                const bool hide = (r & kSkipped) ? frame.anyChildShown : (r & kShown) == 0;
                if (hide != ((r & kWasHidden) != 0))
                    SetHidden(Child(frame.node, i), hide);
            }
            if (frame.node && frame.anyChildShown)
                Expand(frame.node);
        }
        const std::uint8_t result = (shown ? kShown : 0) | (frame.hidden ? kWasHidden : 0);
        mResults.resize(frame.firstResult);
        mFrames.pop_back();
        if (mFrames.empty()) {
            topShown = shown;
        } else {
            mResults.push_back(result);
            if (shown)
                mFrames.back().anyChildShown = true;
        }
    }
    return topShown;
}

void TreeFilter::ShowAll()
{
    const QuietChanges quiet(mView);
    std::vector<Node*> hidden;
    mMarks.ForEach([&](Node* node, std::uint8_t marks) {
        if (marks & Marks::kHidden)
            hidden.push_back(node);
    });
    for (Node* node : hidden)
        SetHidden(node, false);
}

void TreeFilter::FillOpened()
{
    // What the search opened and stays open is now shown whole: the tree makes what it holds,
    // as when the user opens a node.
    // By place: what the tree makes may be logged meanwhile.
    for (std::size_t i = 0, count = mExpansionLog.size(); i < count; ++i) {
        if (mExpansionLog[i].second)
            continue;
        Node* node = mView.itemFromIndex(mExpansionLog[i].first);
        if (node && node->isExpanded()
            && TreeView::NodeTagKind(node) == ObjectTree::kUnbuiltElementTag)
            Q_EMIT mView.NodeExpanding(node);
    }
}

TreeView::Node* TreeFilter::HiddenAncestor(Node* node) const
{
    Node* hidden = nullptr;
    for (Node* up = node; up; up = up->parent())
        if (IsHidden(up))
            hidden = up;
    return hidden;
}

void TreeFilter::Reveal(Node* node, const Node* keep)
{
    std::vector<Node*> path;
    std::size_t top = 0; // one past the highest hidden node of the path
    for (Node* up = node; up; up = up->parent()) {
        path.push_back(up);
        if (IsHidden(up))
            top = path.size();
    }
    // Nothing else below the highest hidden node matched: along the way down, every other
    // child is hidden.
    for (std::size_t i = top; i-- > 0;) {
        Node* on = path[i];
        if (IsHidden(on))
            SetHidden(on, false);
        const Node* next = i > 0 ? path[i - 1] : keep;
        for (int c = 0, count = on->childCount(); c < count; ++c) {
            Node* child = on->child(c);
            if (child != next && !IsHidden(child))
                SetHidden(child, true);
        }
    }
}

void TreeFilter::ExpandUpFrom(Node* node)
{
    for (Node* up = node; up; up = up->parent())
        Expand(up);
}

void TreeFilter::RowsInserted(const QModelIndex& parent, int first, int last)
{
    if (!mActive || mMaking)
        return;
    // The tree adds a node before it sets its text and tag and adds its children: it is
    // filtered once the editor's change is complete.
    const QAbstractItemModel* model = mView.model();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // The tree sets a node's text, picture and colour one after the other.
        if (mInserted.empty() || mInserted.back() != index)
            mInserted.emplace_back(index);
    }
    mInsertTimer.start();
}

void TreeFilter::FilterInserted()
{
    std::vector<QPersistentModelIndex> inserted;
    inserted.swap(mInserted);
    if (!mActive)
        return;
    const QuietChanges quiet(mView);
    // A node added below another one added in the same change is filtered again with it: the
    // pass leaves a filtered subtree as it is.
    for (const QPersistentModelIndex& index : inserted) {
        Node* node = mView.itemFromIndex(index);
        if (!node || IsPlaceholder(node))
            continue;
        Node* parent = node->parent();
        const bool parentVisible = !HiddenAncestor(parent);
        if (!Pass(node, false)) {
            if (parentVisible && !IsHidden(node))
                SetHidden(node, true);
            continue;
        }
        if (!parentVisible)
            Reveal(parent, node);
        if (IsHidden(node))
            SetHidden(node, false);
        ExpandUpFrom(parent);
    }
}

void TreeFilter::ExpansionChanged(const QModelIndex& index, bool expanded)
{
    if (!mActive)
        return;
    mExpansionLog.emplace_back(index, !expanded);
    Node* node = mView.itemFromIndex(index);
    const std::uint8_t marks = mMarks.Get(node);
    mMarks.Set(node, expanded ? marks | Marks::kOpen : marks & ~Marks::kOpen);
}

void TreeFilter::RowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (mMarks.Empty())
        return;
    // A node made later at the same address must not inherit these marks.
    Node* parentNode = mView.itemFromIndex(parent);
    std::vector<Node*> pending;
    for (int row = first; row <= last; ++row)
        pending.push_back(Child(parentNode, row));
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        mMarks.Set(node, 0);
        for (int i = 0, count = node->childCount(); i < count; ++i)
            pending.push_back(node->child(i));
    }
}

void TreeFilter::SetHidden(Node* node, bool hidden)
{
    node->setHidden(hidden);
    const std::uint8_t marks = mMarks.Get(node);
    mMarks.Set(node, hidden ? marks | Marks::kHidden : marks & ~Marks::kHidden);
}

void TreeFilter::Expand(Node* node)
{
    // Asking the view whether a node is open costs as much as opening it.
    const std::uint8_t marks = mMarks.Get(node);
    if (marks & Marks::kOpen)
        return;
    if (!node->isExpanded()) {
        // Quietly: the tree would make what an opened node holds, and searching makes nothing.
        const QSignalBlocker quiet(mView);
        node->setExpanded(true);
        mExpansionLog.emplace_back(mView.indexFromItem(node), false);
    }
    mMarks.Set(node, marks | Marks::kOpen);
}

// --- Marks ------------------------------------------------------------------------------------

std::size_t TreeFilter::Marks::Home(const Node* node) const
{
    // Fibonacci hashing: node addresses share their low bits.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 32) & (mSlots.size() - 1);
}

std::uint8_t TreeFilter::Marks::Get(const Node* node) const
{
    if (mCount == 0)
        return 0;
    for (std::size_t i = Home(node);; i = (i + 1) & (mSlots.size() - 1)) {
        const Slot& slot = mSlots[i];
        if (slot.node == node)
            return slot.marks;
        if (!slot.node)
            return 0;
    }
}

void TreeFilter::Marks::Set(const Node* node, std::uint8_t marks)
{
    if (!node)
        return;
    if (marks && (mUsed + 1) * 2 > mSlots.size())
        Rehash(std::max<std::size_t>(64, mCount * 4));
    if (mSlots.empty())
        return;
    const std::size_t mask = mSlots.size() - 1;
    Slot* free = nullptr;
    for (std::size_t i = Home(node);; i = (i + 1) & mask) {
        Slot& slot = mSlots[i];
        if (slot.node == node) {
            if (marks) {
                slot.marks = marks;
            } else {
                slot = { Tombstone(), 0 };
                --mCount;
            }
            return;
        }
        if (slot.node == Tombstone() && !free)
            free = &slot;
        if (!slot.node) {
            if (!marks)
                return;
            if (!free) {
                free = &slot;
                ++mUsed;
            }
            *free = { node, marks };
            ++mCount;
            return;
        }
    }
}

void TreeFilter::Marks::Rehash(std::size_t capacity)
{
    std::size_t size = 64;
    while (size < capacity)
        size *= 2;
    std::vector<Slot> old(size, Slot { nullptr, 0 });
    old.swap(mSlots);
    mCount = 0;
    mUsed = 0;
    for (const Slot& slot : old)
        if (slot.node && slot.node != Tombstone())
            Set(slot.node, slot.marks);
}

void TreeFilter::Marks::Clear()
{
    mSlots.clear();
    mCount = 0;
    mUsed = 0;
}
