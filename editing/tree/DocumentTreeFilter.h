#pragma once
// The object tree's filter: a proxy over the tree model that shows only the rows whose text holds
// a pattern, in any letter case, with their ancestors. Rows the editor adds or changes meanwhile
// follow the pattern. Definitions not yet made below the properties that name them are not made
// by searching: those rows are searched once the user has opened them.

#include "DocumentTreeModel.h"

#include <QAbstractProxyModel>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A text searched for in the file's bytes as Qt's case-insensitive matching searches the text
// they stand for: each byte and each character of the pattern reads as the byte of the code page
// that folds to the same character.
class FoldedPattern {
public:
    void Set(const QString& pattern);
    bool In(std::string_view bytes) const;
    // Every text that holds this one holds `shorter` too.
    bool Holds(const FoldedPattern& shorter) const;

private:
    std::string mFolded;
    // A character that no byte of the code page folds to: nothing holds the pattern.
    bool mImpossible = false;
};

class DocumentTreeFilter : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit DocumentTreeFilter(DocumentTreeModel& model, QObject* parent = nullptr);
    ~DocumentTreeFilter() override;

    // "" shows every row. The rows shown are found again in one pass over the tree, or, when the
    // pattern holds the previous one, over the rows shown before.
    void SetPattern(const QString& pattern);
    const QString& Pattern() const { return mPattern; }
    bool Active() const { return mActive; }

    // Whether the row's own text holds the pattern (always, when there is none).
    bool Matches(const QModelIndex& index) const;
    // Shows a row that the filter hides (with the way to it), as when the editor selects it;
    // returns its index here.
    QModelIndex Reveal(const QModelIndex& sourceIndex);
    // The rows that show others below them: the search opens them.
    std::vector<QModelIndex> Parents() const;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

Q_SIGNALS:
    // While filtering, a row the editor added or changed came into view: the view opens the way
    // to it and what it shows.
    void Revealed(const QModelIndex& index);

private:
    using Node = DocumentTreeModel::Node;

    const Node* Root() const;
    // The node of a row here (the root for an invalid index), null for a row without children.
    const Node* ProxyNode(const QModelIndex& index) const;
    int SourceRow(const Node* parent, int proxyRow) const;
    int ProxyRow(const Node* parent, int sourceRow) const;
    int ShownRows(const Node* node) const;
    bool Visible(const Node* node) const;
    QModelIndex ProxyIndexOfNode(const Node* node) const;
    bool RowMatches(const Node* parent, int row) const;

    // Filters what lies below node, noting the rows shown for every node there that shows any;
    // true when any is shown. Narrowing searches only what was shown before.
    bool PassBelow(const Node* node, bool narrowing);
    // Whether a row is shown: its text matches or something below it is shown.
    bool AcceptRow(const Node* parent, int row);
    // Shows rows of parent (sorted, none of them shown yet), and the way to parent.
    void ShowRows(const Node* parent, const std::vector<int>& rows);
    void HideRow(const Node* parent, int row);

    void SourceRowsInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void SourceDataChanged(
        const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    DocumentTreeModel& mModel;
    QString mPattern;
    FoldedPattern mFolded;
    bool mActive = false;
    // The source rows shown below each node that shows any, in order. A node is shown when its
    // row is listed below its parent's node (the root always is).
    std::unordered_map<const Node*, std::vector<int>> mRows;
    std::unordered_map<const Node*, std::vector<int>> mPrevious;
    // A removal under way: whether rows shown go, and the nodes that go with them.
    bool mRemoving = false;
    std::vector<const void*> mRemoved;

    struct Frame {
        const Node* node;
        int next;
        int count;
        std::size_t firstShown;
        const std::vector<int>* previous;
    };
    std::vector<Frame> mFrames;
    std::vector<int> mShown;
    mutable std::string mBytes;
};
