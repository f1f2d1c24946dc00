#include "RenderPictureFiles.h"

#include <QByteArray>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

const std::array<std::uint32_t, 256>& CrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char type[4], const char* data, std::size_t size)
{
    Put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(data, size);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = start; i < out.size(); ++i)
        crc = CrcTable()[(crc ^ static_cast<unsigned char>(out[i])) & 0xFF] ^ (crc >> 8);
    Put32(out, crc ^ 0xFFFFFFFFu);
}

// Each row as red, green, blue bytes, after the byte given.
template <typename F> void ForEachRgbRow(const QImage& rgb32, F row)
{
    const int width = rgb32.width();
    const int height = rgb32.height();
    std::string line(static_cast<std::size_t>(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
        char* out = line.data();
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[0] = static_cast<char>(qRed(p));
            out[1] = static_cast<char>(qGreen(p));
            out[2] = static_cast<char>(qBlue(p));
            out += 3;
        }
        row(line);
    }
}

QImage AsRgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

std::string PngBytes(const QImage& image)
{
    const QImage rgb = AsRgb32(image);
    QByteArray raw;
    raw.reserve(
        static_cast<qsizetype>(rgb.height()) * (1 + 3 * static_cast<qsizetype>(rgb.width())));
    ForEachRgbRow(rgb, [&](const std::string& line) {
        raw.append('\0'); // filter type None: the fastest, and screens compress well without
        raw.append(line.data(), static_cast<qsizetype>(line.size()));
    });
    // A zlib stream after the four bytes of length that the toolkit puts first.
    const QByteArray deflated = qCompress(raw, 2);

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(rgb.width()));
    Put32(header, static_cast<std::uint32_t>(rgb.height()));
    header += std::string(
        "\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter set, no interlace
    AppendChunk(out, "IHDR", header.data(), header.size());
    AppendChunk(
        out, "IDAT", deflated.constData() + 4, static_cast<std::size_t>(deflated.size() - 4));
    AppendChunk(out, "IEND", "", 0);
    return out;
}

std::string PpmBytes(const QImage& image)
{
    const QImage rgb = AsRgb32(image);
    std::string out
        = "P6\n" + std::to_string(rgb.width()) + " " + std::to_string(rgb.height()) + "\n255\n";
    out.reserve(out.size()
        + static_cast<std::size_t>(rgb.width()) * 3 * static_cast<std::size_t>(rgb.height()));
    ForEachRgbRow(rgb, [&](const std::string& line) { out += line; });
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
