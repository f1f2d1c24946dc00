#include "SelectionMarks.h"

#include "editing/PreviewWidget.h"

#include <QEvent>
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

void SelectionMarks::paintEvent(QPaintEvent*)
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
    // Each frame twice, dark under light, so that it shows on every colour.
    for (const QRect& r : mFrames) {
        const QRect box = mPreview.ToWidget(r).adjusted(-1, -1, 0, 0);
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.drawRect(box);
        p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
        p.drawRect(box);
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
