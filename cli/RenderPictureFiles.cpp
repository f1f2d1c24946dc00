#include "RenderPictureFiles.h"

#include <libdeflate.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace cli {

namespace {

// Of libdeflate's levels, the fastest that compresses: a screen takes longer to deflate than to
// draw, and a review run writes one a screen.
constexpr int kDeflateLevel = 1;

// The compressor of the calling thread, made once: the writers deflate one picture after another.
libdeflate_compressor* Compressor()
{
    struct Owner {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(kDeflateLevel);
        ~Owner() { libdeflate_free_compressor(compressor); }
    };
    thread_local Owner owner;
    return owner.compressor;
}

// Buffers kept by each thread for the next picture, so that a run does not have the pages of
// every screen cleared again by the system.
std::vector<unsigned char>& RowBuffer()
{
    thread_local std::vector<unsigned char> rows;
    return rows;
}

std::vector<unsigned char>& DeflateBuffer()
{
    thread_local std::vector<unsigned char> deflated;
    return deflated;
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char type[4], const void* data, std::size_t size)
{
    Put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(static_cast<const char*>(data), size);
    Put32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

void RgbRow(const QRgb* in, int width, unsigned char* out)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = in[x];
        out[0] = static_cast<unsigned char>(qRed(p));
        out[1] = static_cast<unsigned char>(qGreen(p));
        out[2] = static_cast<unsigned char>(qBlue(p));
        out += 3;
    }
}

QImage AsRgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
}

// The rows as palette indices, each after its filter byte, with the palette; false as soon as a
// 257th colour turns up. Screens are mostly runs of one colour and rows like the one above, so
// the table is asked once a run and a row like the last is copied.
bool PaletteRows(const QImage& rgb, std::vector<unsigned char>& rows, std::vector<QRgb>& palette)
{
    const int width = rgb.width();
    const int height = rgb.height();
    const std::size_t stride = 1 + static_cast<std::size_t>(width);
    rows.resize(static_cast<std::size_t>(height) * stride);
    constexpr std::uint32_t kUsed = 0x1000000; // a key of a colour, never 0
    constexpr std::size_t kSlots = 1024;
    std::array<std::uint32_t, kSlots> keys {};
    std::array<unsigned char, kSlots> indices {};
    palette.clear();
    const QRgb* above = nullptr;
    for (int y = 0; y < height; ++y) {
        unsigned char* out = rows.data() + static_cast<std::size_t>(y) * stride;
        out[0] = 0; // filter type None
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        if (above && std::memcmp(in, above, static_cast<std::size_t>(width) * 4) == 0) {
            std::memcpy(out, out - stride, stride);
            continue;
        }
        above = in;
        for (int x = 0; x < width;) {
            const QRgb p = in[x];
            int end = x + 1;
            while (end < width && in[end] == p)
                ++end;
            const std::uint32_t key = (p & 0xFFFFFF) | kUsed;
            std::size_t slot = (key * 0x9E3779B1u) >> 22;
            while (keys[slot] != 0 && keys[slot] != key)
                slot = (slot + 1) & (kSlots - 1);
            if (keys[slot] == 0) {
                if (palette.size() == 256)
                    return false;
                keys[slot] = key;
                indices[slot] = static_cast<unsigned char>(palette.size());
                palette.push_back(key & 0xFFFFFF);
            }
            std::memset(out + 1 + x, indices[slot], static_cast<std::size_t>(end - x));
            x = end;
        }
    }
    return true;
}

void RgbRows(const QImage& rgb, std::vector<unsigned char>& rows)
{
    const int width = rgb.width();
    const std::size_t stride = 1 + 3 * static_cast<std::size_t>(width);
    rows.resize(static_cast<std::size_t>(rgb.height()) * stride);
    const QRgb* above = nullptr;
    for (int y = 0; y < rgb.height(); ++y) {
        unsigned char* out = rows.data() + static_cast<std::size_t>(y) * stride;
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        if (above && std::memcmp(in, above, static_cast<std::size_t>(width) * 4) == 0) {
            std::memcpy(out, out - stride, stride);
            continue;
        }
        above = in;
        out[0] = 0; // filter type None: screens compress well without
        RgbRow(in, width, out + 1);
    }
}

} // namespace

std::string PngBytes(const QImage& image)
{
    const QImage rgb = AsRgb32(image);
    std::vector<unsigned char>& rows = RowBuffer();
    std::vector<QRgb> palette;
    const bool indexed = PaletteRows(rgb, rows, palette);
    if (!indexed)
        RgbRows(rgb, rows);

    libdeflate_compressor* compressor = Compressor();
    std::vector<unsigned char>& deflated = DeflateBuffer();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rows.size());
    if (deflated.size() < bound)
        deflated.resize(bound);
    const std::size_t size = libdeflate_zlib_compress(
        compressor, rows.data(), rows.size(), deflated.data(), deflated.size());

    std::string out("\x89PNG\r\n\x1a\n", 8);
    out.reserve(64 + 3 * palette.size() + size);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(rgb.width()));
    Put32(header, static_cast<std::uint32_t>(rgb.height()));
    header += '\x08'; // eight bits a sample
    header += indexed ? '\x03' : '\x02'; // palette, or red, green and blue
    header += std::string(3, '\0'); // deflate, the five filters, no interlace
    AppendChunk(out, "IHDR", header.data(), header.size());
    if (indexed) {
        std::string entries;
        for (const QRgb c : palette) {
            entries += static_cast<char>(qRed(c));
            entries += static_cast<char>(qGreen(c));
            entries += static_cast<char>(qBlue(c));
        }
        AppendChunk(out, "PLTE", entries.data(), entries.size());
    }
    AppendChunk(out, "IDAT", deflated.data(), size);
    AppendChunk(out, "IEND", "", 0);
    return out;
}

std::string PpmBytes(const QImage& image)
{
    const QImage rgb = AsRgb32(image);
    std::string out
        = "P6\n" + std::to_string(rgb.width()) + " " + std::to_string(rgb.height()) + "\n255\n";
    const std::size_t start = out.size();
    const std::size_t row = 3 * static_cast<std::size_t>(rgb.width());
    out.resize(start + row * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        RgbRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), rgb.width(),
            reinterpret_cast<unsigned char*>(
                out.data() + start + row * static_cast<std::size_t>(y)));
    return out;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& reason)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reason = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeError = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        reason = "cannot write " + path + ": " + std::strerror(errno);
    } else if (!ok) {
        reason = "cannot write " + path + ": " + std::strerror(writeError);
    }
    return ok;
}

} // namespace cli
