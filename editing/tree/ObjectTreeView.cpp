/*
 * Shows the document's nodes as a tree and turns clicks and keys into signals that carry node
 * keys. Two kinds of index are in play: those of mModel, the whole tree, where keys and node ids
 * are looked up, and those of mFilter, the rows shown, which the view itself works with. mExpanded
 * follows the expanded and collapsed signals by node id, and Reopen reads it when the filter has
 * been reset. Ids end with their nodes, so what was open in a removed subtree is carried by key in
 * mOpenWhenBack until rows with that key are inserted.
 */
#include "ObjectTreeView.h"

#include "document/NodeKeys.h"
#include "editing/ViewStates.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

ObjectTreeView::ObjectTreeView(EditorDocument& document, ViewStates* states, QWidget* parent)
    : QTreeView(parent)
    , mStates(states)
    , mModel(document, states)
    , mFilter(mModel)
{
    setHeaderHidden(true);
    // The height of one row is taken for all of them, which spares a large tree the measuring; a
    // row of another height would be drawn wrong.
    setUniformRowHeights(true);
    // Ctrl adds a node, Shift a range of them: several elements of a layer are edited together.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click raises NodeDoubleClicked, so it must not open or close the node as well.
    setExpandsOnDoubleClick(false);
    // Nodes are moved within the tree only; the model makes each drop an edit.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    // A closed layer held under a dragged element opens, to drop it among its elements.
    setAutoExpandDelay(700);
    // The header has sections only once a model is set, so the column settings below have to come
    // after this.
    setModel(&mFilter);
    if (states) {
        // The eye and the lock stand in narrow columns at the right; the labels take the rest.
        const int width = iconSize().isValid() ? iconSize().width() + 8 : 24;
        // An icon 16 wide gives 16 + 8 = 24, the same as the width used when no icon size is set.
        // A stretched last section would give the spare room to a mark's column instead of the
        // labels.
        header()->setStretchLastSection(false);
        // The style's own minimum may be wider than an icon column and would override the width
        // set below.
        header()->setMinimumSectionSize(1);
        header()->setSectionResizeMode(DocumentTreeModel::kNodeColumn, QHeaderView::Stretch);
        for (const int column :
            { DocumentTreeModel::kHiddenColumn, DocumentTreeModel::kLockedColumn }) {
            header()->setSectionResizeMode(column, QHeaderView::Fixed);
            header()->resizeSection(column, width);
        }
    }

    // A right click opens the node's menu instead.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // The clicked signal tells neither button nor modifiers, so both are taken from what
        // mousePressEvent stored.
        if (mPressed != Qt::LeftButton)
            return;
        // Ctrl may just have taken the row out of the selection, so the whole set is reported and
        // not the row clicked.
        if (mPressedWith & (Qt::ControlModifier | Qt::ShiftModifier))
            Q_EMIT NodesSelected(SelectedKeys(), CurrentKey());
        else
            Q_EMIT NodeClicked(KeyOf(index));
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (const void* id = mModel.NodeId(mFilter.mapToSource(index)))
            mExpanded.insert(id);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (const void* id = mModel.NodeId(mFilter.mapToSource(index)))
            mExpanded.erase(id);
    });
    // Slots run in the order they were connected: setModel has already connected the view's own
    // reset, which forgets the open rows, so Reopen comes after it.
    connect(&mFilter, &QAbstractItemModel::modelReset, this, &ObjectTreeView::Reopen);
    connect(&mFilter, &DocumentTreeFilter::Revealed, this, &ObjectTreeView::OpenAround);
    // Node ids go with their nodes; a new document forgets everything.
    connect(&mModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        mExpanded.clear();
        mSaved.clear();
        mOpenWhenBack.clear();
    });
    // Noted before the removal, while the keys, children and ids of the rows can still be read.
    connect(&mModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ObjectTreeView::NoteRemoval);
    connect(&mModel, &QAbstractItemModel::rowsInserted, this, &ObjectTreeView::ReopenWhatWasOpen);
}

ObjectTreeView::~ObjectTreeView()
{
    // The models are members and go before the view's base.
    setModel(nullptr);
}

// --- Keys ---------------------------------------------------------------------------------------

QModelIndex ObjectTreeView::IndexOf(std::string_view key) const
{
    return mFilter.mapFromSource(mModel.IndexOf(key));
}

std::string ObjectTreeView::KeyOf(const QModelIndex& index) const
{
    return mModel.KeyOf(mFilter.mapToSource(index));
}

std::string ObjectTreeView::KeyAt(QPoint viewportPosition) const
{
    return KeyOf(indexAt(viewportPosition));
}

std::string ObjectTreeView::CurrentKey() const
{
    return KeyOf(currentIndex());
}

