/*
 * Load lists the folders into rows and hands one job per row to a new maker; TakeThumbnails later
 * stores what the maker has finished and tells the views. The row number ties these together: jobs
 * are queued in row order, results come back under it, and shadowedBy and Hurry use it too. This
 * works because the rows change only in Load, which replaces the maker along with them.
 */
#include "PictureModel.h"

#include "editing/PathText.h"
#include "paths/PathFunctions.h"

#include <QImage>

#include <algorithm>
#include <unordered_map>

namespace {

std::string Lower(std::string text)
{
    // Folds only A to Z, whatever the locale; other bytes, accented letters included, stay as they
    // are.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

bool IsPictureName(const std::string& name)
{
    const std::string ext = GetFileExtension(name);
    return ext == "bmp" || ext == "jpg" || ext == "spr";
}

} // namespace

PictureModel::PictureModel(ThumbnailCache& cache, QObject* parent)
    : QAbstractListModel(parent)
    , mCache(cache)
{
}

PictureModel::~PictureModel() = default;

void PictureModel::Load(
    std::vector<PictureFolder> folders, bool commonFirst, const ApplicationValues& values)
{
    beginResetModel();
    // The old maker goes before the rows its results are numbered by. Until the new one exists,
    // data and TakeThumbnails do without.
    mMaker.reset();
    mFolders = std::move(folders);
    mEntries.clear();
    mMade = 0;
    std::unordered_map<std::string, int> firstRow; // by lower-case name
    for (std::size_t f = 0; f < mFolders.size(); ++f) {
        // A folder that was not found adds no rows but keeps its number, so Entry::folder still
        // indexes mFolders.
        if (mFolders[f].onDisk.empty())
            continue;
        for (std::string& name : ListFolder(mFolders[f].onDisk, "*")) {
            if (!IsPictureName(name))
                continue;
            Entry e;
            e.folder = static_cast<int>(f);
            e.path = JoinPath(mFolders[f].onDisk, name);
            e.text = PathText(name);
            // An existing name is not replaced, so the map keeps the first row. With logo.bmp in
            // folders 0, 1 and 2, both later rows point to the one in folder 0.
            const auto [it, fresh]
                = firstRow.emplace(Lower(name), static_cast<int>(mEntries.size()));
            // Two spellings in the same folder, Logo.bmp and logo.bmp, do not hide each other.
            if (!fresh && mEntries[static_cast<std::size_t>(it->second)].folder != e.folder)
                e.shadowedBy = it->second;
            // Moved last, as the path, the text and the map key are all made from it.
            e.name = std::move(name);
            mEntries.push_back(std::move(e));
        }
    }
    endResetModel();

    mMaker = std::make_unique<ThumbnailMaker>(mCache, commonFirst, values);
    connect(mMaker.get(), &ThumbnailMaker::ResultsReady, this, &PictureModel::TakeThumbnails);
    std::vector<ThumbnailMaker::Job> jobs;
    jobs.reserve(mEntries.size());
    for (const Entry& e : mEntries)
        jobs.push_back({ e.path, e.name });
    mMaker->Start(std::move(jobs));
    // Without rows no result will ever arrive to send this signal.
    if (mEntries.empty())
        Q_EMIT AllThumbnailsMade();
}

int PictureModel::PicturesIn(int folder) const
{
    return static_cast<int>(std::count_if(
        mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.folder == folder; }));
}

int PictureModel::RowFound(const std::string& name) const
{
    const std::string lower = Lower(name);
    int anyCase = -1;
    for (std::size_t r = 0; r < mEntries.size(); ++r) {
        const Entry& e = mEntries[r];
        // Relies on the rows lying folder by folder. LOGO.BMP in folder 0 wins for "logo.bmp" over
        // an exact match in folder 1, but within one folder an exact match wins even when it comes
        // later.
        if (anyCase >= 0 && e.folder != mEntries[static_cast<std::size_t>(anyCase)].folder)
            return anyCase;
        if (e.name == name)
            return static_cast<int>(r);
        if (anyCase < 0 && Lower(e.name) == lower)
            anyCase = static_cast<int>(r);
    }
    return anyCase;
}

int PictureModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mEntries.size());
}

QVariant PictureModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& e = mEntries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return e.text;
    case Qt::DecorationRole:
        if (e.thumbnail)
            return e.thumbnail->image;
        // Painting a cell asks for this, so the pictures in view are the ones hurried; dataChanged
        // has them painted again once made.
        if (mMaker)
            mMaker->Hurry(index.row());
        return {};
    case DetailRole:
        return e.thumbnail ? e.thumbnail->Describe() : QString();
    case FolderRole:
        return e.folder;
    case ShadowedRole:
        return e.shadowedBy >= 0;
    case Qt::ToolTipRole: {
        QString tip = PathText(NormalizedPath(e.path));
        if (e.thumbnail)
            tip += QStringLiteral("\n") + e.thumbnail->Describe();
        if (e.thumbnail && e.thumbnail->sprite && !e.thumbnail->bitmapPath.empty())
            tip += QStringLiteral("\npicture: ")
                + PathText(NormalizedPath(e.thumbnail->bitmapPath));
        if (e.shadowedBy >= 0)
            tip += QStringLiteral("\nThe name finds ")
                + PathText(NormalizedPath(mEntries[static_cast<std::size_t>(e.shadowedBy)].path))
                + QStringLiteral(" first: a folder searched earlier holds it.");
        return tip;
    }
    default:
        return {};
    }
}

void PictureModel::TakeThumbnails()
{
    if (!mMaker)
        return;
    // Starts as an empty range. Results for rows 7, 3 and 5 then give one signal for 3 to 7, which
    // also covers the rows between.
    int first = rowCount();
    int last = -1;
    for (auto& [row, thumbnail] : mMaker->TakeResults()) {
        Entry& e = mEntries[static_cast<std::size_t>(row)];
        // A row counts once even if a second result comes for it; otherwise mMade could pass the
        // number of rows and AllMade would no longer hold.
        if (!e.thumbnail)
            ++mMade;
        e.thumbnail = std::move(thumbnail);
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (last < 0)
        return;
    Q_EMIT dataChanged(
        index(first), index(last), { Qt::DecorationRole, DetailRole, Qt::ToolTipRole });
    if (AllMade())
        Q_EMIT AllThumbnailsMade();
}
