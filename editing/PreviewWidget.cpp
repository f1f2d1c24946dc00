#include "PreviewWidget.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWheelNotch = 120;

// Division rounded towards minus infinity and plus infinity, for positive divisors: pointer
// positions left of or above the widget come with drags.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a / b + (a % b > 0 ? 1 : 0);
}

int Clamped(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int SurfaceCoordinate(int widget, int percent)
{
    return Clamped(FloorDiv(std::int64_t { widget } * 100, percent));
}

int WidgetCoordinate(int surface, int percent)
{
    return Clamped(CeilDiv(std::int64_t { surface } * percent, 100));
}

// Where, at the new zoom, the widget coordinate `at` of the old zoom must go for its surface
// pixel to stay under it: the same spot inside the pixel where it can, and in any case a widget
// pixel of that same surface pixel when the new zoom shows it at all.
int KeptCoordinate(int at, int oldPercent, int newPercent)
{
    const int pixel = SurfaceCoordinate(at, oldPercent);
    const double spot = (at + 0.5) * 100.0 / oldPercent;
    const long ideal = std::lround(spot * newPercent / 100.0 - 0.5);
    const int first = WidgetCoordinate(pixel, newPercent);
    const int last = std::max(first, WidgetCoordinate(pixel + 1, newPercent) - 1);
    return static_cast<int>(std::clamp<long>(ideal, first, last));
}

// The level `steps` levels above (below, when negative) a zoom that may lie between levels; the
// ends stop the walk.
int StepLevels(int percent, int steps)
{
    const QList<int>& levels = PreviewWidget::ZoomLevels();
    for (; steps > 0; --steps) {
        const auto next = std::upper_bound(levels.begin(), levels.end(), percent);
        percent = next == levels.end() ? levels.back() : *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::lower_bound(levels.begin(), levels.end(), percent);
        percent = next == levels.begin() ? levels.front() : *(next - 1);
    }
    return percent;
}

// Moves the contents by the scroll bar so that a widget coordinate now at `now` comes to `wanted`
// (both in the viewport); the bar's range has the last word.
void ScrollBy(QScrollBar* bar, int now, int wanted)
{
    bar->setValue(bar->value() + (now - wanted));
}

// Below 100% a widget pixel covers at most this many template pixels a side (4 at 25%).
constexpr int kMaxSpan = 4;

// The sums of `count` rows, column by column: each word holds one column's four channels as
// 16-bit sums (blue, green, red, alpha from the low end), which 4 x 4 pixels cannot overflow.
void SumRows(const QRgb* const* rows, int count, std::uint64_t* sums, int columns)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= columns; i += 4) {
        __m128i low = zero;
        __m128i high = zero;
        for (int r = 0; r < count; ++r) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + i));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(p, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(p, zero));
        }
        auto* out = reinterpret_cast<__m128i*>(sums + i);
        _mm_storeu_si128(out, low);
        _mm_storeu_si128(out + 1, high);
    }
#endif
    for (; i < columns; ++i) {
        std::uint64_t sum = 0;
        for (int r = 0; r < count; ++r) {
            const std::uint64_t p = rows[r][i];
            sum += (p & 0xFFu) | ((p & 0xFF00u) << 8) | ((p & 0xFF0000u) << 16)
                | ((p & 0xFF000000u) << 24);
        }
        sums[i] = sum;
    }
}

