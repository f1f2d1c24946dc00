#pragma once
// Thumbnails kept between showings of the browser, by path and file stamp: an entry serves only
// while the file (and, for a sprite, the bitmap the lookup finds for it) is what it was when the
// thumbnail was made. Shared by the threads that make thumbnails.

#include "Thumbnail.h"

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t budgetBytes = 64u << 20)
        : mBudget(budgetBytes)
    {
    }

    // The thumbnail made for the file as it is now, or null. A sprite's entry is checked against
    // a new lookup of its bitmap, with the same commonFirst and values it was made with.
    std::shared_ptr<const Thumbnail> Find(const std::string& path, const FileStamp& stamp,
        const std::string& name, bool commonFirst, const ApplicationValues& values);
    void Store(const std::string& path, const FileStamp& stamp, bool commonFirst,
        const ApplicationValues& values, std::shared_ptr<const Thumbnail> thumbnail);

    // How many thumbnails were made anew and how many served from the cache.
    int Made() const { return mMade.load(); }
    int Reused() const { return mReused.load(); }
    std::size_t Count() const;

private:
    struct Entry {
        FileStamp stamp;
        bool commonFirst = false;
        ApplicationValues values;
        std::shared_ptr<const Thumbnail> thumbnail;
        std::size_t bytes = 0;
        std::list<std::string>::iterator age;
    };
    mutable std::mutex mMutex;
    std::unordered_map<std::string, Entry> mEntries;
    std::list<std::string> mOldestFirst;
    std::size_t mBudget;
    std::size_t mBytes = 0;
    std::atomic<int> mMade { 0 };
    std::atomic<int> mReused { 0 };
};
