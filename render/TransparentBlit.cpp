#include "TransparentBlit.h"

#include <QRegion>

#include <algorithm>

namespace {

// A copy from a picture that holds pixels in a part only: the part where it meets the rectangle,
// and, when the pixels beyond the part are not transparent (an inverted picture's are not), that
// colour around it. Nothing of the picture is made at its whole size.
void CopyShownPicture(
    DrawingSurface& destination, const SurfacePicture& picture, const QRect& from, QPoint to)
{
    const QRect held = picture.held & from;
    const QPoint shift = to - from.topLeft();
    if (picture.beyond != ToQRgb(kMagentaColor)) {
        for (const QRect& around : QRegion(from).subtracted(QRegion(held))) {
            QImage fill(around.size(), QImage::Format_RGB32);
            fill.fill(picture.beyond);
            SetSurfaceResolution(fill);
            destination.DrawPicture(fill, fill.rect(), around.topLeft() + shift);
        }
    }
    if (held.isEmpty())
        return;
    if (picture.reduction == 1) {
        destination.DrawPicture(picture.keyed, held.translated(-picture.held.topLeft()),
            held.topLeft() + shift, picture.runs.get());
        return;
    }
    const QImage part = picture.KeyedPart(held);
    destination.DrawPicture(part, part.rect(), held.topLeft() + shift);
}

} // namespace

void TransparentBlit(DrawingSurface& destination, std::int64_t destX, std::int64_t destY,
    std::int64_t width, std::int64_t height, const DrawingSurface& source, std::int64_t sourceX,
    std::int64_t sourceY, ColorValue transparent)
{
    if (width <= 0 || height <= 0)
        return;
    // Clip against the source, then against the destination, moving both corners together.
    std::int64_t sx0 = std::max<std::int64_t>(sourceX, 0);
    std::int64_t sy0 = std::max<std::int64_t>(sourceY, 0);
    std::int64_t sx1 = std::min<std::int64_t>(sourceX + width, source.Width());
    std::int64_t sy1 = std::min<std::int64_t>(sourceY + height, source.Height());
    std::int64_t dx0 = destX + (sx0 - sourceX);
    std::int64_t dy0 = destY + (sy0 - sourceY);
    if (dx0 < 0) {
        sx0 -= dx0;
        dx0 = 0;
    }
    if (dy0 < 0) {
        sy0 -= dy0;
        dy0 = 0;
    }
    sx1 = std::min<std::int64_t>(sx1, sx0 + (destination.Width() - dx0));
    sy1 = std::min<std::int64_t>(sy1, sy0 + (destination.Height() - dy0));
    if (sx0 >= sx1 || sy0 >= sy1)
        return;
    const int w = static_cast<int>(sx1 - sx0);
    const int h = static_cast<int>(sy1 - sy0);

    if (transparent == kMagentaColor) {
        const QRect from(static_cast<int>(sx0), static_cast<int>(sy0), w, h);
        const QPoint to(static_cast<int>(dx0), static_cast<int>(dy0));
        if (const SurfacePicture* shown = source.ShownPicture())
            CopyShownPicture(destination, *shown, from, to);
        else
            destination.DrawPicture(source.KeyedImage(), from, to, source.KeyedRuns());
        return;
    }
    const QImage& in = source.Image();
    QImage& out = destination.PixelsForWriting();
    const QRgb key = ToQRgb(transparent);
    for (int j = 0; j < h; ++j) {
        const QRgb* s
            = reinterpret_cast<const QRgb*>(in.constScanLine(static_cast<int>(sy0) + j)) + sx0;
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(dy0) + j)) + dx0;
        for (int i = 0; i < w; ++i)
            if ((s[i] | 0xFF000000u) != key)
                d[i] = s[i] | 0xFF000000u;
    }
}