// The exposed part of the picture below 100%: each widget pixel is the mean of the template
// pixels it covers, so a part reduced alone, as scrolling paints it, matches the whole.
QImage Reduced(const QImage& pixels, const QRect& exposed, int percent, QRgb beside)
{
    auto spans = [percent](int from, int count, int limit) {
        std::vector<int> starts(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i <= count; ++i)
            starts[static_cast<std::size_t>(i)]
                = std::clamp(SurfaceCoordinate(from + i, percent), 0, limit);
        return starts;
    };
    const std::vector<int> columns = spans(exposed.x(), exposed.width(), pixels.width());
    const std::vector<int> rows = spans(exposed.y(), exposed.height(), pixels.height());
    QImage part(exposed.size(), QImage::Format_RGB32);
    // The widget columns over the picture, and the template columns each covers, counted from
    // the first of them.
    int shown = 0;
    while (shown < exposed.width() && columns[static_cast<std::size_t>(shown)] < pixels.width())
        ++shown;
    std::vector<int> left(static_cast<std::size_t>(shown));
    std::vector<int> span(static_cast<std::size_t>(shown));
    const int first = shown > 0 ? columns[0] : 0;
    for (int x = 0; x < shown; ++x) {
        const int from = columns[static_cast<std::size_t>(x)];
        left[static_cast<std::size_t>(x)] = from - first;
        span[static_cast<std::size_t>(x)]
            = std::clamp(columns[static_cast<std::size_t>(x) + 1] - from, 1, kMaxSpan);
    }
    const int used = shown > 0 ? left.back() + span.back() : 0;
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(used + kMaxSpan), 0);
    // The mean of n pixels: (sum + n / 2) * ceil(2^16 / n) / 2^16 in each 16-bit channel, exact
    // for sums of at most n times 255 where n is at most 16; one pixel is its own mean.
    constexpr int kMaxCount = kMaxSpan * kMaxSpan;
    std::uint64_t multiplier[kMaxCount + 1] = {};
    std::uint64_t half[kMaxCount + 1] = {};
    std::uint64_t alone[kMaxCount + 1] = {};
    for (int n = 1; n <= kMaxCount; ++n) {
        const std::uint64_t m = n == 1 ? 0 : (65536 + n - 1) / n;
        const std::uint64_t h = static_cast<std::uint64_t>(n / 2);
        multiplier[n] = m * 0x0001000100010001u;
        half[n] = h * 0x0001000100010001u;
        alone[n] = n == 1 ? ~std::uint64_t { 0 } : 0;
    }
    auto mean = [&](std::uint64_t sum, int n) {
        if (n == 1)
            return static_cast<QRgb>(
                0xFF000000u | (sum & 0xFF) | ((sum >> 8) & 0xFF00) | ((sum >> 16) & 0xFF0000));
        const std::uint64_t m = multiplier[n] & 0xFFFF;
        auto channel = [&](int shift) {
            return static_cast<QRgb>(((((sum >> shift) & 0xFFFF) + half[n]) * m >> 16) & 0xFF);
        };
        return 0xFF000000u | channel(0) | (channel(16) << 8) | (channel(32) << 16);
    };
    for (int y = 0; y < exposed.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(part.scanLine(y));
        const int top = rows[static_cast<std::size_t>(y)];
        if (top >= pixels.height() || shown == 0) {
            std::fill(out, out + exposed.width(), beside);
            continue;
        }
        const int height = std::clamp(rows[static_cast<std::size_t>(y) + 1] - top, 1, kMaxSpan);
        const QRgb* lines[kMaxSpan];
        for (int r = 0; r < height; ++r)
            lines[r] = reinterpret_cast<const QRgb*>(pixels.constScanLine(top + r)) + first;
        SumRows(lines, height, sums.data(), used);
        // A widget column's sum: up to four template columns, those beyond its span masked.
        auto column = [&](int x) {
            const std::uint64_t* s = sums.data() + left[static_cast<std::size_t>(x)];
            const int w = span[static_cast<std::size_t>(x)];
            return s[0] + (s[1] & (0 - std::uint64_t { w > 1 }))
                + (s[2] & (0 - std::uint64_t { w > 2 })) + (s[3] & (0 - std::uint64_t { w > 3 }));
        };
        int x = 0;
#if defined(__SSE2__)
        for (; x + 2 <= shown; x += 2) {
            const int na = height * span[static_cast<std::size_t>(x)];
            const int nb = height * span[static_cast<std::size_t>(x) + 1];
            auto pair = [](std::uint64_t a, std::uint64_t b) {
                return _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
            };
            const __m128i s = pair(column(x), column(x + 1));
            const __m128i m = _mm_mulhi_epu16(
                _mm_add_epi16(s, pair(half[na], half[nb])), pair(multiplier[na], multiplier[nb]));
            const __m128i means = _mm_add_epi16(m, _mm_and_si128(s, pair(alone[na], alone[nb])));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x),
                _mm_or_si128(
                    _mm_packus_epi16(means, means), _mm_set1_epi32(static_cast<int>(0xFF000000u))));
        }
#endif
        for (; x < shown; ++x)
            out[x] = mean(column(x), height * span[static_cast<std::size_t>(x)]);
        std::fill(out + shown, out + exposed.width(), beside);
    }
    return part;
}

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent)
    , mSurface(800, 480)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    ShowSurface();
}

void PreviewWidget::ShowSurface()
{
    mReduced = ReducedPaint(); // drawn anew
    const QSize size = ZoomedSize();
    if (this->size() != size)
        setFixedSize(size);
    update();
}

QSize PreviewWidget::ZoomedSize() const
{
    return QSize(WidgetCoordinate(std::max(1, mSurface.Width()), mZoomPercent),
        WidgetCoordinate(std::max(1, mSurface.Height()), mZoomPercent));
}

const QList<int>& PreviewWidget::ZoomLevels()
{
    static const QList<int> levels { 25, 33, 50, 67, 100, 200, 300, 400, 500, 600, 700, 800 };
    return levels;
}

void PreviewWidget::ZoomIn(std::optional<QPoint> anchor)
{
    SetZoomPercent(StepLevels(mZoomPercent, 1), anchor);
}

void PreviewWidget::ZoomOut(std::optional<QPoint> anchor)
{
    SetZoomPercent(StepLevels(mZoomPercent, -1), anchor);
}

