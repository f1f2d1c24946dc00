#pragma once
// Selecting in the preview and moving with the frame of handles: the hit test of a press, the
// pointer position in the status bar, the frame placed on the current element, and the drag that
// the preview follows live and that changes the document once, at the release.

#include <QObject>
#include <QPoint>

#include <string>

class EditorSession;
class QKeyEvent;
class clsElement;

class SelectionTool : public QObject {
    Q_OBJECT
public:
    explicit SelectionTool(EditorSession& session);

    // Frames the current element and lists its properties; hides the frame when there is none.
    void PositionMovingTool();
    // Hides the frame and empties the selection, the grid and the information box. Without
    // redraw, the grid is painted when it is filled next (a click that draws goes on to that).
    void HideMovingTool(bool redrawGrid = true);

    void PreviewMouseDown(int x, int y);
    void PreviewMouseMove(int x, int y);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The element of the layer under a preview pixel, or null.
    clsElement* HitTest(const clsElement& layer, int px, int py) const;
    // An arrow key on the preview moves the selection by a template pixel (Shift: ten).
    bool Nudge(QKeyEvent* event);
    QPoint TemplateOffset(QPoint widgetOffset) const;
    void ScrollIntoView(const QRect& widgetRect);
    void StartMove();
    void Change(int left, int top, int width, int height, int offsetX, int offsetY);

    EditorSession& mSession;
    bool mDragging = false;
    QPoint mDragStart;
    QPoint mDragBase; // XProperty, YProperty when the drag began
};
