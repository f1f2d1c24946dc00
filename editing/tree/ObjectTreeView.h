#pragma once
// The object tree's widget: a tree view over the filtered tree model of the editor's document,
// addressed by node keys, with the node-click, mouse-down and double-click events the editor
// relies on. It keeps what is open through the filter's changes, and opens again what was open in
// a removed subtree when an undo brings it back. A click on a row's eye or lock hides or locks
// its layer or element (nothing else); layers, states and elements are dragged to other places.

#include "DocumentTreeFilter.h"
#include "DocumentTreeModel.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeView>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class EditorDocument;
class ViewStates;

class ObjectTreeView : public QTreeView {
    Q_OBJECT
public:
    // With view states, the rows of layers and elements have an eye and a lock.
    explicit ObjectTreeView(
        EditorDocument& document, ViewStates* states = nullptr, QWidget* parent = nullptr);
    ~ObjectTreeView() override;

    DocumentTreeModel& Model() { return mModel; }
    DocumentTreeFilter& Filter() { return mFilter; }

    // The view's index of the node with the key; invalid when there is none or the filter hides
    // it.
    QModelIndex IndexOf(std::string_view key) const;
    std::string KeyOf(const QModelIndex& index) const;
    std::string KeyAt(QPoint viewportPosition) const;
    std::string CurrentKey() const;
    std::vector<std::string> SelectedKeys() const;
    // Makes the node current and selected and scrolls to it, showing it when the filter hides
    // it; raises no NodeClicked. "" (or a key no node has) clears the selection.
    void SelectKey(std::string_view key);
    // Several nodes selected, the one with the current key current; raises nothing.
    void SelectKeys(const std::vector<std::string>& keys, std::string_view current);
    // The same for a row of the view, keyless or not.
    void SelectIndex(const QModelIndex& index);
    // As when the user moves to the row: selected, and NodeClicked raised.
    void ActivateIndex(const QModelIndex& index);
    QString Label(const QModelIndex& index) const;
    // The keys of the root nodes in order ("" for the headers), whatever the filter shows.
    std::vector<std::string> RootKeys() const;
    void Collapse(std::string_view key);

    // The current node of the document's tree, whether the filter shows it or not.
    QModelIndex CurrentSourceIndex() const { return mCurrent; }
    // What is open now is kept, to be given back later (the search's Esc).
    void SaveExpansion();
    void RestoreExpansion();
    void DropSavedExpansion();

Q_SIGNALS:
    // The user clicked a node with the left button, or moved the current node to it with the
    // keyboard.
    void NodeClicked(std::string key);
    // The user added to the selection (Ctrl+click, Shift+click, Shift with an arrow key): the
    // keys of every node selected, and the current one's.
    void NodesSelected(std::vector<std::string> keys, std::string current);
    void MouseDown(Qt::MouseButton button, QPoint viewportPosition);
    void NodeDoubleClicked(std::string key);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // A press on a row's eye or lock turns it over; false elsewhere.
    bool ToggleStateAt(QPoint viewportPosition);
    // After the filter started over: opens what should be open and finds the current node again.
    void Reopen();
    void OpenAround(const QModelIndex& index);
    void NoteRemoval(const QModelIndex& parent, int first, int last);
    void ReopenWhatWasOpen(const QModelIndex& parent, int first, int last);

    Qt::MouseButton mPressed = Qt::NoButton;
    Qt::KeyboardModifiers mPressedWith;
    // The button went down on an eye or a lock: its release and moves select nothing.
    bool mStatePressed = false;
    ViewStates* mStates = nullptr;
    DocumentTreeModel mModel;
    DocumentTreeFilter mFilter;
    // The nodes open, by the model's ids, whether the filter shows them or not.
    std::unordered_set<const void*> mExpanded;
    std::unordered_set<const void*> mSaved;
    bool mHasSaved = false;
    QPersistentModelIndex mCurrent; // of the model
    // The open nodes of removed subtrees, by the key of the subtree's root: a keyed node by its
    // key, a keyless one by the way to it from the nearest keyed one ("key/2/0").
    std::unordered_map<std::string, std::vector<std::string>> mOpenWhenBack;
};
