#pragma once
// Colour values as the templates and the preview use them: red + 256 green + 65536 blue.

#include <QColor>

#include <cstdint>
#include <string_view>

using ColorValue = std::uint32_t;

inline constexpr ColorValue kBlackColor = 0x000000;
inline constexpr ColorValue kRedColor = 0x0000FF;
inline constexpr ColorValue kWhiteColor = 0xFFFFFF;
// The colour that means "no pixel" on every picture copied onto the preview.
inline constexpr ColorValue kMagentaColor = 0xFF00FF;
// The placeholder background of a skin format without a background bitmap.
inline constexpr ColorValue kPlaceholderBackgroundColor = 0x960000; // red 0, green 0, blue 150

inline constexpr ColorValue ColorFromRgb(int red, int green, int blue)
{
    return static_cast<ColorValue>(red & 0xFF) | (static_cast<ColorValue>(green & 0xFF) << 8)
        | (static_cast<ColorValue>(blue & 0xFF) << 16);
}
inline constexpr int RedOf(ColorValue c)
{
    return static_cast<int>(c & 0xFF);
}
inline constexpr int GreenOf(ColorValue c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
inline constexpr int BlueOf(ColorValue c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

// The pixel of a colour value in an RGB32 image, and back.
inline constexpr QRgb ToQRgb(ColorValue c)
{
    return 0xFF000000u | (static_cast<QRgb>(RedOf(c)) << 16) | (static_cast<QRgb>(GreenOf(c)) << 8)
        | static_cast<QRgb>(BlueOf(c));
}
inline constexpr ColorValue FromQRgb(QRgb p)
{
    return ColorFromRgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
        static_cast<int>(p & 0xFF));
}

// The value of a text of hexadecimal digits, taken in groups of four from the right; a group is
// read up to its first character that is not a hexadecimal digit. "" gives 0.
double HexToValue(std::string_view text);

// A colour text #RRGGBB: the first character is skipped, then two digits each for red, green and
// blue; missing characters count 0; "" gives black.
ColorValue ParseColor(std::string_view text);
