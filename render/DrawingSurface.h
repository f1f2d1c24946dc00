#pragma once
// A raster surface as the drawing code relies on it: a background picture, a drawing layer above
// it that keeps what was drawn until cleared, a text position, a font, a fore colour, metrics of
// multi-line text, single pixels and filled rectangles in copy or exclusive-or mode. It serves the
// scratch surface pctTmp, the preview pctTemplate and the CLI's pictures. Pixels, origin top-left.

#include "Colors.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sizes asked of a surface beyond this are cut to it; surfaces are pictures of a skin's screen.
inline constexpr int kMaxSurfaceSide = 16384;
// The largest font size a surface draws, in points; larger sizes are read back as this one.
inline constexpr int kMaxFontPoints = 1024;

// The opaque pixels of a keyed picture as runs along each row: a copy of a picture with
// transparent corners is then a few block copies a row rather than a blend of every pixel.
struct OpaqueRuns {
    std::vector<int> rowStart; // the runs of row y are runs[rowStart[y]] to runs[rowStart[y + 1]]
    std::vector<std::pair<int, int>> runs; // from, to (not included)
    // Null for a picture without transparent pixels: it is copied as a block anyway.
    static std::shared_ptr<const OpaqueRuns> Of(const QImage& keyed);
};

// A picture that may hold pixels in one part of it only: its size, and the pixels of the part
// that holds any; every pixel outside the part is `beyond` (transparent magenta for a decoded
// picture). A picture too large to keep whole is kept reduced: each pixel of `image` then stands
// for a square of reduction x reduction pixels of the picture.
struct SurfacePicture {
    QSize size;
    QRect held; // the part, in the picture's pixels
    QImage image; // the part's pixels (RGB32), magenta where there is no pixel
    QImage keyed; // the same with magenta transparent: KeyedFromPicture (image)
    std::shared_ptr<const OpaqueRuns> runs; // of keyed
    int reduction = 1;
    QRgb beyond = 0xFFFF00FFu;

    // A picture held whole: the image is the picture.
    static SurfacePicture Of(const QImage& image, const QImage& keyed = QImage());
    bool IsWhole() const
    {
        return reduction == 1 && held == QRect(QPoint(), size) && image.size() == size;
    }
    // Every pixel of the picture (RGB32).
    QImage Whole() const;
    // The keyed pixels of a rectangle inside the held part, at the picture's size.
    QImage KeyedPart(const QRect& rect) const;
    ColorValue Pixel(int x, int y) const;
    // Each pixel combined by exclusive-or with the colour (white inverts).
    SurfacePicture ExclusiveOr(QRgb colour) const;
};

// One thing drawn onto a surface, noted so that it can be drawn again elsewhere.
struct SurfaceDrawing {
    enum Kind { kPicture, kLine, kFill, kResize };
    Kind kind = kPicture;
    QImage picture; // kPicture: opaque (RGB32), copied as it is, or keyed (magenta transparent)
    QRect from;
    QPoint to;
    QFont font; // kLine
    QColor colour; // kLine: the text's; kFill and kResize: the surface's back colour
    QPointF baseline;
    QString text;
    QSize size; // kResize

    static SurfaceDrawing Picture(const QImage& picture, const QRect& from, const QPoint& to);
    static SurfaceDrawing Line(
        const QFont& font, const QColor& colour, const QPointF& baseline, const QString& text);
    static SurfaceDrawing Fill(const QColor& colour);
    static SurfaceDrawing Resize(const QSize& size, const QColor& colour);
};

// What a surface was asked to draw from a starting picture on, to be drawn later on any thread:
// the painting of a picture can go to another core while the next is laid out.
struct DeferredDrawing {
    QImage start;
    std::vector<SurfaceDrawing> drawings;
    // The pixels the surface would hold had it drawn them.
    QImage Draw() const;
};

// How a surface copies a picture and prints a line, drawing or drawing again.
void PaintPicture(QPainter& painter, const SurfaceDrawing& picture);
void PaintLine(QPainter& painter, const SurfaceDrawing& line);

