#include "DrawingSurface.h"

#include "text/Cp1252Text.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

constexpr int kDotsPerMeter96Dpi = 3780;
constexpr QRgb kMagentaPixel = 0xFFFF00FFu;

int ClampSide(int side)
{
    return std::clamp(side, 0, kMaxSurfaceSide);
}

// Splits at CR LF.
template <typename F> void ForEachLine(std::string_view text, F f)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace

std::shared_ptr<const OpaqueRuns> OpaqueRuns::Of(const QImage& keyed)
{
    if (keyed.format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    auto r = std::make_shared<OpaqueRuns>();
    const int width = keyed.width();
    const int height = keyed.height();
    r->rowStart.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        r->rowStart.push_back(static_cast<int>(r->runs.size()));
        const auto* line = reinterpret_cast<const QRgb*>(keyed.constScanLine(y));
        for (int x = 0; x < width;) {
            while (x < width && line[x] == 0) // keyed: transparent is all zero
                ++x;
            const int from = x;
            while (x < width && line[x] != 0)
                ++x;
            if (x > from)
                r->runs.emplace_back(from, x);
        }
    }
    r->rowStart.push_back(static_cast<int>(r->runs.size()));
    return r;
}

SurfacePicture SurfacePicture::Of(const QImage& image, const QImage& keyed)
{
    SurfacePicture p;
    p.size = image.size();
    p.held = image.rect();
    p.image = image;
    p.keyed = keyed.isNull() ? KeyedFromPicture(image) : keyed;
    p.runs = OpaqueRuns::Of(p.keyed);
    return p;
}

namespace {

// The pixels of a rectangle of the picture from its reduced part, which starts at `at`: each part
// pixel becomes a square of reduction x reduction pixels.
QImage Enlarged(const QImage& part, QPoint at, int reduction, const QRect& rect)
{
    QImage out(rect.size(), part.format());
    if (out.isNull())
        return out;
    std::vector<int> columns(static_cast<std::size_t>(rect.width()));
    for (int x = 0; x < rect.width(); ++x)
        columns[static_cast<std::size_t>(x)] = (rect.x() + x - at.x()) / reduction;
    for (int y = 0; y < rect.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(
            part.constScanLine((rect.y() + y - at.y()) / reduction));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < rect.width(); ++x)
            line[x] = in[columns[static_cast<std::size_t>(x)]];
    }
    SetSurfaceResolution(out);
    return out;
}

} // namespace

QImage SurfacePicture::Whole() const
{
    if (IsWhole())
        return image;
    QImage whole(size, QImage::Format_RGB32);
    if (whole.isNull())
        return whole;
    SetSurfaceResolution(whole);
    whole.fill(beyond);
    if (held.isEmpty())
        return whole;
    const QImage part = reduction == 1 ? image : Enlarged(image, held.topLeft(), reduction, held);
    for (int y = 0; y < held.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(whole.scanLine(held.y() + y)) + held.x(),
            part.constScanLine(y), static_cast<std::size_t>(held.width()) * 4);
    return whole;
}

QImage SurfacePicture::KeyedPart(const QRect& rect) const
{
    if (reduction == 1)
        return keyed.copy(rect.translated(-held.topLeft()));
    return Enlarged(keyed, held.topLeft(), reduction, rect);
}

ColorValue SurfacePicture::Pixel(int x, int y) const
{
    if (!held.contains(x, y))
        return FromQRgb(beyond);
    return FromQRgb(image.pixel((x - held.x()) / reduction, (y - held.y()) / reduction));
}

SurfacePicture SurfacePicture::ExclusiveOr(QRgb colour) const
{
    SurfacePicture out = *this;
    out.beyond = (beyond ^ colour) | 0xFF000000u;
    if (image.isNull())
        return out;
    QImage combined = image.copy();
    for (int y = 0; y < combined.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(combined.scanLine(y));
        for (int x = 0; x < combined.width(); ++x)
            line[x] = (line[x] ^ colour) | 0xFF000000u;
    }
    out.keyed = KeyedFromPicture(combined);
    out.runs = OpaqueRuns::Of(out.keyed);
    out.image = std::move(combined);
    return out;
}

