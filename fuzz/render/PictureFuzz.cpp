// The picture decoders behind the preview on any bytes: Windows bitmaps, JPEG pictures and RL
// bitmaps through the function the renderer loads pictures with, within its pixel limit. Every
// input is read once as a .bmp file (BM or RL by its first bytes) and once as a .jpg file.
#include "render/RLBitmap.h"
#include "render/SkinImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : { "fuzz.bmp", "fuzz.jpg" }) {
        const SkinPicture p = DecodeSkinBytes(name, bytes);
        if (!p.picture)
            __builtin_trap();
        const QImage& image = p.picture->image;
        if (static_cast<std::int64_t>(image.width()) * image.height() > kMaxPicturePixels)
            __builtin_trap();
        if (!image.isNull() && image.format() != QImage::Format_RGB32)
            __builtin_trap();
        if (p.status != PictureStatus::Decoded && image != PlaceholderPicture())
            __builtin_trap();
    }
    return 0;
}
