#include "SkinImage.h"

#include "RLBitmap.h"
#include "SkinFileLookup.h"
#include "document/TemplateReader.h"
#include "paths/PathFunctions.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

namespace {

QImage MakePlaceholder()
{
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    const QRgb grey = qRgb(128, 128, 128);
    for (int x = 0; x < 100; ++x) {
        image.setPixel(x, 0, grey);
        image.setPixel(x, 49, grey);
    }
    for (int y = 0; y < 50; ++y) {
        image.setPixel(0, y, grey);
        image.setPixel(99, y, grey);
    }
    // The picture symbol: a framed landscape with a sun, 16 x 13 at (4, 4).
    QPainter p(&image);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(200, 225, 255));
    p.drawRect(4, 4, 15, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 70));
    const QPoint hills[] = { { 5, 16 }, { 10, 10 }, { 13, 13 }, { 15, 11 }, { 19, 16 } };
    p.drawPolygon(hills, 5);
    p.setBrush(QColor(240, 180, 0));
    p.drawEllipse(14, 6, 3, 3);
    p.end();
    SetSurfaceResolution(image);
    return image;
}

std::atomic<std::uint64_t> gDecodes { 0 };

std::shared_ptr<const DecodedPicture> PlaceholderWith(std::string info)
{
    auto d = std::make_shared<DecodedPicture>();
    static_cast<SurfacePicture&>(*d)
        = SurfacePicture::Of(PlaceholderPicture(), PlaceholderPicture());
    d->info = std::move(info);
    return d;
}

// The pixels as the surfaces hold them: RGB32 at 96 dots per inch.
QImage SurfacePixels(QImage image)
{
    if (image.hasAlphaChannel()) {
        // Bitmaps carry no transparency here: only magenta means "no pixel".
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    }
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    SetSurfaceResolution(image);
    return image;
}

// A picture of `size` whose pixels lie in `held` only (every other pixel is transparent), each
// pixel of `image` standing for reduction x reduction of them.
std::shared_ptr<DecodedPicture> HeldPicture(
    QSize size, const QRect& held, QImage image, int reduction = 1)
{
    auto d = std::make_shared<DecodedPicture>();
    d->size = size;
    d->held = held;
    d->reduction = reduction;
    if (!held.isEmpty()) {
        d->image = SurfacePixels(std::move(image));
        d->keyed = KeyedFromPicture(d->image);
    }
    return d;
}

std::string TooLargeLine(const std::string& path, long long width, long long height)
{
    std::string line = "Picture too large to show (" + std::to_string(width) + " x "
        + std::to_string(height) + " pixels) in " + path;
    line += kInfoLineBreak;
    return line;
}

std::string CutShortLine(const std::string& path, int rowsHeld, QSize size)
{
    std::string line = "Picture cut short (data for " + std::to_string(rowsHeld) + " of its "
        + std::to_string(size.height()) + " rows; " + std::to_string(size.width()) + " x "
        + std::to_string(size.height()) + " pixels, the rest transparent) in " + path;
    line += kInfoLineBreak;
    return line;
}

std::string ReducedLine(const std::string& path, QSize size, int reduction)
{
    std::string line = "Picture too large to keep whole (" + std::to_string(size.width()) + " x "
        + std::to_string(size.height()) + " pixels): drawn from a copy reduced "
        + std::to_string(reduction) + " times in " + path;
    line += kInfoLineBreak;
    return line;
}

// The smallest factor that brings pixels of this size within what a reduced picture may take.
int ReductionFor(QSize size, double bytesPerPixel)
{
    auto reducedBytes = [&](int k) {
        return bytesPerPixel * ((size.width() + k - 1) / k) * ((size.height() + k - 1) / k);
    };
    int k = 2;
    while (reducedBytes(k) > static_cast<double>(kReducedPictureBytes))
        ++k;
    return k;
}

// A copy reduced by a whole factor, each of its pixels taken from the top-left of the square
// it stands for, so that the transparent colour stays exact.
void Reduce(DecodedPicture& d, const std::string& path, std::size_t bytes)
{
    const QSize from = d.image.size();
    const int k = ReductionFor(
        from, static_cast<double>(bytes) / (static_cast<double>(from.width()) * from.height()));
    QImage reduced((from.width() + k - 1) / k, (from.height() + k - 1) / k, QImage::Format_RGB32);
    if (reduced.isNull())
        return;
    for (int y = 0; y < reduced.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(d.image.constScanLine(y * k));
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int x = 0; x < reduced.width(); ++x)
            out[x] = in[x * k];
    }
    SetSurfaceResolution(reduced);
    d.keyed = KeyedFromPicture(reduced);
    d.image = std::move(reduced);
    d.reduction *= k;
    d.info += ReducedLine(path, d.size, d.reduction);
}

// What is kept of a decoded picture: reduced when its pixels would take more than one picture
// may, and the opaque runs of what is kept.
void Keep(DecodedPicture& d, const std::string& path)
{
    const std::size_t bytes = d.Bytes();
    if (bytes > kWholePictureBytes && !d.image.isNull())
        Reduce(d, path, bytes);
    d.runs = OpaqueRuns::Of(d.keyed);
}

