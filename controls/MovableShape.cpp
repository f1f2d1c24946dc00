/*
 * Shows a frame of drag handles on a container and turns pointer input into moves and resizes of
 * itself and of an optional referenced control. A drag runs through BeginDrag, DragStep and
 * EndDrag, fed by the handles or, with the handles outside, by the frame's own mouse events as
 * index 8. The widget geometry in whole pixels is the only stored position, and mUnits converts it
 * to the container's units. FramePixels and SetFramePixels keep the framed rectangle apart from
 * the widget, which is one handle larger on each side when the handles are outside.
 */
#include "controls/MovableShape.h"

#include "controls/PropertyText.h"
#include "paths/PropertyStore.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

// One drag handle of the frame; it hands its pointer events to the frame. The press grabs the
// pointer, so the moves and the release come here until the button goes up.
class MovableShapeHandle : public QWidget {
public:
    MovableShapeHandle(MovableShape* shape, int index)
        : QWidget(shape)
        , mShape(shape)
        , mIndex(index)
    {
        // The order is that of the index used throughout: 0 to 2 are the top row from the left, 3
        // and 4 the left and right sides, 5 to 7 the bottom row, and 8 the centre, which moves the
        // frame.
        static constexpr Qt::CursorShape kCursors[MovableShape::HandleCount] = {
            Qt::SizeFDiagCursor,
            Qt::SizeVerCursor,
            Qt::SizeBDiagCursor,
            Qt::SizeHorCursor,
            Qt::SizeHorCursor,
            Qt::SizeBDiagCursor,
            Qt::SizeVerCursor,
            Qt::SizeFDiagCursor,
            Qt::SizeAllCursor,
        };
        setCursor(kCursors[index]);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
    }
    // Accepted whatever the button, so that a press on a handle never reaches the container.
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        mShape->HandlePress(mIndex, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        event->accept();
        mShape->HandleMove(mIndex, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        mShape->HandleRelease(event);
    }

private:
    MovableShape* mShape;
    int mIndex;
};

namespace {

// Clears a re-entry guard when the guarded step ends, however it ends.
class GuardFlag {
public:
    explicit GuardFlag(bool& flag)
        : mFlag(flag)
    {
        // The former value is not kept, so a caller must test the flag and return before making
        // the guard, as LayoutHandles and DragStep do; a nested guard would clear the flag too
        // early.
        mFlag = true;
    }
    ~GuardFlag() { mFlag = false; }
    GuardFlag(const GuardFlag&) = delete;
    GuardFlag& operator=(const GuardFlag&) = delete;

private:
    bool& mFlag;
};

} // namespace

MovableShape::MovableShape(QWidget* container, ScaleMode containerUnits)
    : QWidget(container)
    , mUnits(containerUnits)
{
    // The handles must exist before LayoutHandles runs, since it uses each of them. As child
    // widgets they are deleted by Qt together with the frame.
    for (int i = 0; i < HandleCount; ++i)
        shpMove_[i] = new MovableShapeHandle(this, i);
    // Hover over the body reaches the control only with tracking; it is passed on to the
    // container, which keeps showing where the pointer is.
    setMouseTracking(true);
    LayoutHandles();
    WatchContainer(container);
}

// The mask lets the pointer through between the handles, so there the container gets the events
// and not the frame. Filtering them tells the frame where the pointer is, and tracking delivers
// moves with no button down.
void MovableShape::WatchContainer(QWidget* container)
{
    if (container) {
        container->installEventFilter(this);
        container->setMouseTracking(true);
    }
}

void MovableShape::NotePointer(const QPointF& global)
{
    // Kept in global coordinates so that UpdateBodyCursor can test the place again after the frame
    // itself was moved, resized or shown without a new pointer event.
    mPointerGlobal = global;
}

void MovableShape::UpdateBodyCursor()
{
    QWidget* container = parentWidget();
    bool overBody = false;
    if (container && isVisible()) {
        // A body press keeps the move pointer even where snapping leaves the frame behind.
        overBody = bBodyPressed
            || (mPointerGlobal
                && FramePixels().contains(container->mapFromGlobal(*mPointerGlobal).toPoint()));
    }
    ShowBodyCursor(overBody);
}

// The pointer shape is set on the container, because that is the widget under the pointer where
// the frame is masked out. bBodyCursor records that the shape was set here, and mContainerCursor
// what to put back.
void MovableShape::ShowBodyCursor(bool show)
{
    QWidget* container = parentWidget();
    if (!container)
        return;
    // A pointer the host gave the container while ours was shown is the container's own now.
    const bool oursShown = bBodyCursor && container->testAttribute(Qt::WA_SetCursor)
        && container->cursor().shape() == Qt::SizeAllCursor;
    if (show) {
        if (oursShown)
            return;
        // The container's own pointer comes back when the pointer leaves the frame.
        mContainerCursor.reset();
        if (container->testAttribute(Qt::WA_SetCursor))
            mContainerCursor = container->cursor();
        bBodyCursor = true;
        container->setCursor(Qt::SizeAllCursor);
    } else if (bBodyCursor) {
        bBodyCursor = false;
        if (!oursShown)
            return;
        // An empty mContainerCursor means the container had no pointer of its own, so unsetting
        // lets it inherit its parent's again.
        if (mContainerCursor)
            container->setCursor(*mContainerCursor);
        else
            container->unsetCursor();
    }
}

bool MovableShape::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            NotePointer(static_cast<QMouseEvent*>(event)->globalPosition());
            UpdateBodyCursor();
            break;
        case QEvent::Enter:
            NotePointer(static_cast<QEnterEvent*>(event)->globalPosition());
            UpdateBodyCursor();
            break;
        case QEvent::Leave:
            mPointerGlobal.reset();
            ShowBodyCursor(false);
            break;
        default:
            break;
        }
    }
    // The filter only observes: the base class returns false, so the container still handles the
    // event.
    return QWidget::eventFilter(watched, event);
}

