#pragma once
// The object tree's search field: typing filters the tree to the nodes whose text holds what is
// typed, with their ancestors opened; Esc gives back the expansion and the current node of before
// the search; Return or Down goes to the first match. Keys typed while a pass over a large tree
// runs are filtered together, as one text.

#include <QObject>
#include <QPersistentModelIndex>
#include <QTimer>

class ObjectTreeView;
class QLineEdit;

class TreeSearch : public QObject {
    Q_OBJECT
public:
    TreeSearch(ObjectTreeView& view, QLineEdit& field, QObject* parent = nullptr);

    // Puts the focus into the field with its text selected, so that typing replaces it.
    void Focus();
    // The focus goes to the tree, on the first node that matches unless the current one is
    // shown.
    void GoToTree();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextChanged(const QString& text);
    void Apply();
    void End();
    void Escape();

    ObjectTreeView& mView;
    QLineEdit& mField;
    QTimer mPassTimer;
    bool mActive = false;
    // The current node of the document's tree before the search.
    QPersistentModelIndex mCurrentBefore;
};
