#include "SkinImage.h"

#include "RLBitmap.h"
#include "SkinFileLookup.h"
#include "document/TemplateReader.h"
#include "paths/PathFunctions.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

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

std::shared_ptr<const DecodedPicture> PlaceholderWith(std::string info)
{
    auto d = std::make_shared<DecodedPicture>();
    d->image = PlaceholderPicture();
    d->keyed = d->image;
    d->info = std::move(info);
    return d;
}

std::shared_ptr<const DecodedPicture> FromImage(QImage image)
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
    auto d = std::make_shared<DecodedPicture>();
    d->keyed = KeyedFromPicture(image);
    d->image = std::move(image);
    return d;
}

std::string TooLargeLine(const std::string& path, long long width, long long height)
{
    std::string line = "Picture too large to show (" + std::to_string(width) + " x "
        + std::to_string(height) + " pixels) in " + path;
    line += kInfoLineBreak;
    return line;
}

// Bitmaps and JPEG pictures through the toolkit, within the pixel limit.
SkinPicture DecodeWithToolkit(const std::string& path, const std::string& bytes, const char* format)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    // The header's size decides before any pixel memory is asked for.
    const QSize size = reader.size();
    SkinPicture out;
    if (size.isValid()) {
        out.declaredWidth = size.width();
        out.declaredHeight = size.height();
    }
    QImage image;
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels)
        out.status = PictureStatus::TooLarge;
    else if (!reader.read(&image) || image.isNull())
        out.status = PictureStatus::Placeholder;
    else if (static_cast<long long>(image.width()) * image.height() > kMaxPicturePixels) {
        out.status = PictureStatus::TooLarge; // the header did not tell
        out.declaredWidth = image.width();
        out.declaredHeight = image.height();
    } else
        out.status = PictureStatus::Decoded;
    if (out.status == PictureStatus::Decoded)
        out.picture = FromImage(std::move(image));
    else if (out.status == PictureStatus::TooLarge)
        out.picture = PlaceholderWith(TooLargeLine(path, out.declaredWidth, out.declaredHeight));
    else
        out.picture = PlaceholderWith(std::string());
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
    QImage image;
    if (DecodeRLBitmap(bytes, image) == RLResult::Decoded) {
        out.status = PictureStatus::Decoded;
        out.picture = FromImage(std::move(image));
    } else {
        out.status = PictureStatus::TooLarge;
        out.picture = PlaceholderWith(TooLargeLine(path, h.width, h.height));
    }
    return out;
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
    pctTmp.SetPicture(picture->image, picture->keyed);
    if (!picture->info.empty())
        sink.AppendInfo(picture->info);
}