void PreviewWidget::SetZoomPercent(int percent, std::optional<QPoint> anchor)
{
    const QList<int>& levels = ZoomLevels();
    percent = std::clamp(percent, levels.front(), levels.back());
    if (percent > 100)
        percent = (percent + 50) / 100 * 100;
    if (percent == mZoomPercent)
        return;

    // Without an anchor the middle of what is visible is kept, and brought to the middle of the
    // viewport as far as the scroll bars allow.
    QAbstractScrollArea* area = isVisible() ? ScrollArea() : nullptr;
    QPoint at;
    QPoint wantedInViewport;
    if (area) {
        QWidget* viewport = area->viewport();
        if (anchor) {
            at = *anchor;
            wantedInViewport = mapTo(viewport, at);
        } else {
            const QRect shown = rect() & QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size());
            at = shown.isEmpty() ? rect().center() : shown.center();
            wantedInViewport = viewport->rect().center();
        }
    }

    const int oldPercent = mZoomPercent;
    mZoomPercent = percent;
    ShowSurface();

    if (area) {
        const QPoint kept(KeptCoordinate(at.x(), oldPercent, percent),
            KeptCoordinate(at.y(), oldPercent, percent));
        const QPoint now = mapTo(area->viewport(), kept);
        ScrollBy(area->horizontalScrollBar(), now.x(), wantedInViewport.x());
        ScrollBy(area->verticalScrollBar(), now.y(), wantedInViewport.y());
    }
    Q_EMIT ZoomChanged(percent);
}

int PreviewWidget::FitPercent(QSize available) const
{
    const std::int64_t width = std::max(1, mSurface.Width());
    const std::int64_t height = std::max(1, mSurface.Height());
    const std::int64_t fit = std::min(
        { std::int64_t { 100 }, FloorDiv(std::int64_t { available.width() } * 100, width),
            FloorDiv(std::int64_t { available.height() } * 100, height) });
    return static_cast<int>(std::max<std::int64_t>(fit, ZoomLevels().front()));
}

QPoint PreviewWidget::ToWidget(QPoint surfacePixel) const
{
    return QPoint(WidgetCoordinate(surfacePixel.x(), mZoomPercent),
        WidgetCoordinate(surfacePixel.y(), mZoomPercent));
}

QRect PreviewWidget::ToWidget(const QRect& surfaceRect) const
{
    const QPoint topLeft = ToWidget(surfaceRect.topLeft());
    const QPoint end
        = ToWidget(surfaceRect.topLeft() + QPoint(surfaceRect.width(), surfaceRect.height()));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QPoint PreviewWidget::ToSurface(QPoint widgetPixel) const
{
    return QPoint(SurfaceCoordinate(widgetPixel.x(), mZoomPercent),
        SurfaceCoordinate(widgetPixel.y(), mZoomPercent));
}

QAbstractScrollArea* PreviewWidget::ScrollArea() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
            return area->viewport()->isAncestorOf(this) ? area : nullptr;
    return nullptr;
}

void PreviewWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    const QColor beside = palette().color(QPalette::Dark);
    p.fillRect(exposed, beside);
    const QImage& image = mSurface.Image();
    if (image.isNull())
        return;
    if (mZoomPercent == 100) {
        p.drawImage(exposed.topLeft(), image, exposed);
        return;
    }
    if (mZoomPercent < 100) {
        // Reduced once for what the view shows, and kept while nothing it depends on changes:
        // every other paint (a tool moving over it, the window exposed again) copies from it.
        const QRect inside = exposed & rect();
        const bool kept = mReduced.cacheKey == image.cacheKey() && mReduced.percent == mZoomPercent
            && mReduced.beside == beside.rgb() && mReduced.rect.contains(inside);
        if (!kept) {
            const QRect shown = (inside | visibleRegion().boundingRect()) & rect();
            mReduced.pixels = Reduced(image, shown, mZoomPercent, beside.rgb());
            mReduced.rect = shown;
            mReduced.cacheKey = image.cacheKey();
            mReduced.percent = mZoomPercent;
            mReduced.beside = beside.rgb();
        }
        p.drawImage(inside.topLeft(), mReduced.pixels, inside.translated(-mReduced.rect.topLeft()));
        return;
    }
    // Only the surface pixels behind the exposed part are scaled: at 800% the whole picture
    // would be 64 times the surface. Without smoothing each template pixel stays a sharp square,
    // so that a designer sees single pixels.
    const QRect source
        = QRect(ToSurface(exposed.topLeft()), ToSurface(exposed.bottomRight())) & image.rect();
    if (!source.isEmpty())
        p.drawImage(ToWidget(source), image, source);
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = ToSurface(event->position().toPoint());
    Q_EMIT MouseDown(event->button(), at.x(), at.y());
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = ToSurface(event->position().toPoint());
    Q_EMIT MouseMove(at.x(), at.y());
}

void PreviewWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ControlModifier) || delta == 0) {
        mWheelRemainder = 0;
        event->ignore(); // the scroll area scrolls
        return;
    }
    event->accept();
    if (mWheelRemainder != 0 && (delta > 0) != (mWheelRemainder > 0))
        mWheelRemainder = 0; // turned back
    mWheelRemainder += delta;
    const int notches = mWheelRemainder / kWheelNotch;
    if (notches == 0)
        return;
    mWheelRemainder -= notches * kWheelNotch;
    SetZoomPercent(StepLevels(mZoomPercent, notches), event->position().toPoint());
}