std::vector<std::string> ObjectTreeView::SelectedKeys() const
{
    std::vector<std::string> keys;
    // selectedRows lists only rows selected in all their columns, which is why selections made
    // from code here pass the Rows flag. The order need not be the tree's.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        keys.push_back(KeyOf(index));
    return keys;
}

QString ObjectTreeView::Label(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

std::vector<std::string> ObjectTreeView::RootKeys() const
{
    std::vector<std::string> keys;
    for (int row = 0, count = mModel.rowCount(); row < count; ++row)
        keys.push_back(mModel.KeyOf(mModel.index(row, 0)));
    return keys;
}

// --- Selection ----------------------------------------------------------------------------------

void ObjectTreeView::SelectKey(std::string_view key)
{
    const QModelIndex source = mModel.IndexOf(key);
    if (!source.isValid()) {
        selectionModel()->clear();
        // currentChanged passes over an invalid index, so clearing the selection model leaves
        // mCurrent as it was; it has to be dropped here.
        mCurrent = QPersistentModelIndex();
        return;
    }
    SelectIndex(mFilter.Reveal(source));
}

void ObjectTreeView::SelectKeys(const std::vector<std::string>& keys, std::string_view current)
{
    // This goes first because it replaces the whole selection; the other rows are then added with
    // Select, which keeps the current one.
    SelectKey(current);
    const QModelIndex currentIndex = this->currentIndex();
    QItemSelection rows;
    for (const std::string& key : keys) {
        const QModelIndex source = mModel.IndexOf(key);
        if (!source.isValid())
            continue;
        const QModelIndex index = mFilter.Reveal(source);
        if (index.isValid())
            rows.select(index, index);
    }
    selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (currentIndex.isValid())
        scrollTo(currentIndex);
}

void ObjectTreeView::SelectIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A cell of the eye or lock column stands for its row, so the current index goes to the node's
    // cell at once and currentChanged need not move it.
    const QModelIndex node = index.siblingAtColumn(DocumentTreeModel::kNodeColumn);
    selectionModel()->setCurrentIndex(
        node, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(node);
}

void ObjectTreeView::ActivateIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Selected before the signal, so that a receiver asking for the current or selected keys gets
    // the new ones.
    SelectIndex(index);
    Q_EMIT NodeClicked(KeyOf(index));
}

void ObjectTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The current cell is always the node's: the arrow keys walk the tree from there.
    if (current.column() > 0) {
        // This enters currentChanged again with the node's cell, and that inner call informs the
        // base class and sets mCurrent. NoUpdate leaves the selection alone.
        selectionModel()->setCurrentIndex(
            current.siblingAtColumn(DocumentTreeModel::kNodeColumn), QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeView::currentChanged(current, previous);
    // A node the filter hides stays the current one of the document's tree.
    if (current.isValid())
        mCurrent = QPersistentModelIndex(mFilter.mapToSource(current));
}

void ObjectTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The current row removed, the next one becomes current, else the one before, else the
    // parent: as a tree of one selected node does (Qt does it for that mode only).
    const QModelIndex current = currentIndex();
    // With more than one row selected no successor is picked here and the base class does what it
    // does by default.
    const bool single = selectionModel()->selectedRows().size() <= 1;
    QPersistentModelIndex next;
    if (single && current.isValid() && current.parent() == parent && current.row() >= start
        && current.row() <= end) {
        // Of four rows with rows 1 to 2 going, 2 + 1 = 3 is below 4 and row 3 is taken; with rows
        // 2 to 3 going, row 1 is; with all four going, the parent.
        const int rows = model()->rowCount(parent);
        if (end + 1 < rows)
            next = model()->index(end + 1, 0, parent);
        else if (start > 0)
            next = model()->index(start - 1, 0, parent);
        else
            next = parent;
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
    // When all top-level rows go, the parent is the invalid root index and nothing is made
    // current. Otherwise currentChanged moves mCurrent along too.
    if (next.isValid())
        selectionModel()->setCurrentIndex(
            next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- Events -------------------------------------------------------------------------------------

bool ObjectTreeView::event(QEvent* event)
{
    // Copy, cut, paste and select all are the editor's commands on elements, not the view's own
    // copy of a label.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (const QKeySequence::StandardKey standard :
            { QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll })
            if (key->matches(standard)) {
                // An override left ignored lets Qt look for a shortcut with these keys; accepted,
                // they would come to this widget as an ordinary key press.
                event->ignore();
                return false;
            }
    }
    return QTreeView::event(event);
}

bool ObjectTreeView::ToggleStateAt(QPoint position)
{
    const QModelIndex index = indexAt(position);
    // Away from the rows indexAt gives an invalid index, whose column is -1, so this turns it away
    // too.
    if (!mStates || index.column() <= DocumentTreeModel::kNodeColumn)
        return false;
    // A row with nothing to mark returns false, and the press then goes on as an ordinary one.
    const ElementPtr element = mModel.MarkableElement(mFilter.mapToSource(index));
    if (!element)
        return false;
    const ViewStates::State state = index.column() == DocumentTreeModel::kHiddenColumn
        ? ViewStates::kHidden
        : ViewStates::kLocked;
    mStates->Set(element, state, !mStates->Has(*element, state));
    return true;
}

void ObjectTreeView::mousePressEvent(QMouseEvent* event)
{
    // The eye and the lock are buttons of their own: the selection stays as it is.
    mStatePressed = event->button() == Qt::LeftButton && ToggleStateAt(event->position().toPoint());
    // The base class never learns of this press, so neither a selection nor a drag nor a clicked
    // signal comes of it, and MouseDown is not raised. The flag makes the move and release
    // handlers swallow the rest.
    if (mStatePressed) {
        event->accept();
        return;
    }
    // Stored ahead of the base call for the clicked handler, which runs later, on release.
    mPressed = event->button();
    mPressedWith = event->modifiers();
    QTreeView::mousePressEvent(event);
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
}

void ObjectTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // The base class saw no press, and a move with the button held could make it select rows or
    // start a drag from an old position.
    if (mStatePressed) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void ObjectTreeView::startDrag(Qt::DropActions supportedActions)
{
    // Layers and states go between rows; elements may also go onto a layer's row.
    char kind = '\0';
    // States count as 'L' since they move among the top-level nodes as layers do. With no
    // draggable key selected the kind stays '\0'.
    for (const std::string& key : SelectedKeys())
        if (const char k = NodeKeyKind(key); k == 'L' || k == 'S' || k == 'E')
            kind = k == 'E' ? 'E' : 'L';
    // The base call runs the whole drag and returns once it has ended, so the model knows the kind
    // for just that long.
    mModel.SetDragging(kind);
    QTreeView::startDrag(supportedActions);
    mModel.SetDragging('\0');
}

void ObjectTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (mStatePressed) {
        mStatePressed = false;
        event->accept();
        return;
    }
    // A right button's menu has chosen already: its release selects nothing anew.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void ObjectTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click on an eye or a lock turns it back.
    mStatePressed = event->button() == Qt::LeftButton && ToggleStateAt(event->position().toPoint());
    // Qt delivers the second press of a pair here and not to mousePressEvent, so the flag must be
    // set again for the release that follows.
    if (mStatePressed) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT NodeDoubleClicked(CurrentKey());
}

