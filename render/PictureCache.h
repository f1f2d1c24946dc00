#pragma once
// Decoded pictures and sprite descriptors kept between draws. An entry is only used while the
// file's size and modification time are what they were when it was decoded, so a draw shows
// exactly what decoding the file again would show.

#include "FileStamp.h"
#include "SpriteDescriptor.h"

#include <QImage>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

// One decoded picture as the scratch surface holds it after a load.
struct DecodedPicture {
    QImage image; // RGB32, magenta where there is no pixel
    QImage keyed; // the same with magenta made transparent, for fast transparent copies
    std::string info; // what the load tells the information box, repeated on every load
};

class PictureCache {
public:
    explicit PictureCache(std::size_t budgetBytes = 256u << 20)
        : mBudget(budgetBytes)
    {
    }

    std::shared_ptr<const DecodedPicture> FindPicture(
        const std::string& path, const FileStamp& stamp) const;
    void StorePicture(const std::string& path, const FileStamp& stamp,
        std::shared_ptr<const DecodedPicture> picture);

    bool FindDescriptor(
        const std::string& path, const FileStamp& stamp, SpriteDescriptor& out) const;
    void StoreDescriptor(
        const std::string& path, const FileStamp& stamp, const SpriteDescriptor& d);

    void Clear();
    std::size_t PictureCount() const { return mPictures.size(); }

private:
    struct PictureEntry {
        FileStamp stamp;
        std::shared_ptr<const DecodedPicture> picture;
        std::size_t bytes = 0;
    };
    struct DescriptorEntry {
        FileStamp stamp;
        SpriteDescriptor descriptor;
    };
    std::unordered_map<std::string, PictureEntry> mPictures;
    std::unordered_map<std::string, DescriptorEntry> mDescriptors;
    std::size_t mBudget;
    std::size_t mBytes = 0;
};
