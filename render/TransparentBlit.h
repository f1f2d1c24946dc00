#pragma once
// Copies pixels from one surface onto another, leaving the destination where the source holds
// the transparent colour.

#include "DrawingSurface.h"

#include <cstdint>

// Copies the width x height rectangle at (sourceX, sourceY) of the source to (destX, destY) of the
// destination, except the source pixels that equal the transparent colour exactly. Parts of the
// rectangle outside either surface are not copied.
void TransparentBlit(DrawingSurface& destination, std::int64_t destX, std::int64_t destY,
    std::int64_t width, std::int64_t height, const DrawingSurface& source, std::int64_t sourceX,
    std::int64_t sourceY, ColorValue transparent);