void MovableShape::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateBodyCursor();
}

void MovableShape::hideEvent(QHideEvent* event)
{
    // The press ends with the frame: its release goes elsewhere.
    bBodyPressed = false;
    bBodyDragging = false;
    ShowBodyCursor(false);
    QWidget::hideEvent(event);
}

void MovableShape::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    UpdateBodyCursor();
}

MovableShape::~MovableShape() = default;

void MovableShape::SetContainer(QWidget* container, ScaleMode containerUnits)
{
    // Read before setParent, which hides the widget. A frame hidden by an explicit call stays
    // hidden, while one that was visible or not yet shown is shown in the new container.
    const bool hiddenOnPurpose = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    mUnits.SetMode(containerUnits);
    if (container != parentWidget()) {
        // The old container must get its pointer back and lose the filter while parentWidget()
        // still names it; after setParent both calls would act on the new one.
        ShowBodyCursor(false);
        mPointerGlobal.reset();
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(container);
        WatchContainer(container);
    }
    if (container && !hiddenOnPurpose)
        show();
}

void MovableShape::SetRefObject(QWidget* refObject)
{
    mRefObject = refObject;
    raise();
    // The frame is made one handle larger than the control on each side. With 6-pixel handles, a
    // control at (40, 30) of 100 by 50 pixels gives a frame at (34, 24) of 112 by 62. A null
    // control leaves the frame where it is.
    if (mRefObject) {
        const QRect r = RefObjectGeometryInContainer();
        const double w = HandleWidthUnits();
        const double h = HandleHeightUnits();
        SetLeft(mUnits.FromPixelsX(r.x()) - w);
        SetTop(mUnits.FromPixelsY(r.y()) - h);
        SetWidth(mUnits.FromPixelsX(r.width()) + 2 * w);
        SetHeight(mUnits.FromPixelsY(r.height()) + 2 * h);
    }
    Q_EMIT PropertyChanged(QStringLiteral("RefObject"));
}

void MovableShape::SetLockWidthResize(bool value)
{
    mLockWidthResize = value;
    Q_EMIT PropertyChanged(QStringLiteral("LockWidthResize"));
}

void MovableShape::SetLockHeightResize(bool value)
{
    mLockHeightResize = value;
    Q_EMIT PropertyChanged(QStringLiteral("LockHeightResize"));
}

void MovableShape::SetGridAlignSize(int value)
{
    mGridAlignSize = value;
    Q_EMIT PropertyChanged(QStringLiteral("GridAlignSize"));
}