SurfaceDrawing SurfaceDrawing::Picture(const QImage& picture, const QRect& from, const QPoint& to)
{
    SurfaceDrawing d;
    d.kind = kPicture;
    d.picture = picture;
    d.from = from;
    d.to = to;
    return d;
}

SurfaceDrawing SurfaceDrawing::Line(
    const QFont& font, const QColor& colour, const QPointF& baseline, const QString& text)
{
    SurfaceDrawing d;
    d.kind = kLine;
    d.font = font;
    d.colour = colour;
    d.baseline = baseline;
    d.text = text;
    return d;
}

SurfaceDrawing SurfaceDrawing::Fill(const QColor& colour)
{
    SurfaceDrawing d;
    d.kind = kFill;
    d.colour = colour;
    return d;
}

SurfaceDrawing SurfaceDrawing::Resize(const QSize& size, const QColor& colour)
{
    SurfaceDrawing d;
    d.kind = kResize;
    d.size = size;
    d.colour = colour;
    return d;
}

void PaintPicture(QPainter& painter, const SurfaceDrawing& picture)
{
    painter.setCompositionMode(picture.picture.format() == QImage::Format_RGB32
            ? QPainter::CompositionMode_Source
            : QPainter::CompositionMode_SourceOver);
    painter.drawImage(picture.to, picture.picture, picture.from);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PaintLine(QPainter& painter, const SurfaceDrawing& line)
{
    // Shaped here in full; the surface itself keeps the shaped lines. The pixels are the same.
    painter.setFont(line.font);
    painter.setPen(line.colour);
    painter.drawText(line.baseline, line.text);
}

QImage DeferredDrawing::Draw() const
{
    QImage image = start;
    std::optional<QPainter> painter;
    auto fresh = [&](const QSize& size, const QColor& colour) {
        painter.reset();
        QImage made(size, QImage::Format_RGB32);
        SetSurfaceResolution(made);
        made.fill(colour.rgb());
        return made;
    };
    for (const SurfaceDrawing& d : drawings) {
        switch (d.kind) {
        case SurfaceDrawing::kResize: {
            QImage resized = fresh(d.size, d.colour);
            const int w = std::min(image.width(), resized.width());
            const int h = std::min(image.height(), resized.height());
            for (int y = 0; y < h; ++y)
                std::memcpy(
                    resized.scanLine(y), image.constScanLine(y), static_cast<std::size_t>(w) * 4);
            image = std::move(resized);
            break;
        }
        case SurfaceDrawing::kFill:
            image = fresh(image.size(), d.colour);
            break;
        case SurfaceDrawing::kPicture:
            if (d.picture.format() == QImage::Format_RGB32 && d.to == QPoint(0, 0)
                && d.from == d.picture.rect() && d.picture.size() == image.size()) {
                painter.reset();
                image = d.picture; // covers everything: shared until drawn on
                break;
            }
            if (!painter)
                painter.emplace(&image);
            PaintPicture(*painter, d);
            break;
        case SurfaceDrawing::kLine:
            if (!painter)
                painter.emplace(&image);
            PaintLine(*painter, d);
            break;
        }
    }
    painter.reset();
    return image;
}

void SetSurfaceResolution(QImage& image)
{
    if (image.isNull())
        return;
    if (image.dotsPerMeterX() != kDotsPerMeter96Dpi)
        image.setDotsPerMeterX(kDotsPerMeter96Dpi);
    if (image.dotsPerMeterY() != kDotsPerMeter96Dpi)
        image.setDotsPerMeterY(kDotsPerMeter96Dpi);
}

QImage KeyedFromPicture(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    const int w = picture.width();
    const int h = picture.height();
    bool anyMagenta = false;
    for (int y = 0; y < h && !anyMagenta; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if ((line[x] | 0xFF000000u) == kMagentaPixel) {
                anyMagenta = true;
                break;
            }
    }
    if (!anyMagenta)
        return picture;
    QImage keyed(w, h, QImage::Format_ARGB32_Premultiplied);
    if (keyed.isNull())
        return QImage();
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x] | 0xFF000000u;
            out[x] = p == kMagentaPixel ? 0u : p;
        }
    }
    SetSurfaceResolution(keyed);
    return keyed;
}

