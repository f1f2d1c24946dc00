#pragma once
// Selecting in the preview and moving with the frame of handles: the hit test of a press, the
// pointer position in the status bar, the frame placed on the selected element after each
// drawing, the drag that the preview follows live and that changes the document once, at the
// release, and the arrow keys' nudges.

#include <QObject>
#include <QPoint>

#include <string>

class EditorDocument;
class MovableShape;
class PreviewController;
class PreviewWidget;
class QKeyEvent;
class QRect;
class clsElement;

class SelectionTool : public QObject {
    Q_OBJECT
public:
    SelectionTool(EditorDocument& document, PreviewController& controller, PreviewWidget& preview,
        MovableShape& tool, QObject* parent = nullptr);

    // While locked, the frame stays hidden: elements can be selected, not dragged.
    bool LockMove() const { return mLockMove; }
    void SetLockMove(bool locked);

    // Frames the selected element where it was drawn last; hides the frame when there is none.
    void PositionMovingTool();

Q_SIGNALS:
    // The first panel of the status bar: the pointer in template pixels.
    void PointerPositionText(const QString& text);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PreviewMouseDown(int x, int y);
    // The element of the layer under a preview pixel, or null.
    clsElement* HitTest(const clsElement& layer, int px, int py) const;
    // An arrow key on the preview moves the selection by a template pixel (Shift: ten).
    bool Nudge(QKeyEvent* event);
    QPoint TemplateOffset(QPoint widgetOffset) const;
    void ScrollIntoView(const QRect& widgetRect);
    void StartMove();
    void Change(int left, int top, int width, int height, int offsetX, int offsetY);

    EditorDocument& mDocument;
    PreviewController& mController;
    PreviewWidget& mPreview;
    MovableShape& mTool;
    bool mLockMove = false;
    bool mDragging = false;
    QPoint mDragStart;
    QPoint mDragBase; // XProperty, YProperty when the drag began
};
