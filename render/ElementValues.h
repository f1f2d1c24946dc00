#pragma once
// How the renderer reads property values: alignments with their offsets, depths, quoted texts.

#include <cstdint>
#include <string>
#include <string_view>

enum AlignmentCode : int {
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignTop = 2,
    kAlignBottom = 3,
    kAlignCenter = 4,
};

// The code the text starts with ("center", "right", "bottom", any case), else the default. When
// the text holds a "+" or "-", the offset becomes the signed number read from the position that
// is the sum of the two signs' 1-based positions (so from the sign when there is only one),
// rounded and saturated to 16 bits; otherwise the offset stays as it was.
int ParseAlignment(std::string_view text, std::int16_t& offset, int defaultCode);

// The number of a numeric text rounded to 32 bits, else the default.
std::int32_t ValueOrDefault(std::string_view text, std::int32_t defaultValue);

// The text without its first and last character when it starts with a quote; otherwise the
// text, or the default when it is empty.
std::string UnquoteValue(std::string_view text, std::string_view defaultValue);