void MovableShape::SetHandlesOutside(bool value)
{
    if (value != mHandlesOutside) {
        // The framed rectangle is measured under the old setting and applied under the new one, so
        // it stays in place while the widget around it grows or shrinks by a handle on each side.
        const QRect frame = FramePixels();
        mHandlesOutside = value;
        // A referenced control keeps its place inset by one handle, so the control keeps its own.
        if (!mRefObject)
            SetFramePixels(frame);
        // Needed here because with a referenced control the geometry does not change, so no resize
        // event would lay the handles out again.
        LayoutHandles();
        UpdateBodyCursor();
    }
    Q_EMIT PropertyChanged(QStringLiteral("HandlesOutside"));
}

double MovableShape::Left() const
{
    // Read back from whole pixels, so a value between pixels returns rounded. At 15 twips per
    // pixel, SetLeft(100) moves to pixel 7 and Left() then gives 105.
    return mUnits.FromPixelsX(x());
}

double MovableShape::Top() const
{
    return mUnits.FromPixelsY(y());
}

double MovableShape::Width() const
{
    return mUnits.FromPixelsX(width());
}

double MovableShape::Height() const
{
    return mUnits.FromPixelsY(height());
}

void MovableShape::SetLeft(double left)
{
    move(mUnits.ToPixelsX(left), y());
}

void MovableShape::SetTop(double top)
{
    move(x(), mUnits.ToPixelsY(top));
}

bool MovableShape::SetWidth(double width)
{
    // Written as !(width >= 0) so that NaN is refused too. The minimum leaves room for both
    // outside handles, without which FramePixels would have a negative width. A refused width
    // changes nothing.
    if (!(width >= 0) || mUnits.ToPixelsX(width) < MinimumPixels().width())
        return false;
    resize(mUnits.ToPixelsX(width), height());
    return true;
}

bool MovableShape::SetHeight(double height)
{
    if (!(height >= 0) || mUnits.ToPixelsY(height) < MinimumPixels().height())
        return false;
    resize(width(), mUnits.ToPixelsY(height));
    return true;
}

void MovableShape::Move(double left, double top)
{
    move(mUnits.ToPixelsX(left), mUnits.ToPixelsY(top));
}

bool MovableShape::Move(double left, double top, double width, double height)
{
    // Both sizes are checked before anything changes, so a refusal leaves the position alone as
    // well, unlike SetLeft followed by a refused SetWidth.
    if (!(width >= 0) || !(height >= 0) || mUnits.ToPixelsX(width) < MinimumPixels().width()
        || mUnits.ToPixelsY(height) < MinimumPixels().height())
        return false;
    setGeometry(mUnits.ToPixelsX(left), mUnits.ToPixelsY(top), mUnits.ToPixelsX(width),
        mUnits.ToPixelsY(height));
    return true;
}

QRectF MovableShape::FrameRect() const
{
    const QRect r = FramePixels();
    return { mUnits.FromPixelsX(r.x()), mUnits.FromPixelsY(r.y()), mUnits.FromPixelsX(r.width()),
        mUnits.FromPixelsY(r.height()) };
}

bool MovableShape::SetFrameRect(const QRectF& frame)
{
    // No minimum is tested here, because SetFramePixels adds the outside handles itself: even an
    // empty frame gives a widget two handles wide and high.
    if (!(frame.width() >= 0) || !(frame.height() >= 0))
        return false;
    SetFramePixels(QRect(mUnits.ToPixelsX(frame.x()), mUnits.ToPixelsY(frame.y()),
        mUnits.ToPixelsX(frame.width()), mUnits.ToPixelsY(frame.height())));
    return true;
}

QRect MovableShape::FramePixels() const
{
    if (!mHandlesOutside)
        return geometry();
    const int sx = HandleSidePixelsX();
    const int sy = HandleSidePixelsY();
    return geometry().adjusted(sx, sy, -sx, -sy);
}

void MovableShape::SetFramePixels(const QRect& frame)
{
    if (!mHandlesOutside) {
        setGeometry(frame);
        return;
    }
    const int sx = HandleSidePixelsX();
    const int sy = HandleSidePixelsY();
    setGeometry(frame.adjusted(-sx, -sy, sx, sy));
}

QSize MovableShape::MinimumPixels() const
{
    if (!mHandlesOutside)
        return { 0, 0 };
    return { 2 * HandleSidePixelsX(), 2 * HandleSidePixelsY() };
}

