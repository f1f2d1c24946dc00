#pragma once

#include "controls/ContainerUnits.h"

#include <QCursor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

#include <array>
#include <optional>

class PropertyStore;
class QMouseEvent;
class MovableShapeHandle;

// A frame of nine drag handles that moves or resizes itself on its container, optionally
// carrying a referenced control inside the frame, and reports its new rectangle when a drag ends.
// With HandlesOutside the eight outer handles stand around the framed rectangle instead of on it,
// and the framed rectangle itself is the body by which the frame is moved.
class MovableShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QWidget* RefObject READ RefObject WRITE SetRefObject)
    Q_PROPERTY(bool LockWidthResize READ LockWidthResize WRITE SetLockWidthResize)
    Q_PROPERTY(bool LockHeightResize READ LockHeightResize WRITE SetLockHeightResize)
    Q_PROPERTY(int GridAlignSize READ GridAlignSize WRITE SetGridAlignSize)
    Q_PROPERTY(bool HandlesOutside READ HandlesOutside WRITE SetHandlesOutside)

public:
    static constexpr int HandleCount = 9;
    // Side of a handle square.
    static constexpr int HandleTwips = 135;

    // The container's units decide what Left, Top, Width, Height and the Change event mean.
    // Only the handles paint: what lies between them stays visible and, but for the body with
    // HandlesOutside, receives the pointer.
    explicit MovableShape(
        QWidget* container = nullptr, ScaleMode containerUnits = ScaleMode::Pixels);
    ~MovableShape() override;

    // Moves the control into another container, keeping its pixel geometry; it stays hidden only
    // when it was hidden on purpose.
    void SetContainer(QWidget* container, ScaleMode containerUnits = ScaleMode::Pixels);
    ScaleMode ContainerScaleMode() const { return mUnits.Mode(); }
    void SetContainerScaleMode(ScaleMode containerUnits) { mUnits.SetMode(containerUnits); }

    QWidget* RefObject() const { return mRefObject; }
    // Stores the control, brings this one to the front and frames the control at once.
    void SetRefObject(QWidget* refObject);
    bool LockWidthResize() const { return mLockWidthResize; }
    void SetLockWidthResize(bool value);
    bool LockHeightResize() const { return mLockHeightResize; }
    void SetLockHeightResize(bool value);
    // Snap step in twips for the pointer position; 0 or less: no snapping.
    int GridAlignSize() const { return mGridAlignSize; }
    void SetGridAlignSize(int value);
    // False: the handles lie on the control's own rectangle, which is what is framed. True: the
    // control is one handle larger on every side than what it frames, the centre handle is not
    // shown and a left press on the framed rectangle moves the control like the centre handle.
    // Changing it keeps the framed rectangle (with a RefObject, the control's own rectangle).
    bool HandlesOutside() const { return mHandlesOutside; }
    void SetHandlesOutside(bool value);

    // Position and size in the container's units. A negative width or height is refused
    // (returns false and changes nothing), and so is, with HandlesOutside, a negative frame.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double left);
    void SetTop(double top);
    bool SetWidth(double width);
    bool SetHeight(double height);
    void Move(double left, double top);
    bool Move(double left, double top, double width, double height);
    // The framed rectangle in the container's units: the control's own rectangle, or with
    // HandlesOutside that rectangle less one handle on every side. A negative size is refused.
    QRectF FrameRect() const;
    bool SetFrameRect(const QRectF& frame);

    // While the body or the centre handle is dragged: where the control goes, given where the
    // pointer would take it (its left and top in the container's units) and the keys held (now
    // or at the press). Unset,
    // it goes where the pointer takes it.
    using MoveSnap = std::function<QPointF(QPointF proposed, Qt::KeyboardModifiers keys)>;
    void SetMoveSnap(MoveSnap snap) { mMoveSnap = std::move(snap); }
    // While an outer handle is dragged along a size that is not locked: the framed rectangle to
    // show, given the one at the press and that rectangle with the handle's unlocked edges moved
    // by the pointer's whole way since the press (its width or height may be negative), in the
    // container's units. Unset, the handles change the control step by step.
    using ResizeSnap = std::function<QRectF(
        int handle, const QRectF& start, const QRectF& proposed, Qt::KeyboardModifiers keys)>;
    void SetResizeSnap(ResizeSnap snap) { mResizeSnap = std::move(snap); }

    // The handle with the given index (0 to 8), or null.
    QWidget* shpMove(int index) const;

    // The properties by name; RefObject is kept as the object name of a sibling control.
    void ReadProperties(const PropertyStore& store);
    void WriteProperties(PropertyStore& store) const;

