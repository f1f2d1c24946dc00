#pragma once
// The preview pctTemplate: shows the drawing surface the renderer composes the skin on, at a
// zoom, and reports the pointer in the surface's pixels whatever the zoom.

#include "render/DrawingSurface.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    DrawingSurface& Surface() { return mSurface; }
    // Shows what was drawn on the surface, at the surface's size times the zoom.
    void ShowSurface();

    // The steps of ZoomIn and ZoomOut, rising; above 100 only whole multiples of it, so that a
    // template pixel is always a square of whole widget pixels.
    static const QList<int>& ZoomLevels();
    int ZoomPercent() const { return mZoomPercent; }
    double Scale() const { return mZoomPercent / 100.0; }
    // Clamped to the levels' range; above 100 rounded to a whole multiple of 100. The anchor, a
    // point of this widget, keeps the surface pixel under it where it is on the screen when the
    // widget sits in a scroll area; without one the middle of the visible part stays.
    void SetZoomPercent(int percent, std::optional<QPoint> anchor = {});
    void ZoomIn(std::optional<QPoint> anchor = {});
    void ZoomOut(std::optional<QPoint> anchor = {});
    void ActualSize() { SetZoomPercent(100); }
    // The largest zoom, at most 100 and at least the smallest level, at which the whole surface
    // fits in the given size.
    int FitPercent(QSize available) const;

    // The first widget pixel showing a surface pixel; a rectangle maps by its edges.
    QPoint ToWidget(QPoint surfacePixel) const;
    QRect ToWidget(const QRect& surfaceRect) const;
    // The surface pixel a widget pixel shows (rounded down, also left of and above the origin).
    QPoint ToSurface(QPoint widgetPixel) const;

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void ZoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QAbstractScrollArea* ScrollArea() const;
    QSize ZoomedSize() const;

    DrawingSurface mSurface;
    int mZoomPercent = 100;
    // The visible part reduced below 100%, for the surface's pixels, zoom and part it was made
    // for: scrolling, zooming or drawing anew makes it again.
    struct ReducedPaint {
        QImage pixels;
        QRect rect; // in widget pixels
        qint64 cacheKey = 0;
        int percent = 0;
        QRgb beside = 0;
    };
    ReducedPaint mReduced;
    // Wheel turns smaller than a notch (fine-grained wheels and touch pads) add up to one.
    int mWheelRemainder = 0;
};