QWidget* MovableShape::shpMove(int index) const
{
    if (index < 0 || index >= HandleCount)
        return nullptr;
    return shpMove_[index];
}

void MovableShape::ReadProperties(const PropertyStore& store)
{
    mLockWidthResize = ParseBoolText(store.ReadProperty("LockWidthResize", "False"), false);
    mLockHeightResize = ParseBoolText(store.ReadProperty("LockHeightResize", "False"), false);
    mGridAlignSize = ParseIntText(store.ReadProperty("GridAlignSize", "0"), 0);
    // Holds back PropertyChanged from SetHandlesOutside and SetRefObject until the function
    // returns, so loading does not look like an edit.
    const QSignalBlocker quiet(this);
    SetHandlesOutside(ParseBoolText(store.ReadProperty("HandlesOutside", "False"), false));

    QWidget* found = nullptr;
    const std::string name = store.ReadProperty("RefObject", "");
    if (!name.empty() && parentWidget()) {
        // Only direct children of the container are searched, so the control must already be there
        // under its object name; otherwise the reference becomes null. The frame is such a child
        // itself, hence the test below.
        found = parentWidget()->findChild<QWidget*>(
            QString::fromStdString(name), Qt::FindDirectChildrenOnly);
        if (found == this)
            found = nullptr;
    }
    SetRefObject(found);
}

void MovableShape::WriteProperties(PropertyStore& store) const
{
    // The control is stored by object name, so one without a name reads back as no reference. The
    // last argument of each call is the default that ReadProperties uses; change the two together.
    store.WriteProperty("RefObject", mRefObject ? mRefObject->objectName().toStdString() : "", "");
    store.WriteProperty("LockWidthResize", BoolText(mLockWidthResize), "False");
    store.WriteProperty("LockHeightResize", BoolText(mLockHeightResize), "False");
    store.WriteProperty("GridAlignSize", IntText(mGridAlignSize), "0");
    store.WriteProperty("HandlesOutside", BoolText(mHandlesOutside), "False");
}

void MovableShape::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutHandles();
    UpdateBodyCursor();
}

void MovableShape::LayoutHandles()
{
    // Stops a layout that is reached again while the handles are being placed.
    if (bLayingOut)
        return;
    GuardFlag guard(bLayingOut);

    // The frame measures itself in twips, like the handle size.
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const double W = width() * tx;
    const double H = height() * ty;
    const double w = HandleTwips;
    const double h = HandleTwips;
    const double right = W - w;
    const double bottom = H - h;
    // Positions are worked out in twips and rounded to pixels last. With a handle of, say, 90
    // twips and 15 twips per pixel, a frame 112 pixels wide gives 1680 - 90 = 1590, half of it
    // 795, which is pixel 53.
    const double middleX = IntDivide(W - w, 2);
    const double middleY = IntDivide(H - h, 2);
    const QPointF places[HandleCount] = {
        { 0, 0 },
        { middleX, 0 },
        { right, 0 },
        { 0, middleY },
        { right, middleY },
        { 0, bottom },
        { middleX, bottom },
        { right, bottom },
        { middleX, middleY },
    };
    const int sidePx = HandleSidePixelsX();
    const int sidePy = HandleSidePixelsY();
    // Outside the handles the frame neither paints nor takes the pointer; with the handles
    // outside, the framed rectangle takes it as the body, still painting nothing.
    QRegion taken;
    for (int i = 0; i < HandleCount; ++i) {
        const QRect r(
            RoundToInt(places[i].x() / tx), RoundToInt(places[i].y() / ty), sidePx, sidePy);
        shpMove_[i]->setGeometry(r);
        if (i != 8 || !mHandlesOutside)
            taken += r;
    }
    // isHidden is asked rather than isVisible, because the handles of a frame that is not shown
    // yet are not visible even though none was hidden.
    if (shpMove_[8]->isHidden() != mHandlesOutside)
        shpMove_[8]->setVisible(!mHandlesOutside);
    // This is FramePixels in the widget's own coordinates.
    if (mHandlesOutside)
        taken += rect().adjusted(sidePx, sidePy, -sidePx, -sidePy);
    setMask(taken);
}

