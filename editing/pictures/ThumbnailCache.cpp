/*
 * Keeps finished thumbnails by path within a byte budget. A caller asks Find first and, on null,
 * makes the thumbnail and hands it to Store, which replaces that path's entry. The map, the age
 * list and the byte total change together under one mutex; the two counters are atomic and stand
 * outside it.
 */
#include "ThumbnailCache.h"

namespace {

bool SameValues(const ApplicationValues& a, const ApplicationValues& b)
{
    return a.DefaultSkinDirectory == b.DefaultSkinDirectory
        && a.CurrentSkinFormat == b.CurrentSkinFormat
        && a.CurrentTemplateFile == b.CurrentTemplateFile;
}

} // namespace

std::shared_ptr<const Thumbnail> ThumbnailCache::Find(const std::string& path,
    const FileStamp& stamp, const std::string& name, bool commonFirst,
    const ApplicationValues& values)
{
    std::shared_ptr<const Thumbnail> found;
    {
        std::lock_guard lock(mMutex);
        auto it = mEntries.find(path);
        if (it == mEntries.end() || !(it->second.stamp == stamp))
            return nullptr;
        // The copied pointer keeps the thumbnail alive once the lock is released, even if another
        // thread evicts the entry.
        found = it->second.thumbnail;
        if (found->sprite
            && (it->second.commonFirst != commonFirst || !SameValues(it->second.values, values)))
            return nullptr;
    }
    if (found->sprite) {
        // Outside the lock: the lookup asks the file system.
        FileStamp bitmapStamp;
        const std::string bitmap = SpriteBitmap(name, commonFirst, values, &bitmapStamp);
        if (bitmap != found->bitmapPath || !(bitmapStamp == found->bitmapStamp))
            return nullptr;
    }
    ++mReused;
    return found;
}

void ThumbnailCache::Store(const std::string& path, const FileStamp& stamp, bool commonFirst,
    const ApplicationValues& values, std::shared_ptr<const Thumbnail> thumbnail)
{
    ++mMade;
    // A file we may not read can become readable with its stamp unchanged.
    if (thumbnail->status == PictureStatus::Unreadable)
        return;
    const std::size_t bytes = static_cast<std::size_t>(thumbnail->image.sizeInBytes()) + 256;
    std::lock_guard lock(mMutex);
    auto it = mEntries.find(path);
    if (it != mEntries.end()) {
        mBytes -= it->second.bytes;
        mOldestFirst.erase(it->second.age);
        mEntries.erase(it);
    }
    // Eviction follows the order of storing, since Find renews no age. With a budget of 1000, 900
    // held and 300 coming, entries go until at most 700 remain.
    while (mBytes + bytes > mBudget && !mOldestFirst.empty()) {
        auto oldest = mEntries.find(mOldestFirst.front());
        mBytes -= oldest->second.bytes;
        mEntries.erase(oldest);
        mOldestFirst.pop_front();
    }
    if (bytes > mBudget)
        return;
    mOldestFirst.push_back(path);
    // List iterators stay valid while other nodes come and go, so a later Store erases this path's
    // age without a search.
    mEntries[path] = Entry { stamp, commonFirst, values, std::move(thumbnail), bytes,
        std::prev(mOldestFirst.end()) };
    mBytes += bytes;
}

std::size_t ThumbnailCache::Count() const
{
    std::lock_guard lock(mMutex);
    return mEntries.size();
}
