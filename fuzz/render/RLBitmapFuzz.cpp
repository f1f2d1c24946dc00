// The RL decoder on any bytes: it must never read outside them nor paint outside the picture.
#include "render/RLBitmap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QImage image;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (DecodeRLBitmap(bytes, image) == RLResult::Decoded && !image.isNull()) {
        RLHeader h;
        ReadRLHeader(bytes, h);
        if (image.width() != h.width || image.height() != h.height)
            __builtin_trap();
    }
    return 0;
}