QPointF MovableShape::PointerInContainerUnits(const QPointF& pixelsInHandle) const
{
    double x = pixelsInHandle.x() * TwipsPerPixelX();
    double y = pixelsInHandle.y() * TwipsPerPixelY();
    // The grid is counted in twips even when the container measures in pixels. At 15 twips per
    // pixel and a grid of 120, pixel 13 is 195 twips, which drops to 120. Division goes toward
    // zero, so whole values from -119 to 119 all give 0.
    if (mGridAlignSize > 0) {
        x = static_cast<double>(IntDivide(x, mGridAlignSize)) * mGridAlignSize;
        y = static_cast<double>(IntDivide(y, mGridAlignSize)) * mGridAlignSize;
    }
    return { mUnits.FromTwipsX(x), mUnits.FromTwipsY(y) };
}

double MovableShape::HandleWidthUnits() const
{
    return mUnits.FromTwipsX(HandleTwips);
}

double MovableShape::HandleHeightUnits() const
{
    return mUnits.FromTwipsY(HandleTwips);
}

int MovableShape::HandleSidePixelsX() const
{
    // Rounded for widget geometry, whereas HandleWidthUnits keeps the fraction.
    return RoundToInt(HandleTwips / TwipsPerPixelX());
}

int MovableShape::HandleSidePixelsY() const
{
    return RoundToInt(HandleTwips / TwipsPerPixelY());
}

void MovableShape::HandlePress(int index, QMouseEvent* event)
{
    NotePointer(event->globalPosition());
    if (event->button() != Qt::LeftButton)
        return;
    mPressModifiers = event->modifiers();
    BeginDrag(index, event->position());
}

void MovableShape::HandleMove(int index, QMouseEvent* event)
{
    NotePointer(event->globalPosition());
    // Exactly the left button must be down; while a second one is held, the drag stands still.
    if (event->buttons() != Qt::LeftButton)
        return;
    // A modifier held at the press counts for the whole drag even after its key is let go; one
    // pressed later counts only while it is held.
    mDragModifiers = event->modifiers() | mPressModifiers;
    DragStep(index, event->position());
}

void MovableShape::HandleRelease(QMouseEvent* event)
{
    NotePointer(event->globalPosition());
    // The release of any button gets here, but EndDrag reports nothing unless a step has moved the
    // frame.
    EndDrag();
    UpdateBodyCursor();
}

