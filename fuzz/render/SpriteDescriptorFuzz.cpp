// The sprite descriptor reader on any text.
#include "render/SpriteDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SpriteDescriptor d
        = ParseSpriteDescriptor(std::string_view(reinterpret_cast<const char*>(data), size));
    // With no input there is no text to take a stripe height from, so a non-zero one traps.
    if (d.stripeHeight != 0 && size == 0)
        __builtin_trap();
    return 0;
}
