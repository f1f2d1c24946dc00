#include "PreviewWidget.h"

#include <QMouseEvent>
#include <QPainter>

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
    const QSize size(std::max(1, mSurface.Width()), std::max(1, mSurface.Height()));
    if (this->size() != size)
        setFixedSize(size);
    update();
}

void PreviewWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QImage& image = mSurface.Image();
    if (!image.isNull())
        p.drawImage(event->rect().topLeft(), image, event->rect());
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Q_EMIT MouseDown(event->button(), at.x(), at.y());
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Q_EMIT MouseMove(at.x(), at.y());
}