void MovableShape::mousePressEvent(QMouseEvent* event)
{
    NotePointer(event->globalPosition());
    // Another button while the body is pressed does nothing, as on a handle.
    if (bBodyPressed) {
        event->accept();
        return;
    }
    // Other buttons reach the container, as between the handles.
    if (!mHandlesOutside || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The press is only recorded. BeginDrag waits until the pointer has gone far enough, so a
    // plain click ends in BodyClick without a StartMove.
    bBodyPressed = true;
    bBodyDragging = false;
    mBodyPressInShape = event->position();
    mBodyPressGlobal = event->globalPosition();
    mBodyPressInContainer = mapToParent(event->position()).toPoint();
    mBodyPressModifiers = event->modifiers();
    mPressModifiers = event->modifiers();
}

bool MovableShape::TakeBodyEvent(QMouseEvent* event)
{
    NotePointer(event->globalPosition());
    // Without a body press, hover and other buttons' drags are the container's.
    event->setAccepted(bBodyPressed);
    return bBodyPressed;
}

void MovableShape::mouseMoveEvent(QMouseEvent* event)
{
    if (!TakeBodyEvent(event))
        return;
    if (event->buttons() != Qt::LeftButton)
        return;
    if (!bBodyDragging) {
        const QPointF travelled = event->globalPosition() - mBodyPressGlobal;
        if (travelled.manhattanLength() < QApplication::startDragDistance())
            return;
        bBodyDragging = true;
        // The grab is the point of the press and not the present one, so the way covered before
        // the drag began is made up in the first step.
        BeginDrag(8, mBodyPressInShape);
    }
    mDragModifiers = event->modifiers() | mPressModifiers;
    DragStep(8, event->position());
}

void MovableShape::mouseReleaseEvent(QMouseEvent* event)
{
    if (!TakeBodyEvent(event))
        return;
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared before the signals go out, so a slot finds the press already over.
    bBodyPressed = false;
    if (bBodyDragging) {
        bBodyDragging = false;
        EndDrag();
    } else {
        Q_EMIT BodyClick(mBodyPressInContainer, mBodyPressModifiers);
    }
    UpdateBodyCursor();
}

void MovableShape::BeginDrag(int index, const QPointF& pixelsInPart)
{
    bMoved = false;
    const QPointF grab = PointerInContainerUnits(pixelsInPart);
    // Emitted before the start values are read, so a slot that still shifts the frame also shifts
    // the start that EndDrag measures from.
    Q_EMIT StartMove();
    // Stored as float because StepEdges narrows its own position to float and tests for equality;
    // a double here could make an unmoved pointer count as movement.
    sngGrabX = static_cast<float>(grab.x());
    sngGrabY = static_cast<float>(grab.y());
    lStartLeft = RoundToInt(Left());
    lStartTop = RoundToInt(Top());
    mStartFrame = FrameRect();
    // Index 8 never resizes by the hook, so it needs no grab in the container, and its position
    // may be relative to the body instead of a handle.
    if (index != 8)
        mGrabInContainer = PointerInContainer(index, pixelsInPart);
}

QPointF MovableShape::PointerInContainer(int index, const QPointF& pixelsInHandle) const
{
    // Adding the handle's present place gives a position that does not depend on how far the
    // handle has already followed the pointer.
    const QPoint handle = shpMove_[index]->pos();
    return QPointF(Left() + mUnits.FromPixelsX(handle.x()), Top() + mUnits.FromPixelsY(handle.y()))
        + PointerInContainerUnits(pixelsInHandle);
}

bool MovableShape::ResizesByHook(int index) const
{
    if (!mResizeSnap || index < 0 || index >= 8)
        return false;
    // Handles 1 and 6 change only the height, 3 and 4 only the width. If each direction a handle
    // could change is locked, the result is false and DragStep goes on to StepEdges.
    const bool horizontal = index != 1 && index != 6;
    const bool vertical = index != 3 && index != 4;
    return (horizontal && !mLockWidthResize) || (vertical && !mLockHeightResize);
}

QRectF MovableShape::ProposedFrame(int index, QPointF travel) const
{
    // Only the dragged edges move, the opposite ones stay. From (40, 30) with 100 by 50, handle 0
    // and a travel of (10, 5) give (50, 35) with 90 by 45. Dragged past the opposite edge, the
    // size turns negative; SetFrameRect refuses that if the hook passes it on.
    double left = mStartFrame.left();
    double top = mStartFrame.top();
    double right = mStartFrame.right();
    double bottom = mStartFrame.bottom();
    if (!mLockWidthResize) {
        if (index == 0 || index == 3 || index == 5)
            left += travel.x();
        else if (index == 2 || index == 4 || index == 7)
            right += travel.x();
    }
    if (!mLockHeightResize) {
        if (index == 0 || index == 1 || index == 2)
            top += travel.y();
        else if (index == 5 || index == 6 || index == 7)
            bottom += travel.y();
    }
    return { left, top, right - left, bottom - top };
}

void MovableShape::DragStep(int index, const QPointF& pixelsInPart)
{
    if (bDraggingStep)
        return;
    GuardFlag guard(bDraggingStep);

    if (ResizesByHook(index)) {
        // From the press on, so that what the hook held back is not lost on the way.
        const QPointF travel = PointerInContainer(index, pixelsInPart) - mGrabInContainer;
        // Zero travel is ignored only before the first movement, so that a mere press gives no
        // Change. Later it must be applied, or the frame could not return to its start.
        if (!bMoved && travel.isNull())
            return;
        bMoved = true;
        SetFrameRect(mResizeSnap(index, mStartFrame, ProposedFrame(index, travel), mDragModifiers));
    } else if (!StepEdges(index, pixelsInPart)) {
        return;
    }

    // Takes off the one-handle margin that SetRefObject added. It starts from the frame as it now
    // is, so skipped or snapped changes reach the control in the same form.
    if (mRefObject) {
        const double w = HandleWidthUnits();
        const double h = HandleHeightUnits();
        SetRefObjectGeometry(Left() + w, Top() + h, Width() - 2 * w, Height() - 2 * h);
    }
}

bool MovableShape::StepEdges(int index, const QPointF& pixelsInPart)
{
    // The position is relative to the dragged part, which follows the frame, so its difference
    // from the grab is what this step still has to make up and not the whole travel.
    const QPointF p = PointerInContainerUnits(pixelsInPart);
    const float x = static_cast<float>(p.x());
    const float y = static_cast<float>(p.y());
    if (x == sngGrabX && y == sngGrabY)
        return false;
    bMoved = true;
    // Grab minus present: a pointer 10 units to the right gives -10, so Left() - dx grows by 10.
    // Left and top edges therefore add the difference to the size, right and bottom edges subtract
    // it.
    const double dx = static_cast<double>(sngGrabX) - x;
    const double dy = static_cast<double>(sngGrabY) - y;

    // Each change stands on its own: a size that would turn negative is skipped, the rest apply.
    switch (index) {
    case 0:
        // The position changes even when the size is locked, so a locked direction slides the
        // frame, whereas ProposedFrame keeps it in place.
        SetLeft(Left() - dx);
        SetTop(Top() - dy);
        if (!mLockWidthResize)
            SetWidth(Width() + dx);
        if (!mLockHeightResize)
            SetHeight(Height() + dy);
        break;
    case 1:
        SetTop(Top() - dy);
        if (!mLockHeightResize)
            SetHeight(Height() + dy);
        break;
    case 2:
        SetTop(Top() - dy);
        if (!mLockHeightResize)
            SetHeight(Height() + dy);
        if (!mLockWidthResize)
            SetWidth(Width() - dx);
        break;
    case 3:
        SetLeft(Left() - dx);
        if (!mLockWidthResize)
            SetWidth(Width() + dx);
        break;
    case 4:
        if (!mLockWidthResize)
            SetWidth(Width() - dx);
        break;
    case 5:
        SetLeft(Left() - dx);
        if (!mLockWidthResize)
            SetWidth(Width() + dx);
        if (!mLockHeightResize)
            SetHeight(Height() - dy);
        break;
    case 6:
        if (!mLockHeightResize)
            SetHeight(Height() - dy);
        break;
    case 7:
        if (!mLockWidthResize)
            SetWidth(Width() - dx);
        if (!mLockHeightResize)
            SetHeight(Height() - dy);
        break;
    case 8: {
        // The hook gets the widget's top left corner, outside handles included, and not that of
        // the framed rectangle.
        QPointF to(Left() - dx, Top() - dy);
        if (mMoveSnap)
            to = mMoveSnap(to, mDragModifiers);
        Move(to.x(), to.y());
        break;
    }
    default:
        break;
    }
    return true;
}

void MovableShape::EndDrag()
{
    if (!bMoved)
        return;
    // Cleared before the signal, so a slot that leads back here does not report the same drag
    // twice.
    bMoved = false;
    // The offsets are the control's; the rectangle is what it frames (the same without
    // HandlesOutside).
    const QRectF frame = FrameRect();
    Q_EMIT Change(RoundToInt(frame.left()), RoundToInt(frame.top()), RoundToInt(frame.width()),
        RoundToInt(frame.height()), RoundToInt(Left()) - lStartLeft, RoundToInt(Top()) - lStartTop);
}

QRect MovableShape::RefObjectGeometryInContainer() const
{
    QRect r = mRefObject->geometry();
    QWidget* container = parentWidget();
    QWidget* refParent = mRefObject->parentWidget();
    // A control with another parent is mapped by way of global coordinates; one without a parent
    // already has its geometry in them. Only the corner is mapped, the size is kept.
    if (container && refParent != container) {
        const QPoint global = refParent ? refParent->mapToGlobal(r.topLeft()) : r.topLeft();
        r.moveTopLeft(container->mapFromGlobal(global));
    }
    return r;
}

void MovableShape::SetRefObjectGeometry(double left, double top, double width, double height)
{
    // DragStep passes the frame's size less two handles, which is negative for a frame smaller
    // than that. The control then keeps its geometry although the frame has changed.
    if (!(width >= 0) || !(height >= 0))
        return;
    QRect r(mUnits.ToPixelsX(left), mUnits.ToPixelsY(top), mUnits.ToPixelsX(width),
        mUnits.ToPixelsY(height));
    QWidget* container = parentWidget();
    QWidget* refParent = mRefObject->parentWidget();
    if (container && refParent != container) {
        const QPoint global = container->mapToGlobal(r.topLeft());
        r.moveTopLeft(refParent ? refParent->mapFromGlobal(global) : global);
    }
    mRefObject->setGeometry(r);
}
