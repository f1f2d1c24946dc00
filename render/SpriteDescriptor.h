#pragma once
// The sprite descriptor (.spr): a text file of which only the stripe height and the grab-centre
// flag matter; its picture lies in the bitmap of the same name.

#include <cstdint>
#include <string_view>

struct SpriteDescriptor {
    std::int32_t stripeHeight = 0; // 0 when the descriptor gives none
    bool grabCenter = false;
};

// Reads a descriptor's text: a line holding "Stripes" (any case) sets the stripe height from the
// number after its first "="; a line holding both "DefFlags" and "GRAB_CENTER" sets grab-centre.
// Later stripe lines win; grab-centre is never cleared.
SpriteDescriptor ParseSpriteDescriptor(std::string_view text);