DrawingSurface::DrawingSurface(int width, int height, bool autoSize)
    : mAutoSize(autoSize)
{
    NewImage(ClampSide(width), ClampSide(height));
}

DrawingSurface::~DrawingSurface()
{
    EndPainting();
}

void DrawingSurface::EndPainting() const
{
    if (mPainter) {
        mPainter->end();
        mPainter.reset();
    }
}

void DrawingSurface::NewImage(int width, int height)
{
    EndPainting();
    mShown.reset();
    mWidth = width;
    mHeight = height;
    mImage = QImage(width, height, QImage::Format_RGB32);
    if (mImage.isNull() && width > 0 && height > 0) {
        mWidth = mHeight = 0; // the system refused the memory: an empty surface draws nothing
        mImage = QImage();
    }
    SetSurfaceResolution(mImage);
    mImage.fill(ToQRgb(mBackColor));
    Touch();
}

void DrawingSurface::Note(SurfaceDrawing drawing)
{
    if (drawingLog)
        drawingLog->push_back(drawing);
    if (mDeferred)
        mDeferred->drawings.push_back(std::move(drawing));
}

void DrawingSurface::DeferDrawing()
{
    DrawNoted();
    EndPainting();
    mDeferred.emplace();
    mDeferred->start = mImage;
}

DeferredDrawing DrawingSurface::TakeDrawing()
{
    MakeShownPixels();
    if (!mDeferred)
        return DeferredDrawing { mImage, {} };
    DeferredDrawing taken = std::move(*mDeferred);
    mDeferred.reset();
    return taken;
}

void DrawingSurface::MakeShownPixels() const
{
    if (!mShown)
        return;
    mImage = mShown->Whole();
    mShown.reset();
    mKeyedValid = false;
}

const SurfacePicture* DrawingSurface::ShownPicture() const
{
    return mShown ? &*mShown : nullptr;
}

bool DrawingSurface::IsOpaque() const
{
    if (mShown)
        return mShown->beyond != kMagentaPixel && mShown->keyed.format() == QImage::Format_RGB32;
    return KeyedImage().format() == QImage::Format_RGB32;
}

void DrawingSurface::DrawNoted() const
{
    MakeShownPixels();
    if (!mDeferred)
        return;
    const DeferredDrawing noted = std::move(*mDeferred);
    mDeferred.reset();
    mImage = noted.Draw();
    mKeyedValid = false;
}

void DrawingSurface::SetSize(int width, int height)
{
    width = ClampSide(width);
    height = ClampSide(height);
    if (width == mWidth && height == mHeight)
        return;
    Note(SurfaceDrawing::Resize(QSize(width, height), QColor::fromRgb(ToQRgb(mBackColor))));
    if (mDeferred) {
        mWidth = width;
        mHeight = height;
        return;
    }
    EndPainting();
    MakeShownPixels();
    const QImage old = mImage;
    NewImage(width, height);
    if (!old.isNull() && !mImage.isNull()) {
        const int w = std::min(old.width(), mWidth);
        const int h = std::min(old.height(), mHeight);
        for (int y = 0; y < h; ++y)
            std::memcpy(mImage.scanLine(y), old.constScanLine(y), static_cast<std::size_t>(w) * 4);
    }
}

void DrawingSurface::SetPicture(const SurfacePicture& picture)
{
    if (picture.IsWhole()) {
        SetWholePicture(picture.image, picture.keyed, picture.runs);
        return;
    }
    EndPainting();
    mPicture = QImage();
    mPictureKeyed = QImage();
    mPictureRuns.reset();
    mPartPicture = picture;
    if (mAutoSize
        && (mWidth != ClampSide(picture.size.width())
            || mHeight != ClampSide(picture.size.height()))) {
        mWidth = ClampSide(picture.size.width());
        mHeight = ClampSide(picture.size.height());
        mImage = QImage();
    }
    Clear();
}

