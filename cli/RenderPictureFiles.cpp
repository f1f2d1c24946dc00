#include "RenderPictureFiles.h"

#include <libdeflate.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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

// A buffer whose bytes are not cleared when it grows: each is written before it is read, and a
// deflated picture is a small part of the room it is given.
class Buffer {
public:
    unsigned char* data() { return mBytes.get(); }
    std::size_t size() const { return mSize; }
    void resize(std::size_t size)
    {
        if (size > mCapacity) {
            mBytes.reset(new unsigned char[size]);
            mCapacity = size;
        }
        mSize = size;
    }

private:
    std::unique_ptr<unsigned char[]> mBytes;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
};

// Buffers kept by each thread for the next picture, so that a run does not have the pages of
// every screen cleared again by the system.
Buffer& RowBuffer()
{
    thread_local Buffer rows;
    return rows;
}

Buffer& DeflateBuffer()
{
    thread_local Buffer deflated;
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

// The rows as palette indices, each after its filter byte, with the palette and which rows are
// like the one above (left unfilled); false as soon as a 257th colour turns up. Screens are
// mostly runs of one colour and rows like the one above, so the table is asked once a run.
bool PaletteRows(
    const QImage& rgb, Buffer& rows, std::vector<QRgb>& palette, std::vector<char>& repeated)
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
    repeated.assign(static_cast<std::size_t>(height), 0);
    const QRgb* above = nullptr;
    for (int y = 0; y < height; ++y) {
        unsigned char* out = rows.data() + static_cast<std::size_t>(y) * stride;
        out[0] = 0; // filter type None
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        if (above && std::memcmp(in, above, static_cast<std::size_t>(width) * 4) == 0) {
            repeated[static_cast<std::size_t>(y)] = 1; // filled once the palette is known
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

// Bits an index takes in a palette of that many colours: fewer bytes to deflate.
int IndexBits(std::size_t colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// One row of indices of one byte each packed to Bits bits each, first pixel in the highest bits.
template <int Bits> void PackRow(const unsigned char* in, int width, unsigned char* out)
{
    constexpr int kPerByte = 8 / Bits;
    const int whole = width / kPerByte;
    for (int i = 0; i < whole; ++i, in += kPerByte) {
        unsigned byte = 0;
        for (int k = 0; k < kPerByte; ++k)
            byte = (byte << Bits) | in[k];
        out[i] = static_cast<unsigned char>(byte);
    }
    if (const int rest = width - whole * kPerByte) {
        unsigned byte = 0;
        for (int k = 0; k < kPerByte; ++k)
            byte = (byte << Bits) | (k < rest ? in[k] : 0u);
        out[whole] = static_cast<unsigned char>(byte);
    }
}

// Indices of one byte each, rows of width pixels after their filter byte, packed in place to
// that many bits each (8: as they are); the packed size. A row like the one above is copied.
std::size_t PackIndices(
    Buffer& rows, int width, int height, int bits, const std::vector<char>& repeated)
{
    const std::size_t from = 1 + static_cast<std::size_t>(width);
    const std::size_t to = 1 + (static_cast<std::size_t>(width) * bits + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = rows.data() + static_cast<std::size_t>(y) * from + 1;
        unsigned char* out = rows.data() + static_cast<std::size_t>(y) * to;
        if (repeated[static_cast<std::size_t>(y)]) {
            std::memcpy(out, out - to, to);
            continue;
        }
        if (bits == 8)
            continue;
        out[0] = 0; // filter type None
        if (bits == 1)
            PackRow<1>(in, width, out + 1);
        else if (bits == 2)
            PackRow<2>(in, width, out + 1);
        else
            PackRow<4>(in, width, out + 1);
    }
    return to * static_cast<std::size_t>(height);
}

void RgbRows(const QImage& rgb, Buffer& rows)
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
    Buffer& rows = RowBuffer();
    std::vector<QRgb> palette;
    std::vector<char> repeated;
    const bool indexed = PaletteRows(rgb, rows, palette, repeated);
    const int bits = indexed ? IndexBits(palette.size()) : 8;
    if (!indexed)
        RgbRows(rgb, rows);
    const std::size_t used
        = indexed ? PackIndices(rows, rgb.width(), rgb.height(), bits, repeated) : rows.size();

    libdeflate_compressor* compressor = Compressor();
    Buffer& deflated = DeflateBuffer();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, used);
    deflated.resize(bound);
    const std::size_t size
        = libdeflate_zlib_compress(compressor, rows.data(), used, deflated.data(), deflated.size());

    std::string out("\x89PNG\r\n\x1a\n", 8);
    out.reserve(64 + 3 * palette.size() + size);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(rgb.width()));
    Put32(header, static_cast<std::uint32_t>(rgb.height()));
    header += static_cast<char>(bits); // a sample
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
