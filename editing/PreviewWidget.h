#pragma once
// The preview pctTemplate: shows the drawing surface the renderer composes the skin on, and
// reports the pointer in the surface's pixels.

#include "render/DrawingSurface.h"

#include <QWidget>

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    DrawingSurface& Surface() { return mSurface; }
    // Shows what was drawn on the surface, at the surface's size.
    void ShowSurface();

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    DrawingSurface mSurface;
};