void DrawingSurface::SetPicture(const QImage& picture, const QImage& keyed)
{
    SetWholePicture(picture, keyed, nullptr);
}

void DrawingSurface::SetWholePicture(
    const QImage& picture, const QImage& keyed, std::shared_ptr<const OpaqueRuns> runs)
{
    EndPainting();
    mPartPicture.reset();
    mPictureRuns = keyed.isNull() ? nullptr : std::move(runs);
    mPicture = picture.format() == QImage::Format_RGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    SetSurfaceResolution(mPicture);
    mPictureKeyed = keyed;
    if (mAutoSize
        && (mWidth != ClampSide(mPicture.width()) || mHeight != ClampSide(mPicture.height()))) {
        // Clear() shares the picture's pixels when it covers the surface; no buffer of our own.
        mWidth = ClampSide(mPicture.width());
        mHeight = ClampSide(mPicture.height());
        mImage = QImage();
    }
    Clear();
}

void DrawingSurface::RemovePicture()
{
    EndPainting();
    mPartPicture.reset();
    mPicture = QImage();
    mPictureKeyed = QImage();
    mPictureRuns.reset();
    Clear();
}

void DrawingSurface::Clear()
{
    EndPainting();
    mShown.reset();
    CurrentX = 0;
    CurrentY = 0;
    if (mPartPicture) {
        if (!drawingLog && !mDeferred && mPartPicture->size == QSize(mWidth, mHeight)) {
            // Shown without making its pixels: copies take what the part holds.
            mShown = mPartPicture;
            mImage = QImage();
            Touch();
            return;
        }
        // Drawn the ordinary way: the picture's pixels, made once.
        mPicture = mPartPicture->Whole();
        mPictureKeyed = KeyedFromPicture(mPicture);
        mPictureRuns.reset();
        mPartPicture.reset();
    }
    if (drawingLog || mDeferred) {
        Note(SurfaceDrawing::Fill(QColor::fromRgb(ToQRgb(mBackColor))));
        if (!mPicture.isNull())
            Note(SurfaceDrawing::Picture(mPicture,
                QRect(
                    0, 0, std::min(mPicture.width(), mWidth), std::min(mPicture.height(), mHeight)),
                QPoint(0, 0)));
        if (mDeferred)
            return;
    }
    if (!mPicture.isNull() && mPicture.width() == mWidth && mPicture.height() == mHeight) {
        // The picture covers everything: share its pixels until something is drawn.
        mImage = mPicture;
        mKeyed = mPictureKeyed;
        mKeyedRuns = mPictureRuns;
        mKeyedValid = !mPictureKeyed.isNull();
        return;
    }
    if (mImage.isNull() || !mImage.isDetached() || mImage.width() != mWidth
        || mImage.height() != mHeight)
        NewImage(mWidth, mHeight);
    else
        mImage.fill(ToQRgb(mBackColor));
    Touch();
    if (!mPicture.isNull()) {
        const int w = std::min(mPicture.width(), mWidth);
        const int h = std::min(mPicture.height(), mHeight);
        for (int y = 0; y < h; ++y)
            std::memcpy(
                mImage.scanLine(y), mPicture.constScanLine(y), static_cast<std::size_t>(w) * 4);
    }
}

void DrawingSurface::ShowPixels(const QImage& pixels)
{
    EndPainting();
    mShown.reset();
    ClearTextPosition();
    Note(SurfaceDrawing::Picture(pixels, pixels.rect(), QPoint(0, 0)));
    if (mDeferred)
        return;
    Touch();
    const bool putBack = !mAllDrawnOn && mShownKey == pixels.cacheKey()
        && mImage.cacheKey() == mDrawnOnKey && mImage.size() == pixels.size()
        && mImage.format() == pixels.format() && mImage.isDetached();
    if (putBack) {
        // The same pixels again (the next redraw's background): only what was drawn over them.
        uchar* bits = mImage.bits();
        const qsizetype stride = mImage.bytesPerLine();
        for (const QRect& r : mDrawnOn)
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(bits + y * stride + r.x() * 4, pixels.constScanLine(y) + r.x() * 4,
                    static_cast<std::size_t>(r.width()) * 4);
        ++mShowsPutBack;
    } else {
        mImage = pixels;
        mShownKey = pixels.cacheKey();
        mShowsPutBack = 0;
    }
    mDrawnOn.clear();
    mAllDrawnOn = false;
    mDrawnOnKey = mImage.cacheKey();
}

