#pragma once
// What the preview shows over the drawing while elements are selected and moved: a frame around
// each selected element but the current one (which has the handles), the guides a drag snaps
// to, and the grid when it is shown. It lies over the whole preview and lets every click through.

#include <QColor>
#include <QLine>
#include <QList>
#include <QRect>
#include <QWidget>

class PreviewWidget;

class SelectionMarks : public QWidget {
    Q_OBJECT
public:
    explicit SelectionMarks(PreviewWidget& preview);

    // In template pixels; the preview's zoom is applied when painting.
    void SetFrames(QList<QRect> frames);
    const QList<QRect>& Frames() const { return mFrames; }
    // Lines across the preview, at a template x (vertical) or y (horizontal).
    void SetGuides(QList<int> verticals, QList<int> horizontals);
    const QList<int>& VerticalGuides() const { return mVerticals; }
    const QList<int>& HorizontalGuides() const { return mHorizontals; }
    // A grid of this step in template pixels (0: none).
    void SetGrid(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewWidget& mPreview;
    QList<QRect> mFrames;
    QList<int> mVerticals;
    QList<int> mHorizontals;
    int mGrid = 0;
};
