/*
 * Decodes RL bytes in two stages: ReadLayout turns the palette and row table into a Layout, then
 * WalkRows interprets each row's codes against it and hands every painted run to a callback.
 * DecodeRLPicture runs that walk twice, to measure and then to paint, so the pixel buffer is only
 * as large as the area painted. Because both passes share one walk, the second cannot paint
 * outside the rectangle the first found. DecodeRLBitmap copies the result into an image of the
 * declared size.
 */
#include "RLBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FFu;

// Bytes past the end read as 0, so a truncated file needs no checks at the fields. Words are low
// byte first: 34 12 reads as 0x1234.
struct Reader {
    std::string_view bytes;
    std::uint8_t Byte(std::size_t at) const
    {
        return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0;
    }
    std::uint16_t Word(std::size_t at) const
    {
        return static_cast<std::uint16_t>(Byte(at) | (Byte(at + 1) << 8));
    }
    std::int16_t Signed(std::size_t at) const { return static_cast<std::int16_t>(Word(at)); }
};

} // namespace

// Channels are scaled without filling the low bits, so none exceeds 252 and no palette colour can
// equal kMagenta: 0xF81F gives 248, 0, 248.
QRgb ColorFrom565(std::uint16_t value)
{
    const int red = (value >> 11) & 0x1F;
    const int green = (value >> 5) & 0x3F;
    const int blue = value & 0x1F;
    return qRgb(red * 8, green * 4, blue * 8);
}

bool ReadRLHeader(std::string_view bytes, RLHeader& header)
{
    if (bytes.size() < 2 || bytes[0] != 'R' || bytes[1] != 'L')
        return false;
    const Reader r { bytes };
    header.flags = r.Signed(2);
    header.width = r.Signed(4);
    header.height = r.Signed(6);
    header.paletteCount = r.Signed(8);
    header.rowCount = r.Signed(10);
    return true;
}

namespace {

// What the row walk needs of a file: its colour table and where each row's codes lie.
struct Layout {
    int width = 0;
    int height = 0;
    std::vector<QRgb> colours; // index 0 stays magenta
    std::vector<std::uint32_t> rowLength; // one a row table entry
    std::size_t firstCode = 0; // D
    int rowsHeld = 0;
};

Layout ReadLayout(std::string_view bytes, const RLHeader& h)
{
    Layout l;
    l.width = h.width > 0 ? h.width : 0;
    l.height = h.height > 0 ? h.height : 0;
    const Reader r { bytes };
    const std::size_t size = bytes.size();
    const int N = h.paletteCount > 0 ? h.paletteCount : 0;
    // At least one entry exists even without a palette, and the loop starts at 1 to leave entry 0
    // magenta.
    l.colours.assign(static_cast<std::size_t>(N > 0 ? N : 1), kMagenta);
    for (int i = 1; i < N; ++i)
        l.colours[static_cast<std::size_t>(i)]
            = ColorFrom565(r.Word(12 + 2 * static_cast<std::size_t>(i)));

    // The row table follows the palette, whose entries take three bytes instead of two when flag
    // bit 0 is set: 16 entries put the table at 44, or at 60 with the flag.
    const std::size_t T = 12 + static_cast<std::size_t>(N) * ((h.flags & 1) ? 3 : 2);
    const int R = h.rowCount > 0 ? h.rowCount : 0;
    l.rowLength.assign(static_cast<std::size_t>(R), 0);
    std::vector<bool> entryWhole(static_cast<std::size_t>(R), false);
    std::size_t at = T;
    for (int row = 0; row < R; ++row) {
        if (at >= size)
            break; // the rest of the table lies past the file: those rows are empty
        // Lengths up to 254 take one byte; 0xFF announces two more, high byte first unlike the
        // header's words: FF 01 2C means 300.
        const std::uint8_t b = r.Byte(at);
        const std::size_t entry = b == 0xFF ? 3 : 1;
        l.rowLength[static_cast<std::size_t>(row)]
            = b == 0xFF ? static_cast<std::uint32_t>((r.Byte(at + 1) << 8) | r.Byte(at + 2)) : b;
        // A cut-off entry still gets a length from zero-filled bytes, but its row must not count
        // as held.
        entryWhole[static_cast<std::size_t>(row)] = at + entry <= size;
        at += entry;
    }
    l.firstCode = at;
    std::size_t rowStart = at;
    const int rows = std::min(l.height, R);
    for (int y = 0; y < rows; ++y) {
        // Advanced before the test, so rowStart is this row's end: a row counts only if its last
        // code lies inside the file.
        rowStart += l.rowLength[static_cast<std::size_t>(y)];
        if (entryWhole[static_cast<std::size_t>(y)] && rowStart <= size)
            ++l.rowsHeld;
    }
    return l;
}

// Calls paint(y, from, to, colour) for every run of pixels the codes paint, cut to the width.
template <typename Paint> void WalkRows(std::string_view bytes, const Layout& l, Paint paint)
{
    const Reader r { bytes };
    const std::size_t size = bytes.size();
    const std::int64_t width = l.width;
    const std::int64_t N = static_cast<std::int64_t>(l.colours.size());
    std::size_t rowStart = l.firstCode;
    const int rows = std::min<int>(l.height, static_cast<int>(l.rowLength.size()));
    for (int y = 0; y < rows; ++y) {
        const std::size_t rowEnd = rowStart + l.rowLength[static_cast<std::size_t>(y)];
        std::size_t p = rowStart;
        std::int64_t x = 0;
        // The bank lasts until the next 0xFD code or the end of the row; each row starts again at
        // 0.
        std::int64_t bank = 0;
        auto colour = [&](std::uint8_t index, QRgb& out) {
            if (index == 0)
                return false; // transparent: the pixel keeps its magenta
            // With bank 256, index 5 selects colour 261. Index 0 was handled above, so it is
            // transparent under any bank.
            const std::int64_t i = index + bank;
            if (i >= N)
                return false;
            out = l.colours[static_cast<std::size_t>(i)];
            return true;
        };
        // Stops at whichever comes first: the row's declared end, the file's end or the right
        // edge.
        while (p < rowEnd && p < size && x < width) {
            const std::uint8_t c = r.Byte(p);
            if (c == 0xFD) {
                if (p + 2 >= size)
                    break;
                bank = r.Word(p + 1);
                p += 3;
            } else if (c == 0xFE) {
                if (p + 2 >= size)
                    break;
                const std::uint8_t index = r.Byte(p + 1);
                const std::int64_t count = r.Byte(p + 2);
                QRgb value;
                // The run is clipped but x moves by the full count: at x 8 in a width of 10, a
                // count of 5 paints 8 and 9, then x is 13 and the row ends.
                if (count > 0 && colour(index, value))
                    paint(y, static_cast<int>(x), static_cast<int>(std::min(x + count, width)),
                        value);
                x += count;
                p += 3;
            } else if (c == 0xFF) {
                if (p + 1 >= size)
                    break;
                // Skips pixels without painting, leaving them magenta.
                x += r.Byte(p + 1);
                p += 2;
            } else {
                QRgb value;
                // Codes below 0xFD are palette indexes for one pixel; x advances even when nothing
                // is painted, to keep later pixels in place.
                if (colour(c, value))
                    paint(y, static_cast<int>(x), static_cast<int>(x + 1), value);
                x += 1;
                p += 1;
            }
        }
        // The next row starts where the table says, not where the codes stopped, so a bad row does
        // not shift those below.
        rowStart = rowEnd;
    }
}

} // namespace