void DrawingSurface::DrawnOn(const QRect& place)
{
    mDrawnOnKey = mImage.cacheKey();
    const QRect r = place & QRect(0, 0, mWidth, mHeight);
    if (r.isEmpty() || mAllDrawnOn)
        return;
    // Texts and icons lie on the button drawn just before them: a place inside one of the last
    // few is put back with it.
    const std::size_t n = mDrawnOn.size();
    for (std::size_t i = n > 4 ? n - 4 : 0; i < n; ++i)
        if (mDrawnOn[i].contains(r))
            return;
    if (n > 0 && r.contains(mDrawnOn.back())) {
        mDrawnOn.back() = r;
        return;
    }
    // Past some hundred places putting everything back costs no more.
    if (n >= 256) {
        mAllDrawnOn = true;
        return;
    }
    mDrawnOn.push_back(r);
}

void DrawingSurface::DrawPicture(
    const QImage& picture, const QRect& from, const QPoint& to, const OpaqueRuns* runs)
{
    const SurfaceDrawing d = SurfaceDrawing::Picture(picture, from, to);
    if (drawingLog)
        drawingLog->push_back(d);
    if (mDeferred) {
        mDeferred->drawings.push_back(d);
        return;
    }
    DrawNoted();
    if (!runs || picture.format() != QImage::Format_ARGB32_Premultiplied
        || mImage.format() != QImage::Format_RGB32) {
        PaintPicture(OpenPainter(), d);
        DrawnOn(QRect(to, from.size()));
        return;
    }
    // Opaque runs copied as blocks, what a blend of pixels that are either opaque or transparent
    // gives. Written under the painter when one is open: it draws into these very pixels.
    if (!mPainter)
        mImage.detach();
    Touch();
    uchar* bits = const_cast<uchar*>(mImage.constBits());
    const qsizetype stride = mImage.bytesPerLine();
    const QRect target = QRect(to, from.size()) & QRect(0, 0, mWidth, mHeight)
        & QRect(to - from.topLeft(), picture.size());
    const QPoint shift = to - from.topLeft();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const int sy = y - shift.y();
        const uchar* in = picture.constScanLine(sy);
        uchar* out = bits + y * stride;
        const auto begin = runs->runs.begin() + runs->rowStart[static_cast<std::size_t>(sy)];
        const auto end = runs->runs.begin() + runs->rowStart[static_cast<std::size_t>(sy) + 1];
        for (auto run = begin; run != end; ++run) {
            const int x0 = std::max(run->first + shift.x(), target.left());
            const int x1 = std::min(run->second + shift.x(), target.right() + 1);
            if (x0 < x1)
                std::memcpy(
                    out + x0 * 4, in + (x0 - shift.x()) * 4, static_cast<std::size_t>(x1 - x0) * 4);
        }
    }
    DrawnOn(target);
}

void DrawingSurface::ResetTextStyle()
{
    SetFontName("Verdana");
    SetFontBold(false);
    SetFontSize(8);
    mForeColor = kBlackColor;
}

QImage& DrawingSurface::PixelsForWriting()
{
    mAllDrawnOn = true; // written anywhere
    return WritablePixels();
}

QImage& DrawingSurface::WritablePixels()
{
    DrawNoted();
    EndPainting();
    Touch();
    mImage.detach();
    return mImage;
}

