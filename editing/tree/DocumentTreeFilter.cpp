/*
 * Narrows a document tree to the rows whose text holds a pattern, together with the rows that lead
 * to them. While a pattern is set, mRows maps a node to the source rows shown below it; without
 * one, row numbers pass straight through. SetPattern fills the map in one walk, and the handlers
 * of the source's signals then keep it in step, announcing to the view what comes and goes. The
 * lists must stay ascending, as they are searched by halving, and a node that shows nothing has no
 * entry. Proxy indexes carry the parent's node, as the source's do, so mapping mostly exchanges
 * row numbers.
 */
#include "DocumentTreeFilter.h"

#include "DocumentTreeNode.h"
#include "text/Cp1252Text.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// For each byte of the code page, the first byte whose character folds to the same one; and for
// each folded character, that byte.
struct FoldTable {
    std::array<char, 256> byteFold {};
    std::unordered_map<char16_t, char> charFold;

    FoldTable()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString text = TextFromBytes(std::string_view(&byte, 1));
            const char16_t folded
                = text.isEmpty() ? char16_t(0) : text.at(0).toCaseFolded().unicode();
            // emplace keeps the first byte seen for a folded character. "A" (65) comes before "a"
            // (97) and both fold to "a", so both bytes map to 65 and can be compared without
            // converting text.
            byteFold[static_cast<std::size_t>(b)] = charFold.emplace(folded, byte).first->second;
        }
    }
};

const FoldTable& Folds()
{
    // Built once, on the first call, and shared by all patterns.
    static const FoldTable table;
    return table;
}

} // namespace

void FoldedPattern::Set(const QString& pattern)
{
    const FoldTable& folds = Folds();
    mFolded.clear();
    mImpossible = false;
    for (const QChar c : pattern) {
        auto it = folds.charFold.find(c.toCaseFolded().unicode());
        // No byte of the code page folds to this character, so no stored text can hold the
        // pattern. mFolded is left with only the part before it and must not be searched for.
        if (it == folds.charFold.end()) {
            mImpossible = true;
            return;
        }
        mFolded += it->second;
    }
}

bool FoldedPattern::In(std::string_view bytes) const
{
    if (mImpossible)
        return false;
    const std::array<char, 256>& fold = Folds().byteFold;
    const std::size_t n = mFolded.size();
    // Keeps bytes.size() - n below from wrapping round. With 5 bytes and a pattern of 3, the
    // starts tried are 0 to 2.
    if (n > bytes.size())
        return false;
    // Needs a non-empty pattern; the filter sees to that by matching rows only while mActive is
    // set.
    const char first = mFolded.front();
    for (std::size_t at = 0, last = bytes.size() - n; at <= last; ++at) {
        if (fold[static_cast<unsigned char>(bytes[at])] != first)
            continue;
        std::size_t i = 1;
        while (i < n && fold[static_cast<unsigned char>(bytes[at + i])] == mFolded[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

bool FoldedPattern::Holds(const FoldedPattern& shorter) const
{
    if (shorter.mImpossible)
        return true;
    // A text that holds "name" also holds "nam", so the longer pattern can match only where the
    // shorter did. An impossible pattern is left out because its mFolded is cut short.
    return !mImpossible && mFolded.find(shorter.mFolded) != std::string::npos;
}

// --- The proxy ----------------------------------------------------------------------------------

DocumentTreeFilter::DocumentTreeFilter(DocumentTreeModel& model, QObject* parent)
    : QAbstractProxyModel(parent)
    , mModel(model)
{
    setSourceModel(&model);
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex& parent, int first, int last) {
            // While filtering, nothing is announced yet: whether the new rows match can be told
            // only once they are there.
            if (!mActive)
                beginInsertRows(mapFromSource(parent), first, last);
        });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex& parent, int first, int last) {
            if (!mActive)
                endInsertRows();
            else
                SourceRowsInserted(parent, first, last);
        });
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex& parent, int first, int last) {
            if (!mActive)
                beginRemoveRows(mapFromSource(parent), first, last);
            else
                SourceRowsAboutToBeRemoved(parent, first, last);
        });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex& parent, int first, int last) {
            if (!mActive)
                endRemoveRows();
            else
                SourceRowsRemoved(parent, first, last);
        });
    connect(&model, &QAbstractItemModel::dataChanged, this, &DocumentTreeFilter::SourceDataChanged);
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        beginResetModel();
        // The keys are the source's nodes, so the lists go before the reset replaces them.
        mRows.clear();
    });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        if (mActive)
            PassBelow(Root(), false);
        endResetModel();
    });
}