Q_SIGNALS:
    // At a left press on a handle; on the body once the pointer has gone the drag distance.
    void StartMove();
    // Left, Top, Width and Height are the framed rectangle's.
    void Change(int Left, int Top, int Width, int Height, int OffsetX, int OffsetY);
    // A left press on the body released before the pointer went QApplication's drag distance:
    // no drag, so the host may look at what lies below. At the press, in the container's pixels,
    // with the keys held at the press.
    void BodyClick(QPoint containerPixel, Qt::KeyboardModifiers modifiers);
    // A property was written and should be persisted.
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // The surface between the handles lets the container take the pointer; over the framed
    // rectangle, the container shows the move pointer.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The body: reached only with HandlesOutside, where it belongs to the control's mask.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class MovableShapeHandle;

    void HandlePress(int index, QMouseEvent* event);
    void HandleMove(int index, QMouseEvent* event);
    void HandleRelease(QMouseEvent* event);
    // The drag of a handle, or of the body as handle 8, from a pointer position inside it.
    void BeginDrag(int index, const QPointF& pixelsInPart);
    void DragStep(int index, const QPointF& pixelsInPart);
    // The handles' own way: each step applies the pointer's movement since the last; false when
    // the pointer is where it was.
    bool StepEdges(int index, const QPointF& pixelsInPart);
    // Whether the handle changes a size that is not locked, the resize hook deciding where.
    bool ResizesByHook(int index) const;
    QRectF ProposedFrame(int index, QPointF travel) const;
    // The pointer in the container's units, from a position inside an outer handle.
    QPointF PointerInContainer(int index, const QPointF& pixelsInHandle) const;
    void EndDrag();
    // Notes the pointer; true, with the event accepted, while the body is pressed.
    bool TakeBodyEvent(QMouseEvent* event);
    void LayoutHandles();
    // A pointer position inside a handle, snapped, in the container's units.
    QPointF PointerInContainerUnits(const QPointF& pixelsInHandle) const;
    double HandleWidthUnits() const;
    double HandleHeightUnits() const;
    int HandleSidePixelsX() const;
    int HandleSidePixelsY() const;
    // The smallest control that still frames a rectangle of at least nothing, in pixels.
    QSize MinimumPixels() const;
    QRect FramePixels() const;
    void SetFramePixels(const QRect& frame);
    QRect RefObjectGeometryInContainer() const;
    void SetRefObjectGeometry(double left, double top, double width, double height);

    ContainerUnits mUnits;
    std::array<MovableShapeHandle*, HandleCount> shpMove_ {};
    QPointer<QWidget> mRefObject;
    bool mLockWidthResize = false;
    bool mLockHeightResize = false;
    int mGridAlignSize = 0;

    // Drag state.
    float sngGrabX = 0;
    float sngGrabY = 0;
    int lStartLeft = 0;
    int lStartTop = 0;
    bool bMoved = false;
    bool bLayingOut = false;
    bool bDraggingStep = false;
    bool mHandlesOutside = false;

    // A left press on the body: a click until the pointer goes the drag distance, then a drag.
    bool bBodyPressed = false;
    bool bBodyDragging = false;
    QPointF mBodyPressInShape;
    QPointF mBodyPressGlobal;
    QPoint mBodyPressInContainer;
    Qt::KeyboardModifiers mBodyPressModifiers;
    // The keys of the pointer move being handled, and those held at the press: a key held when
    // the drag began counts for all of it.
    Qt::KeyboardModifiers mDragModifiers;
    Qt::KeyboardModifiers mPressModifiers;
    MoveSnap mMoveSnap;
    ResizeSnap mResizeSnap;
    // At the press of an outer handle: the framed rectangle and the pointer, in container units.
    QRectF mStartFrame;
    QPointF mGrabInContainer;

    bool bBodyCursor = false; // the container shows the move pointer for us
    std::optional<QCursor> mContainerCursor;
    // Where the pointer was last seen over the container, globally: the frame may move under a
    // still pointer, and the container may have scrolled since.
    std::optional<QPointF> mPointerGlobal;
    void WatchContainer(QWidget* container);
    void NotePointer(const QPointF& global);
    void UpdateBodyCursor();
    void ShowBodyCursor(bool show);
};
