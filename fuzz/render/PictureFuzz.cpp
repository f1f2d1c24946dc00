// The picture decoders behind the preview on any bytes: Windows bitmaps, JPEG pictures and RL
// bitmaps through the function the renderer loads pictures with, within its pixel limit and the
// memory a picture may keep. Every input is read once as a .bmp file (BM or RL by its first
// bytes) and once as a .jpg file.
#include "render/PictureCache.h"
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
        const DecodedPicture& d = *p.picture;
        if (static_cast<std::int64_t>(d.size.width()) * d.size.height() > kMaxPicturePixels)
            __builtin_trap();
        if (!QRect(QPoint(), d.size).contains(d.held) && !d.held.isEmpty())
            __builtin_trap();
        if (!d.held.isEmpty()
            && (d.image.format() != QImage::Format_RGB32
                || d.image.width() * d.reduction < d.held.width()
                || d.image.height() * d.reduction < d.held.height()))
            __builtin_trap();
        // What a picture keeps is bounded, whatever its header declares.
        if (d.Bytes() > kWholePictureBytes)
            __builtin_trap();
        if (p.status != PictureStatus::Decoded && d.image != PlaceholderPicture())
            __builtin_trap();
        if (!d.size.isEmpty()
            && static_cast<std::int64_t>(d.size.width()) * d.size.height() <= 65536
            && d.Whole().size() != d.size)
            __builtin_trap();
    }
    return 0;
}