DocumentTreeFilter::~DocumentTreeFilter() = default;

const DocumentTreeFilter::Node* DocumentTreeFilter::Root() const
{
    return mModel.mRoot.get();
}

void DocumentTreeFilter::SetPattern(const QString& pattern)
{
    if (pattern == mPattern)
        return;
    FoldedPattern folded;
    folded.Set(pattern);
    // Going from "nam" to "name" only the rows shown so far need a look, so the old lists become
    // the search space.
    const bool narrowing = mActive && !pattern.isEmpty() && folded.Holds(mFolded);
    // The view starts over: cheaper than telling it of every row that comes and goes.
    beginResetModel();
    // The pattern must be in place before PassBelow runs, as RowMatches reads mFolded.
    mPattern = pattern;
    mFolded = folded;
    mActive = !pattern.isEmpty();
    mPrevious.clear();
    if (narrowing)
        mPrevious.swap(mRows);
    mRows.clear();
    if (mActive && Root()) {
        mRows.reserve(narrowing ? mPrevious.size() : mModel.NodeCount() / 2);
        PassBelow(Root(), narrowing);
    }
    mPrevious.clear();
    endResetModel();
}

bool DocumentTreeFilter::RowMatches(const Node* parent, int row) const
{
    // mBytes is one buffer used again for each row, so its text lasts only until the next call.
    mModel.TextBytes(parent, row, mBytes);
    return mFolded.In(mBytes);
}

bool DocumentTreeFilter::Matches(const QModelIndex& index) const
{
    if (!mActive)
        return true;
    // A row can be shown just because something below it matches; this tells whether its own text
    // does.
    const QModelIndex source = mapToSource(index);
    return source.isValid()
        && RowMatches(static_cast<const Node*>(source.internalPointer()), source.row());
}

// Walks the tree depth first with its own stack and settles a node after everything below it. All
// levels share mShown: each frame's accepted rows start at its firstShown. Say row 0 matches and
// row 1 matches only through its own child row 1: mShown goes 0, then 0 1, the child's part is cut
// off into mRows, and row 1 is added to the parent's part. Returns whether top shows anything;
// adding top's own row is left to the caller.
bool DocumentTreeFilter::PassBelow(const Node* top, bool narrowing)
{
    mFrames.clear();
    mShown.clear();
    auto push = [&](const Node* node) {
        const std::vector<int>* previous = nullptr;
        int count = DocumentTreeModel::RowCount(node);
        if (narrowing) {
            auto it = mPrevious.find(node);
            previous = it == mPrevious.end() ? nullptr : &it->second;
            // A node without an old list showed nothing below it, so a narrower pattern finds
            // nothing there either.
            count = previous ? static_cast<int>(previous->size()) : 0;
        }
        mFrames.push_back({ node, 0, count, mShown.size(), previous });
    };
    push(top);
    for (;;) {
        Frame& frame = mFrames.back();
        if (frame.next < frame.count) {
            // Advanced before the push below: that may move mFrames and leave frame dangling, so
            // the loop goes round without touching it again.
            const int i = frame.next++;
            const int row = frame.previous ? (*frame.previous)[static_cast<std::size_t>(i)] : i;
            const Node* child = DocumentTreeModel::ChildNode(frame.node, row);
            const bool searchBelow = child
                && (narrowing ? mPrevious.count(child) > 0
                              : DocumentTreeModel::RowCount(child) > 0);
            if (searchBelow)
                push(child);
            else if (RowMatches(frame.node, row))
                mShown.push_back(row);
            continue;
        }
        // Copied out because pop_back ends the frame.
        const Node* node = frame.node;
        const std::size_t first = frame.firstShown;
        const bool anyShown = mShown.size() > first;
        if (anyShown)
            mRows[node].assign(mShown.begin() + static_cast<std::ptrdiff_t>(first), mShown.end());
        mShown.resize(first);
        mFrames.pop_back();
        if (mFrames.empty())
            return anyShown;
        if (anyShown || RowMatches(mFrames.back().node, node->row))
            mShown.push_back(node->row);
    }
}