class DrawingSurface {
public:
    // autoSize: setting a picture also resizes the surface to it (the scratch surface does).
    explicit DrawingSurface(int width = 0, int height = 0, bool autoSize = false);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Drawable size; the surfaces have no border, so the outer size is the same.
    int ScaleWidth() const { return mWidth; }
    int ScaleHeight() const { return mHeight; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // The drawable area becomes exactly this size; what was drawn stays where it still fits.
    void SetSize(int width, int height);

    // The background picture, shown from the top-left corner. The keyed form (magenta made
    // transparent) may be given when it is already known. Drawings are cleared.
    void SetPicture(const QImage& picture, const QImage& keyed = QImage());
    // The same for a picture that may hold only a part, or be kept reduced: a surface of the
    // picture's size shows it without making its pixels until they are read or drawn on, so that
    // a picture declaring millions of pixels but holding few costs what it holds.
    void SetPicture(const SurfacePicture& picture);
    void RemovePicture();
    bool HasPicture() const { return !mPicture.isNull() || mPartPicture.has_value(); }
    // The background picture when it is held whole.
    const QImage& Picture() const { return mPicture; }
    // What the surface shows while nothing was drawn on a picture not held whole since it was
    // set (and, from the transparent copy, inverted): the fast source of copies. Null otherwise.
    const SurfacePicture* ShownPicture() const;
    // True when no pixel is transparent magenta.
    bool IsOpaque() const;

    // Drawings erased, background picture kept, text position back to (0, 0).
    void Clear();
    // Only the text position back to (0, 0): for a clear that is painted over entirely next.
    void ClearTextPosition()
    {
        CurrentX = 0;
        CurrentY = 0;
    }
    // Drawings erased and replaced by these pixels (RGB32, of the surface's size), shared until
    // the surface is drawn on; text position back to (0, 0). A background that covers the whole
    // surface is shown without a copy of its own, and shown again over what was drawn on it
    // since, only the places drawn on are put back.
    void ShowPixels(const QImage& pixels);
    // Font, bold flag, size and fore colour as a new surface has them.
    void ResetTextStyle();
    ColorValue BackColor() const { return mBackColor; }
    void SetBackColor(ColorValue color) { mBackColor = color; }

    // Filled rectangle from (x1, y1) to (x2, y2), both corners included; in exclusive-or mode each
    // pixel is combined with the colour (white inverts).
    void FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
        ColorValue color, bool exclusiveOr = false);
    void SetPixel(std::int64_t x, std::int64_t y, ColorValue color);
    ColorValue Pixel(int x, int y) const;

    // The font is asked for by name; where the machine lacks it, the toolkit's substitute draws.
    // An empty name is refused: the font stays as it was.
    void SetFontName(std::string_view name);
    const std::string& FontName() const { return mFontName; }
    void SetFontBold(bool bold);
    bool FontBold() const { return mFontBold; }
    // Whole points, read back as the size used: at least 1, at most kMaxFontPoints.
    void SetFontSize(std::int64_t points);
    int FontSize() const { return mFontSize; }
    ColorValue ForeColor() const { return mForeColor; }
    void SetForeColor(ColorValue color) { mForeColor = color; }

    double CurrentX = 0;
    double CurrentY = 0;

    // When set, everything drawn is also kept here, in order: the benchmarks draw the same with
    // plain painter calls to find the floor of a redraw.
    std::vector<SurfaceDrawing>* drawingLog = nullptr;

    // From now on what is drawn is only noted, until TakeDrawing hands it over; the surface's
    // pixels stay those it had. Reading them in between draws what was noted first.
    void DeferDrawing();
    DeferredDrawing TakeDrawing();

    // Copies a picture's rectangle to a place on the surface: an opaque picture as it is, a keyed
    // one where it is not transparent (its runs, when known, make that quicker).
    void DrawPicture(const QImage& picture, const QRect& from, const QPoint& to,
        const OpaqueRuns* runs = nullptr);