void ObjectTreeView::keyPressEvent(QKeyEvent* event)
{
    const QPersistentModelIndex before(currentIndex());
    QTreeView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    // A key that only opens or closes a node, or moves nothing at the tree's end, raises no
    // signal.
    if (!after.isValid() || after == QModelIndex(before))
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        Q_EMIT NodesSelected(SelectedKeys(), CurrentKey());
    else
        Q_EMIT NodeClicked(KeyOf(after));
}

// --- What is open -------------------------------------------------------------------------------

void ObjectTreeView::Collapse(std::string_view key)
{
    const QModelIndex source = mModel.IndexOf(key);
    // Erased by hand because a row the filter hides cannot be collapsed in the view, so no
    // collapsed signal would do it.
    if (const void* id = mModel.NodeId(source))
        mExpanded.erase(id);
    const QModelIndex index = mFilter.mapFromSource(source);
    if (index.isValid())
        collapse(index);
}

void ObjectTreeView::SaveExpansion()
{
    // Rows opened while a search runs enter mExpanded through the expanded signal; the copy holds
    // the set from before them.
    mSaved = mExpanded;
    // An empty mSaved may mean that nothing was open, so a flag tells whether anything was saved.
    mHasSaved = true;
}

void ObjectTreeView::RestoreExpansion()
{
    if (!mHasSaved)
        return;
    mExpanded = mSaved;
    DropSavedExpansion();
    // With a pattern still set only mExpanded is put back; Reopen opens the rows when the filter
    // is reset without one.
    if (!mFilter.Active()) {
        collapseAll();
        Reopen();
    }
}

void ObjectTreeView::DropSavedExpansion()
{
    mSaved.clear();
    mHasSaved = false;
}

