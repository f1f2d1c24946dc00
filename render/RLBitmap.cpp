#include "RLBitmap.h"

#include <vector>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FFu;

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

RLResult DecodeRLBitmap(std::string_view bytes, QImage& image)
{
    RLHeader h;
    if (!ReadRLHeader(bytes, h))
        return RLResult::NotRL;
    const int width = h.width > 0 ? h.width : 0;
    const int height = h.height > 0 ? h.height : 0;
    if (static_cast<std::int64_t>(width) * height > kMaxPicturePixels)
        return RLResult::TooLarge;

    image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        image = QImage();
        if (width > 0 && height > 0)
            return RLResult::TooLarge; // the allocation failed
        return RLResult::Decoded;
    }
    image.fill(kMagenta);

    const Reader r { bytes };
    const std::size_t size = bytes.size();
    const int N = h.paletteCount > 0 ? h.paletteCount : 0;
    std::vector<QRgb> colours(static_cast<std::size_t>(N > 0 ? N : 1), kMagenta);
    for (int i = 1; i < N; ++i)
        colours[static_cast<std::size_t>(i)]
            = ColorFrom565(r.Word(12 + 2 * static_cast<std::size_t>(i)));

    const std::size_t T = 12 + static_cast<std::size_t>(N) * ((h.flags & 1) ? 3 : 2);
    const int R = h.rowCount > 0 ? h.rowCount : 0;
    std::vector<std::uint32_t> rowLength(static_cast<std::size_t>(R), 0);
    std::size_t at = T;
    for (int row = 0; row < R; ++row) {
        if (at >= size)
            break; // the rest of the table lies past the file: those rows are empty
        const std::uint8_t b = r.Byte(at);
        if (b == 0xFF) {
            rowLength[static_cast<std::size_t>(row)]
                = static_cast<std::uint32_t>((r.Byte(at + 1) << 8) | r.Byte(at + 2));
            at += 3;
        } else {
            rowLength[static_cast<std::size_t>(row)] = b;
            at += 1;
        }
    }
    std::size_t rowStart = at; // D: the first code byte

    const int rows = height < R ? height : R;
    for (int y = 0; y < rows; ++y) {
        const std::size_t length = rowLength[static_cast<std::size_t>(y)];
        const std::size_t rowEnd = rowStart + length;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::size_t p = rowStart;
        std::int64_t x = 0;
        std::int64_t bank = 0;
        auto colour = [&](std::uint8_t index, QRgb& out) {
            if (index == 0)
                return false; // transparent: the pixel keeps its magenta
            const std::int64_t i = index + bank;
            if (i >= N)
                return false;
            out = colours[static_cast<std::size_t>(i)];
            return true;
        };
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
                if (colour(index, value)) {
                    const std::int64_t end = x + count < width ? x + count : width;
                    for (std::int64_t i = x; i < end; ++i)
                        line[i] = value;
                }
                x += count;
                p += 3;
            } else if (c == 0xFF) {
                if (p + 1 >= size)
                    break;
                x += r.Byte(p + 1);
                p += 2;
            } else {
                QRgb value;
                if (colour(c, value))
                    line[x] = value;
                x += 1;
                p += 1;
            }
        }
        rowStart = rowEnd;
    }
    return RLResult::Decoded;
}
