#pragma once
// Decoded pictures and sprite descriptors kept between draws. An entry is only used while the
// file's size and modification time are what they were when it was decoded, so a draw shows
// exactly what decoding the file again would show.

#include "DrawingSurface.h"
#include "FileStamp.h"
#include "SpriteDescriptor.h"

#include <QImage>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

// The pixels the cache holds at the most; past it the pictures drawn longest ago go first.
inline constexpr std::size_t kPictureCacheBudget = std::size_t { 256 } << 20;
// A picture whose pixels would take more than an eighth of the budget (4 million pixels with
// transparent ones, 8 million without) is kept reduced, by the smallest whole factor that brings
// it within a 64th: pictures too large to keep cannot crowd each other out, however many a layer
// shows, and none is decoded again on every redraw.
inline constexpr std::size_t kWholePictureBytes = kPictureCacheBudget / 8;
inline constexpr std::size_t kReducedPictureBytes = kPictureCacheBudget / 64;

// One decoded picture as the scratch surface holds it after a load: only the part that holds
// pixels, reduced when it is too large to keep whole.
struct DecodedPicture : SurfacePicture {
    std::string info; // what the load tells the information box, repeated on every load
    // What its pixels take (the keyed form counts where it is not the picture itself).
    std::size_t Bytes() const;
};

class PictureCache {
public:
    explicit PictureCache(std::size_t budgetBytes = kPictureCacheBudget)
        : mBudget(budgetBytes)
    {
    }

    std::shared_ptr<const DecodedPicture> FindPicture(
        const std::string& path, const FileStamp& stamp);
    void StorePicture(const std::string& path, const FileStamp& stamp,
        std::shared_ptr<const DecodedPicture> picture);

    bool FindDescriptor(
        const std::string& path, const FileStamp& stamp, SpriteDescriptor& out) const;
    void StoreDescriptor(
        const std::string& path, const FileStamp& stamp, const SpriteDescriptor& d);

    void Clear();
    std::size_t PictureCount() const { return mPictures.size(); }
    std::size_t Bytes() const { return mBytes; }

private:
    struct PictureEntry {
        FileStamp stamp;
        std::shared_ptr<const DecodedPicture> picture;
        std::size_t bytes = 0;
        std::list<std::string>::iterator used; // its place in mUse
    };
    struct DescriptorEntry {
        FileStamp stamp;
        SpriteDescriptor descriptor;
    };
    void Remove(std::unordered_map<std::string, PictureEntry>::iterator it);
    std::unordered_map<std::string, PictureEntry> mPictures;
    std::list<std::string> mUse; // paths, the one drawn last first
    std::unordered_map<std::string, DescriptorEntry> mDescriptors;
    std::size_t mBudget;
    std::size_t mBytes = 0;
};