std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (at + i < bytes.size())
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(Read32(bytes, at) & 0xFFFF);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// The size a Windows bitmap's headers declare and, for an uncompressed one whose data starts
// after its headers, where its rows lie.
struct BitmapRows {
    bool sized = false;
    bool laidOut = false;
    bool core = false; // the old 12-byte header: 16-bit sizes
    int width = 0;
    std::int64_t height = 0; // rows
    bool topDown = false;
    std::size_t dataOffset = 0;
    std::size_t stride = 0; // bytes a row, padded to four
    std::int64_t Held(std::size_t fileSize) const
    {
        if (fileSize <= dataOffset)
            return 0;
        return std::min<std::int64_t>(
            height, static_cast<std::int64_t>((fileSize - dataOffset) / stride));
    }
};

BitmapRows ReadBitmapRows(const std::string& bytes)
{
    BitmapRows rows;
    const std::uint32_t headerSize = Read32(bytes, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        rows.core = true;
        width = Read16(bytes, 18);
        height = Read16(bytes, 20);
        bits = Read16(bytes, 24);
    } else if (headerSize >= 40) {
        width = static_cast<std::int32_t>(Read32(bytes, 18));
        height = static_cast<std::int32_t>(Read32(bytes, 22));
        bits = Read16(bytes, 28);
        compression = Read32(bytes, 30);
    }
    if (width <= 0 || height == 0)
        return rows;
    rows.sized = true;
    rows.width = static_cast<int>(width);
    rows.topDown = height < 0;
    rows.height = height < 0 ? -height : height;
    rows.dataOffset = Read32(bytes, 10);
    rows.stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    const bool bitsKnown
        = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    rows.laidOut = bitsKnown && uncompressed && rows.dataOffset >= 14 + headerSize;
    return rows;
}

// The same bitmap with only the first `count` rows of its data (at least one: a row of zeros when
// it holds none, to let the decoder judge the headers).
std::string WithRows(const std::string& bytes, const BitmapRows& rows, std::int64_t count)
{
    const std::size_t offset = std::min(rows.dataOffset, bytes.size());
    std::string out = bytes.substr(0, offset + static_cast<std::size_t>(count) * rows.stride);
    if (count == 0) {
        count = 1;
        out.append(rows.stride, '\0');
    }
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, static_cast<std::uint32_t>(offset));
    if (rows.core) {
        out[20] = static_cast<char>(count & 0xFF);
        out[21] = static_cast<char>(count >> 8);
    } else {
        Put32(out, 22, static_cast<std::uint32_t>(rows.topDown ? -count : count));
        Put32(out, 34, static_cast<std::uint32_t>(count * static_cast<std::int64_t>(rows.stride)));
    }
    return out;
}

// Decodes with the toolkit into an image made beforehand and filled with zeros: the bitmap
// decoder leaves the pixels a compressed bitmap does not give (its codes end early or skip) as
// whatever the memory held.
bool ReadInto(QImageReader& reader, QImage& image, bool prefill)
{
    if (prefill && reader.size().isValid() && reader.imageFormat() != QImage::Format_Invalid) {
        image = QImage(reader.size(), reader.imageFormat());
        if (!image.isNull())
            image.fill(0);
    }
    return reader.read(&image) && !image.isNull();
}

