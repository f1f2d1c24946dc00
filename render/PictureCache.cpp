/*
 * Keeps decoded pictures within a byte budget and sprite descriptors within a count, and gives
 * either out only when the stamp matches. Each picture entry holds its own position in the use
 * list, so a hit moves to the front without a search. The map, the list and mBytes have to change
 * together, so single entries leave through Remove.
 */
#include "PictureCache.h"

std::size_t DecodedPicture::Bytes() const
{
    std::size_t bytes = static_cast<std::size_t>(image.sizeInBytes());
    if (keyed.cacheKey() != image.cacheKey())
        bytes += static_cast<std::size_t>(keyed.sizeInBytes());
    if (runs)
        bytes += runs->runs.size() * sizeof(runs->runs[0])
            + runs->rowStart.size() * sizeof(runs->rowStart[0]);
    return bytes;
}

std::shared_ptr<const DecodedPicture> PictureCache::FindPicture(
    const std::string& path, const FileStamp& stamp)
{
    auto it = mPictures.find(path);
    if (it == mPictures.end() || !(it->second.stamp == stamp))
        return nullptr;
    mUse.splice(mUse.begin(), mUse, it->second.used);
    return it->second.picture;
}

void PictureCache::Remove(std::unordered_map<std::string, PictureEntry>::iterator it)
{
    mBytes -= it->second.bytes;
    // The list node is reached through the entry's iterator, so the map entry has to go last.
    mUse.erase(it->second.used);
    mPictures.erase(it);
}

void PictureCache::StorePicture(
    const std::string& path, const FileStamp& stamp, std::shared_ptr<const DecodedPicture> picture)
{
    const std::size_t bytes = picture->Bytes();
    if (bytes > mBudget)
        return;
    auto it = mPictures.find(path);
    if (it != mPictures.end())
        Remove(it);
    // With a budget of 100 and 90 held, a picture of 30 drops entries from the back until at most
    // 70 remain.
    while (mBytes + bytes > mBudget && !mUse.empty())
        Remove(mPictures.find(mUse.back()));
    mUse.push_front(path);
    mPictures[path] = PictureEntry { stamp, std::move(picture), bytes, mUse.begin() };
    mBytes += bytes;
}

bool PictureCache::FindDescriptor(
    const std::string& path, const FileStamp& stamp, SpriteDescriptor& out) const
{
    auto it = mDescriptors.find(path);
    if (it == mDescriptors.end() || !(it->second.stamp == stamp))
        return false;
    out = it->second.descriptor;
    return true;
}

void PictureCache::StoreDescriptor(
    const std::string& path, const FileStamp& stamp, const SpriteDescriptor& d)
{
    // Descriptors keep no order of use, so past the limit they all go at once.
    if (mDescriptors.size() > 4096)
        mDescriptors.clear();
    mDescriptors[path] = DescriptorEntry { stamp, d };
}

void PictureCache::Clear()
{
    mPictures.clear();
    mUse.clear();
    mDescriptors.clear();
    mBytes = 0;
}
