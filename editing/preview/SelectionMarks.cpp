#include "SelectionMarks.h"

#include "editing/PreviewWidget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

SelectionMarks::SelectionMarks(PreviewWidget& preview)
    : QWidget(&preview)
    , mPreview(preview)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(preview.rect());
    preview.installEventFilter(this);
}

bool SelectionMarks::eventFilter(QObject* watched, QEvent* event)
{
    // The marks cover the preview whatever its zoom.
    if (watched == &mPreview && event->type() == QEvent::Resize)
        setGeometry(mPreview.rect());
    return QWidget::eventFilter(watched, event);
}

void SelectionMarks::SetFrames(QList<QRect> frames)
{
    if (frames == mFrames)
        return;
    mFrames = std::move(frames);
    update();
}

void SelectionMarks::SetGuides(QList<int> verticals, QList<int> horizontals)
{
    if (verticals == mVerticals && horizontals == mHorizontals)
        return;
    mVerticals = std::move(verticals);
    mHorizontals = std::move(horizontals);
    update();
}

void SelectionMarks::SetGrid(int step)
{
    if (step == mGrid)
        return;
    mGrid = step;
    update();
}

void SelectionMarks::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (mGrid > 0) {
        // Dots where grid lines cross: seen over any skin, and light.
        p.setPen(QColor(255, 255, 255, 110));
        const int w = mPreview.Surface().Width();
        const int h = mPreview.Surface().Height();
        for (int y = 0; y <= h; y += mGrid)
            for (int x = 0; x <= w; x += mGrid)
                p.drawPoint(mPreview.ToWidget(QPoint(x, y)));
    }
    // Each frame dark, dashed light over it, so that it shows on every colour. Hundreds of
    // frames are drawn at every step of a drag: only those the paint reaches, their edges as
    // filled one-pixel rectangles (what the painter fills fastest), the dashes from a pattern.
    static const QBrush dashes = [] {
        QImage pattern(4, 4, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pattern.setPixel(
                    x, y, ((x + y) & 2) ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 255));
        return QBrush(pattern);
    }();
    const QColor dark(0, 0, 0, 160);
    const QRect dirty = event->rect();
    for (const QRect& r : mFrames) {
        const QRect box = mPreview.ToWidget(r).adjusted(-1, -1, 0, 0);
        if (!box.adjusted(0, 0, 1, 1).intersects(dirty))
            continue;
        const int w = box.width() + 1;
        const int h = box.height() + 1;
        const QRect edges[4] = { QRect(box.left(), box.top(), w, 1),
            QRect(box.left(), box.top() + h - 1, w, 1), QRect(box.left(), box.top() + 1, 1, h - 2),
            QRect(box.left() + w - 1, box.top() + 1, 1, h - 2) };
        for (const QRect& edge : edges) {
            p.fillRect(edge, dark);
            p.fillRect(edge, dashes);
        }
    }
    p.setPen(QPen(QColor(255, 0, 200), 1));
    for (int x : mVerticals) {
        const int at = mPreview.ToWidget(QPoint(x, 0)).x();
        p.drawLine(at, 0, at, height());
    }
    for (int y : mHorizontals) {
        const int at = mPreview.ToWidget(QPoint(0, y)).y();
        p.drawLine(0, at, width(), at);
    }
}