bool DocumentTreeFilter::AcceptRow(const Node* parent, int row)
{
    // The rows below are searched even if this row matches by itself, since PassBelow also records
    // them in mRows. A caller that gets true has to show the row.
    const Node* child = DocumentTreeModel::ChildNode(parent, row);
    if (child && DocumentTreeModel::RowCount(child) > 0 && PassBelow(child, false))
        return true;
    return RowMatches(parent, row);
}

// --- Rows here and there ------------------------------------------------------------------------

int DocumentTreeFilter::SourceRow(const Node* parent, int proxyRow) const
{
    if (!mActive)
        return proxyRow;
    auto it = mRows.find(parent);
    if (it == mRows.end() || proxyRow < 0 || proxyRow >= static_cast<int>(it->second.size()))
        return -1;
    return it->second[static_cast<std::size_t>(proxyRow)];
}

int DocumentTreeFilter::ProxyRow(const Node* parent, int sourceRow) const
{
    if (!mActive)
        return sourceRow;
    auto it = mRows.find(parent);
    if (it == mRows.end())
        return -1;
    const std::vector<int>& rows = it->second;
    // With rows 2, 5 and 9 shown, source row 5 is proxy row 1; source row 6 lands on 9, which
    // differs, so it is not shown.
    auto at = std::lower_bound(rows.begin(), rows.end(), sourceRow);
    return at != rows.end() && *at == sourceRow ? static_cast<int>(at - rows.begin()) : -1;
}

int DocumentTreeFilter::ShownRows(const Node* node) const
{
    if (!node)
        return 0;
    if (!mActive)
        return DocumentTreeModel::RowCount(node);
    auto it = mRows.find(node);
    return it == mRows.end() ? 0 : static_cast<int>(it->second.size());
}

bool DocumentTreeFilter::Visible(const Node* node) const
{
    if (!mActive)
        return true;
    // One hidden step on the way up hides the node. Running out of parents before the root means
    // the node does not hang in the tree, and counts as hidden.
    for (; node && node != Root(); node = node->parent)
        if (ProxyRow(node->parent, node->row) < 0)
            return false;
    return node != nullptr;
}

const DocumentTreeFilter::Node* DocumentTreeFilter::ProxyNode(const QModelIndex& index) const
{
    if (!index.isValid())
        return Root();
    const auto* parent = static_cast<const Node*>(index.internalPointer());
    // The index holds the parent, so the node is looked up by row; it is null for a row that has
    // no node of its own.
    return DocumentTreeModel::ChildNode(parent, SourceRow(parent, index.row()));
}

QModelIndex DocumentTreeFilter::ProxyIndexOfNode(const Node* node) const
{
    if (!node || node == Root())
        return {};
    const int row = ProxyRow(node->parent, node->row);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<Node*>(node->parent));
}

QModelIndex DocumentTreeFilter::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    const auto* parent = static_cast<const Node*>(proxyIndex.internalPointer());
    const int row = SourceRow(parent, proxyIndex.row());
    return row < 0 ? QModelIndex() : mModel.IndexAt(parent, row, proxyIndex.column());
}

QModelIndex DocumentTreeFilter::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const auto* parent = static_cast<const Node*>(sourceIndex.internalPointer());
    // A list for the parent is not enough: it may itself sit under a hidden row, and the view
    // could not reach the index.
    if (!Visible(parent))
        return {};
    const int row = ProxyRow(parent, sourceIndex.row());
    return row < 0 ? QModelIndex()
                   : createIndex(row, sourceIndex.column(), const_cast<Node*>(parent));
}

QModelIndex DocumentTreeFilter::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= mModel.columnCount() || row < 0 || parent.column() > 0)
        return {};
    const Node* node = ProxyNode(parent);
    if (!node || row >= ShownRows(node))
        return {};
    // Source rows below node->properties are the node's property rows; their keys are set before
    // an index to one is handed out.
    if (SourceRow(node, row) < node->properties)
        mModel.SetPropertyKeys(const_cast<Node*>(node));
    return createIndex(row, column, const_cast<Node*>(node));
}