void DrawingSurface::FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
    ColorValue color, bool exclusiveOr)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max<std::int64_t>(x1, 0);
    y1 = std::max<std::int64_t>(y1, 0);
    x2 = std::min<std::int64_t>(x2, mWidth - 1);
    y2 = std::min<std::int64_t>(y2, mHeight - 1);
    if (x1 > x2 || y1 > y2)
        return;
    const QRgb value = ToQRgb(color);
    if (mShown && exclusiveOr && x1 == 0 && y1 == 0 && x2 == mWidth - 1 && y2 == mHeight - 1) {
        // The whole of a shown picture: combine what it holds, and the colour beyond it.
        *mShown = mShown->ExclusiveOr(value);
        return;
    }
    QImage& image = WritablePixels();
    for (std::int64_t y = y1; y <= y2; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        if (exclusiveOr)
            for (std::int64_t x = x1; x <= x2; ++x)
                line[x] = (line[x] ^ value) | 0xFF000000u;
        else
            std::fill(line + x1, line + x2 + 1, value);
    }
    DrawnOn(QRect(QPoint(static_cast<int>(x1), static_cast<int>(y1)),
        QPoint(static_cast<int>(x2), static_cast<int>(y2))));
}

void DrawingSurface::SetPixel(std::int64_t x, std::int64_t y, ColorValue color)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    QImage& image = WritablePixels();
    reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)))[x] = ToQRgb(color);
    DrawnOn(QRect(static_cast<int>(x), static_cast<int>(y), 1, 1));
}

ColorValue DrawingSurface::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return kBlackColor;
    if (mShown && !mDeferred)
        return mShown->Pixel(x, y);
    DrawNoted();
    return FromQRgb(reinterpret_cast<const QRgb*>(mImage.constScanLine(y))[x]);
}

void DrawingSurface::SetFontName(std::string_view name)
{
    // No font is called "": the toolkit would answer with its default face.
    if (name.empty() || name == mFontName)
        return;
    mFontName.assign(name);
    FontChanged();
}

void DrawingSurface::SetFontBold(bool bold)
{
    if (bold == mFontBold)
        return;
    mFontBold = bold;
    FontChanged();
}

void DrawingSurface::SetFontSize(std::int64_t points)
{
    const int size = static_cast<int>(std::clamp<std::int64_t>(points, 1, kMaxFontPoints));
    if (size == mFontSize)
        return;
    mFontSize = size;
    FontChanged();
}

struct DrawingSurface::FontData {
    FontData(const QFont& f, const QImage& d)
        : font(f)
        , metrics(f, &d)
        , device(d)
    {
    }
    // A line as glyphs placed from its baseline, shaped once: shaping is the dearest part of
    // printing, and every redraw prints the same lines. The painter draws these glyphs where
    // drawText would have drawn them.
    struct Shaped {
        QList<QGlyphRun> runs;
        double ascent = 0; // of the line laid out, above its glyph runs' baseline
        // Every pixel the glyphs may touch, from where the runs are drawn: their outlines and the
        // line's own box, with room for smoothing, hinting and emboldening.
        QRectF inked;
    };
    const Shaped& Shape(std::string_view line)
    {
        auto it = shaped.find(std::string(line));
        if (it != shaped.end())
            return it->second;
        if (shaped.size() > 4096)
            shaped.clear();
        QTextLayout layout(TextFromBytes(line), font, &device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        Shaped s;
        if (textLine.isValid()) {
            s.ascent = textLine.ascent();
            s.inked = textLine.naturalTextRect();
        }
        s.runs = layout.glyphRuns();
        for (const QGlyphRun& run : s.runs)
            s.inked |= run.boundingRect();
        const double margin = std::max(3.0, metrics.height() / 4);
        s.inked.adjust(-margin, -margin, margin, margin);
        return shaped.emplace(std::string(line), std::move(s)).first->second;
    }
    QFont font;
    QFontMetricsF metrics;
    const QImage& device;
    std::unordered_map<std::string, double> widths;
    std::unordered_map<std::string, Shaped> shaped;
};

void DrawingSurface::FontChanged()
{
    mFontData.reset();
}

DrawingSurface::FontData& DrawingSurface::CurrentFont()
{
    if (mFontData)
        return *mFontData;
    // Metrics depend on the resolution only, which every surface shares.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        SetSurfaceResolution(image);
        return image;
    }();
    static std::map<std::tuple<std::string, bool, int>, std::shared_ptr<FontData>> fonts;
    auto key = std::make_tuple(mFontName, mFontBold, mFontSize);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() > 256)
            fonts.clear(); // surfaces keep the fonts they use
        QFont font(TextFromBytes(mFontName));
        font.setBold(mFontBold);
        font.setPointSize(mFontSize);
        it = fonts.emplace(std::move(key), std::make_shared<FontData>(font, device)).first;
    }
    mFontData = it->second;
    return *mFontData;
}

