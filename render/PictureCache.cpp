#include "PictureCache.h"

std::shared_ptr<const DecodedPicture> PictureCache::FindPicture(
    const std::string& path, const FileStamp& stamp) const
{
    auto it = mPictures.find(path);
    if (it == mPictures.end() || !(it->second.stamp == stamp))
        return nullptr;
    return it->second.picture;
}

void PictureCache::StorePicture(
    const std::string& path, const FileStamp& stamp, std::shared_ptr<const DecodedPicture> picture)
{
    const std::size_t bytes = static_cast<std::size_t>(picture->image.sizeInBytes())
        + static_cast<std::size_t>(picture->keyed.sizeInBytes());
    if (bytes > mBudget)
        return;
    auto it = mPictures.find(path);
    if (it != mPictures.end()) {
        mBytes -= it->second.bytes;
        mPictures.erase(it);
    }
    // A whole skin fits many times over; when it does not, starting afresh is simplest.
    if (mBytes + bytes > mBudget) {
        mPictures.clear();
        mBytes = 0;
    }
    mPictures[path] = PictureEntry { stamp, std::move(picture), bytes };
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
    if (mDescriptors.size() > 4096)
        mDescriptors.clear();
    mDescriptors[path] = DescriptorEntry { stamp, d };
}

void PictureCache::Clear()
{
    mPictures.clear();
    mDescriptors.clear();
    mBytes = 0;
}
