#pragma once
// The skin's own run-length bitmap ("RL"): a 5-6-5 palette, a row table and run codes, decoded
// straight into a pixel buffer with magenta where there is no pixel.

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string_view>

// Pictures above this many pixels (four screens of 2560 x 1600) are not decoded: they would not
// fit the preview anyway, and a header of a few bytes must not be able to ask for a gigabyte.
inline constexpr std::int64_t kMaxPicturePixels = 16'000'000;

enum class RLResult {
    Decoded,
    NotRL, // the bytes do not start with "RL"
    TooLarge, // width x height above kMaxPicturePixels
};

struct RLHeader {
    std::int16_t flags = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t paletteCount = 0;
    std::int16_t rowCount = 0;
};

// Reads the header (missing bytes read as 0); false when the bytes do not start with "RL".
bool ReadRLHeader(std::string_view bytes, RLHeader& header);

// What an RL file holds: its size, and the pixels of the smallest rectangle around every pixel
// it paints; every pixel outside that rectangle is transparent. A file that declares a large
// picture but holds few codes costs what its codes paint, not what its header declares.
struct RLPicture {
    QSize size; // as declared; negative sides count 0
    QRect held; // empty when nothing is painted
    QImage pixels; // RGB32 of the held rectangle, magenta where there is no pixel
    // Rows whose table entry and codes lie wholly inside the file; fewer than the height when the
    // file ends early or its row table has fewer entries than the height.
    int rowsHeld = 0;
};

// Decodes an RL file. Never reads outside the bytes or the colour table: a short row table
// leaves the rows without an entry empty, codes cut off by the end of the file end their row,
// runs past the width are cut, and a palette index (plus bank) outside the table paints nothing.
RLResult DecodeRLPicture(std::string_view bytes, RLPicture& picture);

// The same as one RGB32 image of the file's width and height (negative sizes give an empty
// image), magenta where there is no pixel.
RLResult DecodeRLBitmap(std::string_view bytes, QImage& image);

// The colour of a 5-6-5 palette entry, low bits zero: 0xFFFF gives 248, 252, 248.
QRgb ColorFrom565(std::uint16_t value);
