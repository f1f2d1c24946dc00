#include "Thumbnail.h"

#include "document/TemplateReader.h"
#include "paths/PathFunctions.h"
#include "render/DrawingSurface.h"
#include "render/ImageReference.h"
#include "render/SpriteDescriptor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

class NoSink : public RenderSink {
public:
    void AppendInfo(std::string_view) override { }
};

// The frames of a strip side by side in rows, one pixel of grey between them, so that each can
// be told apart from the transparent pixels of its neighbour.
QImage FrameSheet(const QImage& strip, int frameHeight, int frames)
{
    const int shown = std::min(frames, kMaxFramesShown);
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shown))));
    const int rows = (shown + columns - 1) / columns;
    const int w = strip.width();
    QImage sheet(
        columns * (w + 1) - 1, rows * (frameHeight + 1) - 1, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(96, 96, 96));
    QPainter p(&sheet);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < shown; ++i)
        p.drawImage(QPoint((i % columns) * (w + 1), (i / columns) * (frameHeight + 1)), strip,
            QRect(0, i * frameHeight, w, frameHeight));
    return sheet;
}

// The picture fitted into the thumbnail's square: a small one grown by a whole factor, pixel for
// pixel, so that its pixels stay what they are; a large one shrunk smoothly.
QImage Fitted(const QImage& keyed)
{
    const int w = keyed.width();
    const int h = keyed.height();
    if (w <= 0 || h <= 0)
        return QImage();
    if (w <= kThumbnailSide && h <= kThumbnailSide) {
        const int factor = std::max(1, std::min(kThumbnailSide / w, kThumbnailSide / h));
        return factor == 1 ? keyed : keyed.scaled(w * factor, h * factor);
    }
    return keyed.scaled(
        kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The keyed pixels of the whole picture; one held reduced stays reduced (by `reduction`), as a
// thumbnail needs no more.
QImage KeyedWhole(const SurfacePicture& picture, int& reduction)
{
    reduction = 1;
    if (picture.IsWhole())
        return picture.keyed;
    if (picture.reduction == 1)
        return KeyedFromPicture(picture.Whole());
    reduction = picture.reduction;
    const QSize size((picture.size.width() + reduction - 1) / reduction,
        (picture.size.height() + reduction - 1) / reduction);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter p(&whole);
    p.drawImage(picture.held.topLeft() / reduction, picture.keyed);
    return whole;
}

QImage OverCheckerboard(const QImage& picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = ((x / kCheckerSide + y / kCheckerSide) % 2) ? kCheckerDark : kCheckerLight;
    }
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

} // namespace

QString Thumbnail::Describe() const
{
    const QString times = QStringLiteral(" \u00d7 ");
    switch (status) {
    case PictureStatus::Decoded:
        break;
    case PictureStatus::NotAPicture:
        return QStringLiteral("not a picture");
    case PictureStatus::TooLarge:
        return QStringLiteral("too large: ") + QString::number(width) + times
            + QString::number(height);
    case PictureStatus::Unreadable:
        return QStringLiteral("unreadable");
    case PictureStatus::Placeholder:
        return sprite && bitmapPath.empty() ? QStringLiteral("picture not found")
                                            : QStringLiteral("cannot be decoded");
    }
    if (!sprite)
        return QString::number(width) + times + QString::number(height);
    return QString::number(width) + times + QString::number(frameHeight) + QStringLiteral(", ")
        + QString::number(frames)
        + (frames == 1 ? QStringLiteral(" frame") : QStringLiteral(" frames"));
}

std::string SpriteBitmap(
    const std::string& name, bool commonFirst, const ApplicationValues& values, FileStamp* stamp)
{
    std::int16_t phases = 1;
    std::int32_t stripe = 0;
    bool grabCenter = false;
    NoSink sink;
    return ParseImageReference(
        (commonFirst ? "$" : "") + name, phases, stripe, grabCenter, values, sink, nullptr, stamp);
}

Thumbnail MakeThumbnail(const std::string& path, const std::string& name, bool commonFirst,
    const ApplicationValues& values)
{
    Thumbnail t;
    t.sprite = GetFileExtension(name) == "spr";
    SkinPicture decoded;
    if (t.sprite) {
        // This file's own descriptor; its picture wherever the lookup finds it, as a draw would.
        std::string text;
        const SpriteDescriptor d
            = ReadFileBytes(path, text) ? ParseSpriteDescriptor(text) : SpriteDescriptor();
        t.bitmapPath = SpriteBitmap(name, commonFirst, values, &t.bitmapStamp);
        decoded = DecodeSkinPicture(t.bitmapPath);
        t.frameHeight = d.stripeHeight;
    } else {
        decoded = DecodeSkinPicture(path);
    }
    t.status = decoded.status;
    int reduction = 1;
    const QImage keyed = KeyedWhole(*decoded.picture, reduction);
    const QSize size = decoded.picture->size;
    t.width = decoded.status == PictureStatus::Decoded ? size.width() : decoded.declaredWidth;
    t.height = decoded.status == PictureStatus::Decoded ? size.height() : decoded.declaredHeight;
    QImage shown = keyed;
    if (t.sprite && decoded.status == PictureStatus::Decoded) {
        // A stripe height of none (or past the picture) makes the whole bitmap one frame.
        if (t.frameHeight <= 0 || t.frameHeight > t.height)
            t.frameHeight = t.height;
        t.frames = t.frameHeight > 0 ? t.height / t.frameHeight : 1;
        if (t.frames > 1)
            shown = FrameSheet(keyed, std::max(1, t.frameHeight / reduction), t.frames);
    }
    t.image = OverCheckerboard(Fitted(shown));
    return t;
}