// Bitmaps and JPEG pictures through the toolkit, within the pixel limit. A bitmap whose pixel
// data is cut short decodes the rows it holds; the others stay transparent.
SkinPicture DecodeWithToolkit(const std::string& path, const std::string& bytes, const char* format)
{
    const bool bitmap = std::string_view(format) == "bmp";
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    // The header's size decides before any pixel memory is asked for (the toolkit does not
    // tell the size of a bitmap stored top row first).
    const BitmapRows rows = bitmap ? ReadBitmapRows(bytes) : BitmapRows();
    const QSize size = rows.sized && rows.height <= std::numeric_limits<int>::max()
        ? QSize(rows.width, static_cast<int>(rows.height))
        : reader.size();
    SkinPicture out;
    if (size.isValid()) {
        out.declaredWidth = size.width();
        out.declaredHeight = size.height();
    }
    if (size.isValid()
        && static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels) {
        out.status = PictureStatus::TooLarge;
        out.picture = PlaceholderWith(TooLargeLine(path, out.declaredWidth, out.declaredHeight));
        return out;
    }

    const std::int64_t held = rows.laidOut ? rows.Held(bytes.size()) : 0;
    const bool cutShort = rows.laidOut && held < rows.height;
    QByteArray shortData;
    QBuffer shortBuffer(&shortData);
    QImageReader shortReader;
    if (cutShort) {
        shortData = QByteArray::fromStdString(WithRows(bytes, rows, held));
        shortBuffer.open(QIODevice::ReadOnly);
        shortReader.setDevice(&shortBuffer);
        shortReader.setFormat(format);
    }
    QImageReader& from = cutShort ? shortReader : reader;
    // A picture too large to keep whole is read reduced where the decoder can do so itself.
    int reduction = 1;
    if (!bitmap && size.isValid()
        && 4.0 * size.width() * size.height() > static_cast<double>(kWholePictureBytes)
        && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reduction = ReductionFor(size, 4);
        reader.setScaledSize(QSize((size.width() + reduction - 1) / reduction,
            (size.height() + reduction - 1) / reduction));
    }
    QImage image;
    if (!ReadInto(from, image, bitmap && !rows.laidOut)) {
        out.status = PictureStatus::Placeholder;
        out.picture = PlaceholderWith(std::string());
        return out;
    }
    if (!size.isValid()) {
        out.declaredWidth = image.width(); // the header did not tell
        out.declaredHeight = image.height();
        if (static_cast<long long>(image.width()) * image.height() > kMaxPicturePixels) {
            out.status = PictureStatus::TooLarge;
            out.picture
                = PlaceholderWith(TooLargeLine(path, out.declaredWidth, out.declaredHeight));
            return out;
        }
    }
    out.status = PictureStatus::Decoded;
    const QSize whole(out.declaredWidth, out.declaredHeight);
    std::shared_ptr<DecodedPicture> d;
    if (cutShort) {
        const int top = rows.topDown ? 0 : static_cast<int>(rows.height - held);
        const QRect part
            = held > 0 ? QRect(QPoint(0, top), image.size()) & QRect(QPoint(), whole) : QRect();
        d = HeldPicture(
            whole, part, held > 0 ? image.copy(QRect(QPoint(), part.size())) : QImage());
        d->info = CutShortLine(path, static_cast<int>(held), whole);
    } else if (reduction > 1) {
        d = HeldPicture(whole, QRect(QPoint(), whole), std::move(image), reduction);
        d->info = ReducedLine(path, whole, reduction);
    } else {
        const QRect all = image.rect(); // what decodes is the picture
        d = HeldPicture(all.size(), all, std::move(image));
    }
    Keep(*d, path);
    out.picture = std::move(d);
    return out;
}

} // namespace

const QImage& PlaceholderPicture()
{
    static const QImage placeholder = MakePlaceholder();
    return placeholder;
}

SkinPicture DecodeSkinPicture(const std::string& path)
{
    if (path.empty())
        return { PictureStatus::Placeholder, PlaceholderWith(std::string()) };
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        std::string line = "Unable to read " + path;
        line += kInfoLineBreak;
        return { PictureStatus::Unreadable, PlaceholderWith(std::move(line)) };
    }
    return DecodeSkinBytes(path, bytes);
}

SkinPicture DecodeSkinBytes(const std::string& path, const std::string& bytes)
{
    ++gDecodes;
    if (GetFileExtension(path) == "jpg")
        return DecodeWithToolkit(path, bytes, "jpeg");
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeWithToolkit(path, bytes, "bmp");
    RLHeader h;
    if (!ReadRLHeader(bytes, h)) {
        std::string line = "Unknown picture format (neither BM nor RL) in " + path;
        line += kInfoLineBreak;
        return { PictureStatus::NotAPicture, PlaceholderWith(std::move(line)) };
    }
    SkinPicture out;
    out.declaredWidth = h.width;
    out.declaredHeight = h.height;
    RLPicture rl;
    if (DecodeRLPicture(bytes, rl) != RLResult::Decoded) {
        out.status = PictureStatus::TooLarge;
        out.picture = PlaceholderWith(TooLargeLine(path, h.width, h.height));
        return out;
    }
    out.status = PictureStatus::Decoded;
    auto d = HeldPicture(rl.size, rl.held, std::move(rl.pixels));
    if (!rl.size.isEmpty() && rl.rowsHeld < rl.size.height())
        d->info = CutShortLine(path, rl.rowsHeld, rl.size);
    Keep(*d, path);
    out.picture = std::move(d);
    return out;
}

std::uint64_t PictureDecodes()
{
    return gDecodes.load();
}

void LoadSkinImage(const std::string& path, DrawingSurface& pctTmp, RenderSink& sink,
    PictureCache* cache, const FileStamp* stamp)
{
    pctTmp.Clear();
    if (path.empty()) {
        pctTmp.SetPicture(PlaceholderPicture(), PlaceholderPicture());
        return;
    }
    FileStamp known;
    bool haveStamp = false;
    if (cache) {
        if (stamp) {
            known = *stamp;
            haveStamp = true;
        } else {
            haveStamp = ProbeFile(path, &known);
        }
    }
    std::shared_ptr<const DecodedPicture> picture;
    if (cache && haveStamp)
        picture = cache->FindPicture(path, known);
    if (!picture) {
        const SkinPicture decoded = DecodeSkinPicture(path);
        picture = decoded.picture;
        if (cache && haveStamp && decoded.status != PictureStatus::Unreadable)
            cache->StorePicture(path, known, picture);
    }
    pctTmp.SetPicture(*picture);
    if (!picture->info.empty())
        sink.AppendInfo(picture->info);
}