RLResult DecodeRLPicture(std::string_view bytes, RLPicture& picture)
{
    // Clears results of an earlier call, so a failure leaves no old pixels behind.
    picture = RLPicture();
    RLHeader h;
    if (!ReadRLHeader(bytes, h))
        return RLResult::NotRL;
    const int width = h.width > 0 ? h.width : 0;
    const int height = h.height > 0 ? h.height : 0;
    // Checked before anything is allocated: 4000 x 4000 is just allowed, 5000 x 4000 is refused.
    if (static_cast<std::int64_t>(width) * height > kMaxPicturePixels)
        return RLResult::TooLarge;
    picture.size = QSize(width, height);
    const Layout l = ReadLayout(bytes, h);
    picture.rowsHeld = l.rowsHeld;

    // Two walks: the first finds the rectangle the codes paint, the second paints into it.
    int left = width, top = height, right = 0, bottom = 0;
    // The bounds start inverted, so they stay so if nothing is painted; right and bottom are
    // exclusive.
    WalkRows(bytes, l, [&](int y, int from, int to, QRgb) {
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    });
    // A picture that paints nothing is still decoded: its size is kept, with held and pixels
    // empty.
    if (left >= right || top >= bottom)
        return RLResult::Decoded;
    QImage pixels(right - left, bottom - top, QImage::Format_RGB32);
    if (pixels.isNull())
        return RLResult::TooLarge; // the allocation failed
    pixels.fill(kMagenta);
    WalkRows(bytes, l, [&](int y, int from, int to, QRgb colour) {
        // Runs are in picture coordinates and are shifted into the buffer: with left at 3, a run
        // from 5 to 8 fills columns 2 to 4.
        QRgb* line = reinterpret_cast<QRgb*>(pixels.scanLine(y - top));
        std::fill(line + (from - left), line + (to - left), colour);
    });
    picture.held = QRect(left, top, right - left, bottom - top);
    picture.pixels = std::move(pixels);
    return RLResult::Decoded;
}

RLResult DecodeRLBitmap(std::string_view bytes, QImage& image)
{
    RLPicture picture;
    const RLResult result = DecodeRLPicture(bytes, picture);
    if (result != RLResult::Decoded)
        return result;
    image = QImage(picture.size, QImage::Format_RGB32);
    // A null image means either an empty declared size, which is a valid result, or a failed
    // allocation; the size tells them apart.
    if (image.isNull()) {
        image = QImage();
        if (!picture.size.isEmpty())
            return RLResult::TooLarge; // the allocation failed
        return RLResult::Decoded;
    }
    image.fill(kMagenta);
    const QRect held = picture.held;
    // Copied row by row because the two images differ in width; both hold four bytes a pixel. An
    // empty held rectangle copies nothing.
    for (int y = 0; y < held.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(held.y() + y)) + held.x(),
            picture.pixels.constScanLine(y), static_cast<std::size_t>(held.width()) * 4);
    return RLResult::Decoded;
}
