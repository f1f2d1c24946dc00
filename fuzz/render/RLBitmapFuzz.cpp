// The RL decoder on any bytes: it must never read outside them nor paint outside the picture,
// and what it holds lies inside the picture.
#include "render/RLBitmap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RLPicture held;
    if (DecodeRLPicture(bytes, held) == RLResult::Decoded) {
        if (!held.held.isEmpty()
            && (!QRect(QPoint(), held.size).contains(held.held)
                || held.pixels.size() != held.held.size()))
            __builtin_trap();
        if (held.rowsHeld < 0 || held.rowsHeld > held.size.height())
            __builtin_trap();
    }
    QImage image;
    if (DecodeRLBitmap(bytes, image) == RLResult::Decoded && !image.isNull()) {
        RLHeader h;
        ReadRLHeader(bytes, h);
        if (image.width() != h.width || image.height() != h.height)
            __builtin_trap();
    }
    return 0;
}
