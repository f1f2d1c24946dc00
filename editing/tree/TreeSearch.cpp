/*
 * Drives the tree's filter from the text field. A change to some text starts a timer, and Apply
 * hands the filter whatever the field holds when it fires. The first pass of a search saves the
 * tree's expansion and current node; emptying the field ends the search, and mActive marks the
 * time between.
 */
#include "TreeSearch.h"

#include "ObjectTreeView.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

TreeSearch::TreeSearch(ObjectTreeView& view, QLineEdit& field, QObject* parent)
    : QObject(parent)
    , mView(view)
    , mField(field)
{
    mPassTimer.setSingleShot(true);
    // Zero means as soon as the event loop is free: three keys waiting there restart the timer and
    // cause one pass.
    mPassTimer.setInterval(0);
    connect(&mPassTimer, &QTimer::timeout, this, &TreeSearch::Apply);
    connect(&field, &QLineEdit::textChanged, this, &TreeSearch::TextChanged);
    field.installEventFilter(this);
}

void TreeSearch::Focus()
{
    mField.setFocus(Qt::ShortcutFocusReason);
    mField.selectAll();
}

bool TreeSearch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &mField && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)
        && !mField.text().isEmpty()) {
        // The field keeps Esc from the window's shortcuts while it has something to clear.
        event->accept();
        // Qt sends the override before the key press, so acting on the press alone runs Escape
        // once.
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

void TreeSearch::TextChanged(const QString& text)
{
    if (text.isEmpty()) {
        mPassTimer.stop();
        // Text removed before its pass ran never reached the filter, so there is nothing to undo.
        if (mActive) {
            // Rows opened during the search stay open here; only Escape returns to the saved ones.
            mView.Filter().SetPattern(QString());
            End();
        }
        return;
    }
    mPassTimer.start();
}

void TreeSearch::Apply()
{
    const QString text = mField.text();
    if (text.isEmpty() || text == mView.Filter().Pattern())
        return;
    // Saved before the pattern is set, as the pass opens rows itself.
    if (!mActive) {
        mActive = true;
        mView.SaveExpansion();
        mCurrentBefore = QPersistentModelIndex(mView.CurrentSourceIndex());
    }
    mView.Filter().SetPattern(text);
}

void TreeSearch::End()
{
    mActive = false;
    mView.DropSavedExpansion();
    mCurrentBefore = QPersistentModelIndex();
}

void TreeSearch::Escape()
{
    // Clearing the field runs End, which resets mCurrentBefore, hence the copy.
    const QPersistentModelIndex before = mCurrentBefore;
    // Has to precede the clearing, since End drops the saved expansion.
    if (mActive)
        mView.RestoreExpansion();
    mField.clear(); // shows the whole tree and ends the search
    const QModelIndex index = mView.Filter().mapFromSource(before);
    if (!index.isValid())
        return;
    if (index == mView.currentIndex()) {
        mView.scrollTo(index);
        return;
    }
    // As when the keyboard moves the current node: the editor shows it again.
    mView.ActivateIndex(index);
}

void TreeSearch::GoToTree()
{
    // Return may come before the pass has run; it is done now so that the match fits the text
    // typed.
    if (mPassTimer.isActive()) {
        mPassTimer.stop();
        Apply();
    }
    mView.setFocus(Qt::TabFocusReason);
    DocumentTreeFilter& filter = mView.Filter();
    const QModelIndex current = mView.currentIndex();
    // A row inside a closed parent has an empty rectangle.
    if (current.isValid() && !mView.visualRect(current).isEmpty() && filter.Matches(current))
        return;
    for (QModelIndex index = filter.index(0, 0); index.isValid(); index = mView.indexBelow(index)) {
        if (filter.Matches(index)) {
            mView.ActivateIndex(index);
            return;
        }
    }
}