    // A string with line breaks (CR LF) measures as its widest line and the sum of its line
    // heights.
    double TextWidth(std::string_view text);
    double TextHeight(std::string_view text);
    // Draws one line at the text position in the fore colour, transparent background; the text
    // position then moves to the start of the next line.
    void Print(std::string_view line);

    // The pixels (RGB32), for reading and for saving.
    const QImage& Image() const;
    // The pixels with magenta transparent (ARGB32 premultiplied, or the pixels themselves when they
    // hold no magenta): the fast source of transparent copies.
    const QImage& KeyedImage() const;
    // Its opaque runs while it is the background picture's, known from when it was decoded.
    const OpaqueRuns* KeyedRuns() const;
    // A painter on the pixels, for copies onto this surface; valid until the next other call.
    QPainter& Painter();
    // Raw pixel access for copies; the caller writes only inside the surface.
    QImage& PixelsForWriting();
    // How many ShowPixels calls in a row put back only the places drawn on: tests see that the
    // shortcut is taken.
    int ShowsPutBack() const { return mShowsPutBack; }

private:
    void Note(SurfaceDrawing drawing);
    // Makes the pixels of a shown picture, then draws what was noted since DeferDrawing into the
    // pixels, and draws directly again: the pixels are then what they must be.
    void DrawNoted() const;
    void MakeShownPixels() const;
    void EndPainting() const;
    void Touch() { mKeyedValid = false; }
    QPainter& OpenPainter();
    QImage& WritablePixels();
    // Notes a place drawn on since the last ShowPixels, once the pixels are written.
    void DrawnOn(const QRect& place);
    const QFont& Font();
    const QFontMetricsF& Metrics();
    void NewImage(int width, int height);
    void SetWholePicture(
        const QImage& picture, const QImage& keyed, std::shared_ptr<const OpaqueRuns> runs);

    int mWidth = 0;
    int mHeight = 0;
    bool mAutoSize = false;
    // Drawn when first read while drawing is deferred.
    mutable QImage mImage;
    mutable std::optional<DeferredDrawing> mDeferred;
    QImage mPicture;
    QImage mPictureKeyed;
    std::shared_ptr<const OpaqueRuns> mPictureRuns;
    mutable std::shared_ptr<const OpaqueRuns> mKeyedRuns;
    std::optional<SurfacePicture> mPartPicture; // a background picture not held whole
    mutable std::optional<SurfacePicture> mShown; // the pixels, not made yet
    // The pixels ShowPixels showed last (their cache key: a key is never given twice) and the
    // places drawn on since, while the pixels are what they describe; a write anywhere makes
    // everything drawn on.
    qint64 mShownKey = 0;
    std::vector<QRect> mDrawnOn;
    qint64 mDrawnOnKey = 0;
    bool mAllDrawnOn = true;
    int mShowsPutBack = 0;
    mutable QImage mKeyed;
    mutable bool mKeyedValid = false;
    mutable std::unique_ptr<QPainter> mPainter;
    ColorValue mBackColor = kBlackColor;
    ColorValue mForeColor = kBlackColor;
    std::string mFontName = "Verdana";
    bool mFontBold = false;
    int mFontSize = 8;
    // The current font with its metrics and the widths measured in it, shared by every surface
    // of the program: every element sets its font again, and shaping text is the dearest part
    // of drawing it.
    struct FontData;
    std::shared_ptr<FontData> mFontData;
    FontData& CurrentFont();
    double LineWidth(std::string_view line);
    void FontChanged();
};

// The keyed form of an RGB32 picture: magenta transparent, every other pixel opaque; the picture
// itself when it holds no magenta.
QImage KeyedFromPicture(const QImage& picture);

// Pictures and surfaces carry 96 dots per inch, so that points become the same pixels everywhere.
void SetSurfaceResolution(QImage& image);
