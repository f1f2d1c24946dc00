#pragma once
// Selecting in the preview and moving with the frame of handles: the hit test of a press, Ctrl
// or Shift with a click adding or taking away an element, a rubber band drawn from an empty spot,
// the pointer position in the status bar, the frame placed on the current element after each
// drawing and the marks of the others, the drag that the preview follows live and that changes
// the document once, at the release, for every selected element, the resize of one element with
// a w or h by the outer handles, and the arrow keys' nudges.

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

#include "document/clsElement.h"

class EditorDocument;
class MovableShape;
class PreviewController;
class PreviewWidget;
class QKeyEvent;
class QMouseEvent;
class QRubberBand;
class SelectionMarks;

class SelectionTool : public QObject {
    Q_OBJECT
public:
    SelectionTool(EditorDocument& document, PreviewController& controller, PreviewWidget& preview,
        MovableShape& tool, QObject* parent = nullptr);
    ~SelectionTool() override;

    // While locked, the frame stays hidden: elements can be selected, not dragged.
    bool LockMove() const { return mLockMove; }
    void SetLockMove(bool locked);

    // Frames the current element where it was drawn last and marks the other selected ones;
    // hides the frame when there is none.
    void PositionMovingTool();
    // Every element of the layer shown (Ctrl+A).
    void SelectAll();

    SelectionMarks& Marks() { return *mMarks; }

    // Drags and nudges snap to the edges and centres of the other elements and of the
    // background, within 5 screen pixels (Alt held: not); a grid, when shown, snaps too.
    void SetSnapping(bool on) { mSnapping = on; }
    bool Snapping() const { return mSnapping; }
    void SetGrid(int step, bool shown);

Q_SIGNALS:
    // The first panel of the status bar: the pointer in template pixels.
    void PointerPositionText(const QString& text);
    // While moving: how far the moving elements are from their nearest neighbours ("" after).
    void DistancesText(const QString& text);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool PreviewPress(QMouseEvent* event);
    void PreviewMove(QMouseEvent* event);
    void PreviewRelease(QMouseEvent* event);
    // A click at a preview pixel: selects what lies there; with Ctrl or Shift adds it to the
    // selection or takes it away.
    void Click(QPoint pixel, Qt::KeyboardModifiers modifiers);
    // The element of the layer under a preview pixel, or null.
    clsElement* HitTest(const clsElement& layer, int px, int py) const;
    clsElement* HitAt(QPoint pixel) const;
    // The layers whose elements a click can select: the layer shown, or a state's layers.
    std::vector<ElementPtr> ShownLayers() const;
    // The elements of the layer shown whose drawn rectangle the band touches (or, with contain,
    // holds whole).
    void SelectInBand(const QRect& band, bool contain);
    // The selected elements, which move together.
    std::vector<ElementPtr> Moving() const;
    // An arrow key on the preview moves the selection by a template pixel (Shift: ten).
    bool Nudge(QKeyEvent* event);
    QPoint TemplateOffset(QPoint widgetOffset) const;
    void ScrollIntoView(const QRect& widgetRect);
    void StartMove();
    // Where the frame goes during a drag, snapped.
    QPointF SnapDrag(QPointF proposed, Qt::KeyboardModifiers keys);
    // What the moving elements snap to and their box, as they stand now.
    void PrepareSnap(const std::vector<ElementPtr>& moving);
    void ShowDistances(const QRect& box);
    void EndSnap();
    void Change(int left, int top, int width, int height, int offsetX, int offsetY);
    // Which sizes the handles of the framed element change (those it has a w or h for, when it
    // is selected alone), and the tool tips of those that only move it, saying why.
    void SetUpHandles(const clsElement& element, std::size_t selected);
    // Where the frame goes while a handle resizes the element: the moving edges snapped, the box
    // kept at 1 x 1 at least and, with Shift, to its proportions; the preview follows.
    QRectF ResizeDrag(
        int handle, const QRectF& start, const QRectF& proposed, Qt::KeyboardModifiers keys);
    // The release of a resize: one step with the values the drag changed.
    void EndResize();

    EditorDocument& mDocument;
    PreviewController& mController;
    PreviewWidget& mPreview;
    MovableShape& mTool;
    SelectionMarks* mMarks = nullptr; // a child of the preview
    QRubberBand* mBand = nullptr;
    bool mLockMove = false;
    bool mDragging = false;
    QPoint mDragStart;
    // Each moving element's XProperty, YProperty when the drag began.
    std::vector<std::pair<ElementPtr, QPoint>> mDragBase;
    bool mSnapping = true;
    int mGridStep = 0; // when the grid is shown
    struct SnapState;
    std::unique_ptr<SnapState> mSnap;
    bool mResizesWidth = false;
    bool mResizesHeight = false;
    struct ResizeState;
    std::unique_ptr<ResizeState> mResize; // from the press on a frame that resizes
    // A press on an empty spot that may become a rubber band (preview pixels of the widget).
    bool mBandPressed = false;
    bool mBanding = false;
    QPoint mBandFrom;
};
