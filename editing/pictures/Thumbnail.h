#pragma once
// One picture of the browser, decoded as the preview decodes it (RL bitmaps, a sprite's frames,
// the placeholder for what cannot be shown) and made small, the checkerboard showing where the
// picture has no pixel. Made on any thread.

#include "paths/ApplicationValues.h"
#include "render/FileStamp.h"
#include "render/SkinImage.h"

#include <QImage>
#include <QString>

#include <string>

// The square a thumbnail fits in, in pixels.
inline constexpr int kThumbnailSide = 80;
// The checkerboard behind a thumbnail: squares of this side in these two colours.
inline constexpr int kCheckerSide = 8;
inline constexpr QRgb kCheckerLight = 0xFFFFFFFFu;
inline constexpr QRgb kCheckerDark = 0xFFC8C8C8u;
// A sprite shows at most this many of its frames.
inline constexpr int kMaxFramesShown = 64;

struct Thumbnail {
    QImage image; // RGB32, at most kThumbnailSide on each side
    PictureStatus status = PictureStatus::Placeholder;
    int width = 0; // the picture's size in pixels (a sprite's: its bitmap's)
    int height = 0;
    bool sprite = false;
    int frameHeight = 0; // a sprite's frames, laid out side by side in the thumbnail
    int frames = 1;
    // A sprite's picture is found by the lookup: which file it was ("" none) and its stamp.
    std::string bitmapPath;
    FileStamp bitmapStamp;

    // What the browser writes under the picture: "120 × 40", "24 × 24, 8 frames", "not found"...
    QString Describe() const;
};

// The bitmap the lookup gives for a sprite descriptor's name ("" when none), with its stamp.
std::string SpriteBitmap(const std::string& name, bool commonFirst, const ApplicationValues& values,
    FileStamp* stamp = nullptr);

// The thumbnail of one file of a picture folder; name is its file name, which a sprite's bitmap
// is looked up by (common folders first when commonFirst).
Thumbnail MakeThumbnail(const std::string& path, const std::string& name, bool commonFirst,
    const ApplicationValues& values);
