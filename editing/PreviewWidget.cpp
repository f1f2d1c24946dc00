#include "PreviewWidget.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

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

// The exposed part of the picture below 100%: each widget pixel is the mean of the template
// pixels it covers, so a part painted alone, as scrolling paints it, matches the whole.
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
    const uchar* bits = pixels.constBits();
    const qsizetype stride = pixels.bytesPerLine();
    for (int y = 0; y < exposed.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(part.scanLine(y));
        const int top = rows[static_cast<std::size_t>(y)];
        const int bottom = std::max(top + 1, rows[static_cast<std::size_t>(y) + 1]);
        for (int x = 0; x < exposed.width(); ++x) {
            const int left = columns[static_cast<std::size_t>(x)];
            const int right = std::max(left + 1, columns[static_cast<std::size_t>(x) + 1]);
            if (top >= pixels.height() || left >= pixels.width()) {
                out[x] = beside;
                continue;
            }
            unsigned red = 0, green = 0, blue = 0;
            for (int sy = top; sy < bottom; ++sy) {
                const auto* in = reinterpret_cast<const QRgb*>(bits + sy * stride);
                for (int sx = left; sx < right; ++sx) {
                    red += qRed(in[sx]);
                    green += qGreen(in[sx]);
                    blue += qBlue(in[sx]);
                }
            }
            // Divided by multiplying with 2^32 / n rounded up: exact for these sums, and a
            // division per channel is most of the time of a reduced paint.
            const auto n = static_cast<std::uint64_t>((bottom - top) * (right - left));
            const std::uint64_t inverse = (std::uint64_t { 1 } << 32) / n + 1;
            auto mean = [n, inverse](unsigned sum) {
                return static_cast<int>(((sum + n / 2) * inverse) >> 32);
            };
            out[x] = qRgb(mean(red), mean(green), mean(blue));
        }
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
        p.drawImage(exposed.topLeft(), Reduced(image, exposed, mZoomPercent, beside.rgb()));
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