void ObjectTreeView::Reopen()
{
    // With a layout pending, each expand only notes the row.
    scheduleDelayedItemsLayout();
    if (mFilter.Active()) {
        // Every row that shows others is open; what else was open shows nothing below it.
        for (const QModelIndex& index : mFilter.Parents())
            expand(index);
    } else {
        // Each expand may raise expanded, which inserts an id the set already holds, so the set
        // does not change while it is walked.
        for (const void* id : mExpanded) {
            const QModelIndex index = mFilter.mapFromSource(mModel.IndexOfNode(id));
            if (index.isValid())
                expand(index);
        }
    }
    // mCurrent belongs to the model and so outlives the filter's reset. If the filter hides the
    // node, it stays remembered for a later pass.
    const QModelIndex current = mFilter.mapFromSource(mCurrent);
    if (current.isValid())
        selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ObjectTreeView::OpenAround(const QModelIndex& index)
{
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    // Walks the shown part of the subtree with a stack, opening each row that has rows below it.
    std::vector<QModelIndex> pending { index };
    while (!pending.empty()) {
        const QModelIndex at = pending.back();
        pending.pop_back();
        const int rows = mFilter.rowCount(at);
        if (rows == 0)
            continue;
        expand(at);
        for (int row = 0; row < rows; ++row)
            pending.push_back(mFilter.index(row, 0, at));
    }
}

// Records the open nodes of each removed subtree under its root's key, then forgets their ids. The
// walk keeps a path beside each index, because positions and keys are all that can find the nodes
// again.
void ObjectTreeView::NoteRemoval(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex top = mModel.index(row, 0, parent);
        const std::string topKey = mModel.KeyOf(top);
        std::vector<std::string> open;
        std::vector<std::pair<QModelIndex, std::string>> pending;
        if (mModel.NodeId(top))
            pending.emplace_back(top, topKey);
        while (!pending.empty()) {
            auto [index, path] = std::move(pending.back());
            pending.pop_back();
            if (mExpanded.count(mModel.NodeId(index)) > 0)
                open.push_back(path);
            for (int i = 0, count = mModel.rowCount(index); i < count; ++i) {
                const QModelIndex child = mModel.index(i, 0, index);
                if (!mModel.NodeId(child))
                    continue;
                const std::string key = mModel.KeyOf(child);
                // Below "key", a keyless child in row 2 gets "key/2" and its own keyless child in
                // row 0 "key/2/0". A keyed child starts afresh with its key, so its path does not
                // depend on its row.
                pending.emplace_back(child, key.empty() ? path + "/" + std::to_string(i) : key);
            }
        }
        // A root without a key could not be recognised on its return, so nothing is kept for it. A
        // later removal under the same key replaces the earlier record.
        if (!open.empty() && !topKey.empty())
            mOpenWhenBack[topKey] = std::move(open);
    }
    // Only now, as the walk above still needed mExpanded. The saved set loses the ids too, so that
    // a restore brings back none of a removed node.
    for (const void* id : mModel.NodesIn(parent, first, last)) {
        mExpanded.erase(id);
        mSaved.erase(id);
    }
}

void ObjectTreeView::ReopenWhatWasOpen(const QModelIndex& parent, int first, int last)
{
    if (mOpenWhenBack.empty())
        return;
    for (int row = first; row <= last; ++row) {
        // The key alone decides: an inserted row whose key was noted is taken as the subtree come
        // back.
        auto it = mOpenWhenBack.find(mModel.KeyOf(mModel.index(row, 0, parent)));
        if (it == mOpenWhenBack.end())
            continue;
        // Outer nodes first (fewer segments in their ways): each opens the ones inside it.
        std::vector<std::string> paths = std::move(it->second);
        // The record serves once. Its paths were moved out beforehand, since erasing destroys the
        // entry.
        mOpenWhenBack.erase(it);
        // "a|b" has depth 1 and "a|b/2/0" has 1 + 2 = 3, so the first is opened before the second.
        auto depth = [](const std::string& s) {
            return std::count(s.begin(), s.end(), '|') + std::count(s.begin(), s.end(), '/');
        };
        std::stable_sort(paths.begin(), paths.end(),
            [&](const std::string& a, const std::string& b) { return depth(a) < depth(b); });
        for (const std::string& path : paths) {
            const std::size_t slash = path.find('/');
            // For "key/2/0" the slash is at 3: "key" is looked up, atoi reads 2 from "2/0" and
            // stops at the slash, then 0 after the slash at 5. Without a slash substr takes the
            // whole path and the loop does not run.
            QModelIndex node = mModel.IndexOf(std::string_view(path).substr(0, slash));
            for (std::size_t at = slash; node.isValid() && at != std::string::npos;
                 at = path.find('/', at + 1)) {
                // The model may load children on demand, and an unloaded row could not be reached
                // by its number.
                if (mModel.canFetchMore(node))
                    mModel.fetchMore(node);
                node = mModel.index(std::atoi(path.c_str() + at + 1), 0, node);
            }
            // A row that is no longer there leaves an invalid index, and so no id, and the path is
            // dropped.
            const void* id = mModel.NodeId(node);
            if (!id)
                continue;
            // Inserted directly, since a row the filter hides is not expanded now and raises no
            // signal; a later Reopen finds it here.
            mExpanded.insert(id);
            const QModelIndex shown = mFilter.mapFromSource(node);
            if (shown.isValid())
                expand(shown);
        }
    }
}