double DrawingSurface::LineWidth(std::string_view line)
{
    FontData& f = CurrentFont();
    auto it = f.widths.find(std::string(line));
    if (it != f.widths.end())
        return it->second;
    if (f.widths.size() > 4096)
        f.widths.clear();
    const double width = f.metrics.horizontalAdvance(TextFromBytes(line));
    f.widths.emplace(std::string(line), width);
    return width;
}

const QFont& DrawingSurface::Font()
{
    return CurrentFont().font;
}

const QFontMetricsF& DrawingSurface::Metrics()
{
    return CurrentFont().metrics;
}

double DrawingSurface::TextWidth(std::string_view text)
{
    double widest = 0;
    ForEachLine(text, [&](std::string_view line) { widest = std::max(widest, LineWidth(line)); });
    return widest;
}

double DrawingSurface::TextHeight(std::string_view text)
{
    double total = 0;
    const double lineHeight = Metrics().height();
    ForEachLine(text, [&](std::string_view) { total += lineHeight; });
    return total;
}

QPainter& DrawingSurface::Painter()
{
    mAllDrawnOn = true; // drawn anywhere
    return OpenPainter();
}

QPainter& DrawingSurface::OpenPainter()
{
    DrawNoted();
    if (!mPainter) {
        mImage.detach();
        mPainter = std::make_unique<QPainter>(&mImage);
    }
    Touch();
    return *mPainter;
}

void DrawingSurface::Print(std::string_view line)
{
    const QFontMetricsF& m = Metrics();
    const double ascent = m.ascent();
    const double height = m.height();
    // Text far outside the surface is not drawn: the rasteriser's fixed-point coordinates would
    // overflow long before such positions.
    const bool visible = mWidth > 0 && mHeight > 0 && !line.empty() && CurrentX < mWidth
        && CurrentY < mHeight && CurrentY + height > 0 && CurrentX > -1e7 && CurrentY > -1e7;
    if (visible && CurrentX + LineWidth(line) > 0) {
        const QPointF baseline(CurrentX, CurrentY + ascent);
        if (drawingLog || mDeferred)
            Note(SurfaceDrawing::Line(
                Font(), QColor::fromRgb(ToQRgb(mForeColor)), baseline, TextFromBytes(line)));
        if (!mDeferred) {
            QPainter& p = OpenPainter();
            p.setPen(QColor::fromRgb(ToQRgb(mForeColor)));
            const FontData::Shaped& shaped = CurrentFont().Shape(line);
            const QPointF origin = baseline - QPointF(0, shaped.ascent);
            for (const QGlyphRun& run : shaped.runs)
                p.drawGlyphRun(origin, run);
            DrawnOn(shaped.inked.translated(origin).toAlignedRect());
        }
    }
    CurrentX = 0;
    CurrentY += height;
}

const QImage& DrawingSurface::Image() const
{
    DrawNoted();
    EndPainting();
    return mImage;
}

const QImage& DrawingSurface::KeyedImage() const
{
    DrawNoted();
    if (!mKeyedValid) {
        EndPainting();
        mKeyed = KeyedFromPicture(mImage);
        mKeyedRuns.reset();
        mKeyedValid = true;
    }
    return mKeyed;
}

const OpaqueRuns* DrawingSurface::KeyedRuns() const
{
    KeyedImage();
    return mKeyedRuns.get();
}
