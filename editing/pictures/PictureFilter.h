#pragma once
// Which of the browser's pictures show: those whose name holds the searched text (in any letter
// case), in one folder or in all.

#include <QSortFilterProxyModel>

class PictureFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetText(const QString& text);
    // A folder's place in the lookup's order, or -1 for every folder.
    void SetFolder(int folder);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString mText;
    int mFolder = -1;
};
