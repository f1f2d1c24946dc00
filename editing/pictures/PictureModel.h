#pragma once
// The pictures of the folders the lookup searches, one row each, folder by folder in the lookup's
// order and by name within a folder; thumbnails arrive from the maker as they are made.

#include "ThumbnailMaker.h"
#include "render/PictureFolders.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class PictureModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1, // QString: the file name, what is stored
        FolderRole, // int: the folder's place in the lookup's order
        DetailRole, // QString: the size in pixels, or why there is no picture; "" until made
        ShadowedRole, // bool: a folder searched earlier has a file of that name
    };

    explicit PictureModel(ThumbnailCache& cache, QObject* parent = nullptr);
    ~PictureModel() override;

    // Lists the folders' pictures (files the lookup reads as pictures: .bmp, .jpg, .spr) and
    // starts making their thumbnails.
    void Load(
        std::vector<PictureFolder> folders, bool commonFirst, const ApplicationValues& values);

    const std::vector<PictureFolder>& Folders() const { return mFolders; }
    int PicturesIn(int folder) const;
    // The row the lookup finds for the name (exact spelling first in each folder, then any
    // letter case), or -1.
    int RowFound(const std::string& name) const;
    const std::string& NameAt(int row) const
    {
        return mEntries[static_cast<std::size_t>(row)].name;
    }
    const std::string& PathAt(int row) const
    {
        return mEntries[static_cast<std::size_t>(row)].path;
    }
    bool Made(int row) const
    {
        return mEntries[static_cast<std::size_t>(row)].thumbnail != nullptr;
    }
    bool AllMade() const { return mMade == mEntries.size(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The decoration is the thumbnail (a QImage); asking for one not yet made hurries it.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // Every thumbnail is made.
    void AllThumbnailsMade();

private:
    struct Entry {
        int folder = 0;
        std::string name;
        std::string path;
        QString text; // the name for the view
        int shadowedBy = -1; // the row of the file the lookup finds first under this name
        std::shared_ptr<const Thumbnail> thumbnail;
    };
    void TakeThumbnails();

    ThumbnailCache& mCache;
    std::vector<PictureFolder> mFolders;
    std::vector<Entry> mEntries;
    std::size_t mMade = 0;
    std::unique_ptr<ThumbnailMaker> mMaker;
};
