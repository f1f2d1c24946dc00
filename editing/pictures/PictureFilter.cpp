/*
 * Lets a row through when it passes both the folder test and the name test, and filters again only
 * when either setting really changes.
 */
#include "PictureFilter.h"

#include "PictureModel.h"

void PictureFilter::SetText(const QString& text)
{
    if (text == mText)
        return;
    mText = text;
    invalidateFilter();
}

void PictureFilter::SetFolder(int folder)
{
    if (folder == mFolder)
        return;
    mFolder = folder;
    invalidateFilter();
}

bool PictureFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (mFolder >= 0 && index.data(PictureModel::FolderRole).toInt() != mFolder)
        return false;
    // The text is matched literally, so a typed "*" is no wildcard.
    return mText.isEmpty()
        || index.data(PictureModel::NameRole).toString().contains(mText, Qt::CaseInsensitive);
}