QModelIndex DocumentTreeFilter::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return ProxyIndexOfNode(static_cast<const Node*>(child.internalPointer()));
}

int DocumentTreeFilter::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : ShownRows(ProxyNode(parent));
}

int DocumentTreeFilter::columnCount(const QModelIndex&) const
{
    return mModel.columnCount();
}

bool DocumentTreeFilter::hasChildren(const QModelIndex& parent) const
{
    const Node* node = parent.column() > 0 ? nullptr : ProxyNode(parent);
    if (!node)
        return false;
    // A definition not made yet can be opened, also while filtering.
    if (node->kind == Node::Kind::Use && node->definition && (!node->fetched || !mActive))
        return true;
    return ShownRows(node) > 0;
}

QModelIndex DocumentTreeFilter::Reveal(const QModelIndex& sourceIndex)
{
    if (!sourceIndex.isValid())
        return {};
    QModelIndex shown = mapFromSource(sourceIndex);
    if (shown.isValid() || !mActive)
        return shown;
    // The row is shown although it does not match. It stays in mRows like the others, until a
    // change of its text or a new pattern decides again.
    ShowRows(static_cast<const Node*>(sourceIndex.internalPointer()), { sourceIndex.row() });
    return mapFromSource(sourceIndex);
}

std::vector<QModelIndex> DocumentTreeFilter::Parents() const
{
    std::vector<QModelIndex> parents;
    if (!mActive)
        return parents;
    parents.reserve(mRows.size());
    for (const auto& [node, rows] : mRows)
        if (node != Root())
            parents.push_back(ProxyIndexOfNode(node));
    return parents;
}

// --- Following the source while filtering -------------------------------------------------------

void DocumentTreeFilter::ShowRows(const Node* parent, const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    if (Visible(parent)) {
        // The rows go in as one block, so they must be ascending, not shown yet, and have no shown
        // row between them. Rows 3 and 4 into 1 and 7 take places 1 to 2 and give 1, 3, 4, 7.
        std::vector<int>& shown = mRows[parent];
        const auto at = std::lower_bound(shown.begin(), shown.end(), rows.front());
        const int first = static_cast<int>(at - shown.begin());
        const int last = first + static_cast<int>(rows.size()) - 1;
        beginInsertRows(ProxyIndexOfNode(parent), first, last);
        shown.insert(at, rows.begin(), rows.end());
        endInsertRows();
        const QModelIndex parentIndex = ProxyIndexOfNode(parent);
        for (int row = first; row <= last; ++row)
            Q_EMIT Revealed(index(row, 0, parentIndex));
        return;
    }
    // The way from the nearest node shown: only it, as nothing else along it matched.
    mRows[parent] = rows;
    const Node* top = parent;
    // Climbs to the highest hidden node, giving each parent passed a list with the one row that
    // leads down. The root is visible, so the climb ends. The lower lists are ready before the top
    // row is announced, so a single insert brings in the whole branch.
    while (!Visible(top->parent)) {
        mRows[top->parent] = { top->row };
        top = top->parent;
    }
    const Node* shownParent = top->parent;
    std::vector<int>& shown = mRows[shownParent];
    const auto at = std::lower_bound(shown.begin(), shown.end(), top->row);
    const int row = static_cast<int>(at - shown.begin());
    beginInsertRows(ProxyIndexOfNode(shownParent), row, row);
    shown.insert(at, top->row);
    endInsertRows();
    Q_EMIT Revealed(index(row, 0, ProxyIndexOfNode(shownParent)));
}

void DocumentTreeFilter::HideRow(const Node* parent, int row)
{
    const int proxyRow = ProxyRow(parent, row);
    if (proxyRow < 0)
        return;
    beginRemoveRows(ProxyIndexOfNode(parent), proxyRow, proxyRow);
    auto it = mRows.find(parent);
    it->second.erase(it->second.begin() + proxyRow);
    // An empty list must not stay: SourceDataChanged takes an entry as proof that a node shows
    // something.
    if (it->second.empty())
        mRows.erase(it);
    endRemoveRows();
}

void DocumentTreeFilter::SourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    const Node* node = mModel.NodeOf(parent);
    if (!node)
        return;
    const int count = last - first + 1;
    // Rows 1, 4 and 6 become 1, 6 and 8 when two rows come in at 4. Their places in the view do
    // not move, so this needs no signal, but it must precede ShowRows, which searches the list for
    // the new numbers.
    if (auto it = mRows.find(node); it != mRows.end())
        for (int& row : it->second)
            if (row >= first)
                row += count;
    std::vector<int> accepted;
    for (int row = first; row <= last; ++row)
        if (AcceptRow(node, row))
            accepted.push_back(row);
    ShowRows(node, accepted);
}

void DocumentTreeFilter::SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    const Node* node = mModel.NodeOf(parent);
    // Collected while the rows still exist; afterwards the pointers serve only as keys for
    // dropping lists.
    mRemoved = mModel.NodesIn(parent, first, last);
    mRemoving = false;
    auto it = mRows.find(node);
    if (!node || it == mRows.end() || !Visible(node))
        return;
    const std::vector<int>& rows = it->second;
    // With 2, 5 and 9 shown and source rows 4 to 9 going, from is place 1 and to is place 3, so
    // proxy rows 1 to 2 are announced.
    const auto from = std::lower_bound(rows.begin(), rows.end(), first);
    const auto to = std::upper_bound(rows.begin(), rows.end(), last);
    if (from == to)
        return;
    // Remembers that a removal was begun, so that SourceRowsRemoved ends it exactly then and stays
    // silent when no shown row went.
    mRemoving = true;
    beginRemoveRows(ProxyIndexOfNode(node), static_cast<int>(from - rows.begin()),
        static_cast<int>(to - rows.begin()) - 1);
}

void DocumentTreeFilter::SourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    const Node* node = mModel.NodeOf(parent);
    const int count = last - first + 1;
    if (auto it = mRows.find(node); it != mRows.end()) {
        std::vector<int>& rows = it->second;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                       [&](int row) { return row >= first && row <= last; }),
            rows.end());
        // With 2, 5 and 9 shown and rows 4 to 6 gone, 5 is erased above and 9 becomes 6. This is
        // needed even when no shown row went.
        for (int& row : rows)
            if (row > last)
                row -= count;
        if (rows.empty())
            mRows.erase(it);
    }
    for (const void* id : mRemoved)
        mRows.erase(static_cast<const Node*>(id));
    mRemoved.clear();
    if (mRemoving) {
        mRemoving = false;
        endRemoveRows();
    }
}

void DocumentTreeFilter::SourceDataChanged(
    const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (!mActive) {
        const QModelIndex from = mapFromSource(topLeft);
        if (from.isValid())
            Q_EMIT dataChanged(from, mapFromSource(bottomRight), roles);
        return;
    }
    const Node* node = mModel.NodeOf(topLeft.parent());
    if (!node)
        return;
    // Only a change of the text decides anew what is shown (an eye or a lock does not).
    const bool textKept = !roles.isEmpty() && !roles.contains(Qt::DisplayRole);
    // A row whose text no longer matches goes unless it shows others; one that comes to match
    // shows with the way to it.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // Worked out anew for each row, as showing or hiding an earlier one can bring the parent
        // into view or move the places.
        const bool shown = Visible(node) && ProxyRow(node, row) >= 0;
        if (shown) {
            const Node* child = DocumentTreeModel::ChildNode(node, row);
            if (textKept || RowMatches(node, row) || (child && mRows.count(child) > 0)) {
                const int at = ProxyRow(node, row);
                // One signal per row: neighbours in the source may have hidden rows between them,
                // so the range does not carry over as a whole.
                Q_EMIT dataChanged(createIndex(at, topLeft.column(), const_cast<Node*>(node)),
                    createIndex(at, bottomRight.column(), const_cast<Node*>(node)), roles);
            } else {
                HideRow(node, row);
            }
        } else if (!textKept && AcceptRow(node, row)) {
            ShowRows(node, { row });
        }
    }
}
