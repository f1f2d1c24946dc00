#include "controls/MovableShape.h"

#include "controls/PropertyText.h"
#include "paths/PropertyStore.h"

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
    for (int i = 0; i < HandleCount; ++i)
        shpMove_[i] = new MovableShapeHandle(this, i);
    LayoutHandles();
    WatchContainer(container);
}

void MovableShape::WatchContainer(QWidget* container)
{
    if (container) {
        container->installEventFilter(this);
        container->setMouseTracking(true);
    }
}

void MovableShape::ShowBodyCursor(bool show)
{
    QWidget* container = parentWidget();
    if (!container || show == bBodyCursor)
        return;
    bBodyCursor = show;
    if (show) {
        // The container's own pointer comes back when the pointer leaves the frame.
        mContainerCursor.reset();
        if (container->testAttribute(Qt::WA_SetCursor))
            mContainerCursor = container->cursor();
        container->setCursor(Qt::SizeAllCursor);
    } else if (mContainerCursor) {
        container->setCursor(*mContainerCursor);
    } else {
        container->unsetCursor();
    }
}

bool MovableShape::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        ShowBodyCursor(isVisible() && geometry().contains(p));
    } else if (watched == parentWidget() && event->type() == QEvent::Leave) {
        ShowBodyCursor(false);
    }
    return QWidget::eventFilter(watched, event);
}

void MovableShape::hideEvent(QHideEvent* event)
{
    ShowBodyCursor(false);
    QWidget::hideEvent(event);
}

MovableShape::~MovableShape() = default;

void MovableShape::SetContainer(QWidget* container, ScaleMode containerUnits)
{
    const bool hiddenOnPurpose = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    mUnits.SetMode(containerUnits);
    if (container != parentWidget()) {
        ShowBodyCursor(false);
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

double MovableShape::Left() const
{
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
    if (!(width >= 0))
        return false;
    resize(mUnits.ToPixelsX(width), height());
    return true;
}

bool MovableShape::SetHeight(double height)
{
    if (!(height >= 0))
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
    if (!(width >= 0) || !(height >= 0))
        return false;
    setGeometry(mUnits.ToPixelsX(left), mUnits.ToPixelsY(top), mUnits.ToPixelsX(width),
        mUnits.ToPixelsY(height));
    return true;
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

    QWidget* found = nullptr;
    const std::string name = store.ReadProperty("RefObject", "");
    if (!name.empty() && parentWidget()) {
        found = parentWidget()->findChild<QWidget*>(
            QString::fromStdString(name), Qt::FindDirectChildrenOnly);
        if (found == this)
            found = nullptr;
    }
    const QSignalBlocker quiet(this);
    SetRefObject(found);
}

void MovableShape::WriteProperties(PropertyStore& store) const
{
    store.WriteProperty("RefObject", mRefObject ? mRefObject->objectName().toStdString() : "", "");
    store.WriteProperty("LockWidthResize", BoolText(mLockWidthResize), "False");
    store.WriteProperty("LockHeightResize", BoolText(mLockHeightResize), "False");
    store.WriteProperty("GridAlignSize", IntText(mGridAlignSize), "0");
}

void MovableShape::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutHandles();
}

void MovableShape::LayoutHandles()
{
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
    const int sidePx = RoundToInt(w / tx);
    const int sidePy = RoundToInt(h / ty);
    QRegion handles;
    for (int i = 0; i < HandleCount; ++i) {
        const QRect r(
            RoundToInt(places[i].x() / tx), RoundToInt(places[i].y() / ty), sidePx, sidePy);
        shpMove_[i]->setGeometry(r);
        handles += r;
    }
    // Outside the handles the frame neither paints nor takes the pointer.
    setMask(handles);
}

QPointF MovableShape::PointerInContainerUnits(const QPointF& pixelsInHandle) const
{
    double x = pixelsInHandle.x() * TwipsPerPixelX();
    double y = pixelsInHandle.y() * TwipsPerPixelY();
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

void MovableShape::HandlePress(int index, QMouseEvent* event)
{
    Q_UNUSED(index);
    if (event->button() != Qt::LeftButton)
        return;
    bMoved = false;
    const QPointF grab = PointerInContainerUnits(event->position());
    Q_EMIT StartMove();
    sngGrabX = static_cast<float>(grab.x());
    sngGrabY = static_cast<float>(grab.y());
    lStartLeft = RoundToInt(Left());
    lStartTop = RoundToInt(Top());
}

void MovableShape::HandleMove(int index, QMouseEvent* event)
{
    if (bDraggingStep || event->buttons() != Qt::LeftButton)
        return;
    GuardFlag guard(bDraggingStep);

    const QPointF p = PointerInContainerUnits(event->position());
    const float x = static_cast<float>(p.x());
    const float y = static_cast<float>(p.y());
    if (x == sngGrabX && y == sngGrabY)
        return;
    bMoved = true;
    const double dx = static_cast<double>(sngGrabX) - x;
    const double dy = static_cast<double>(sngGrabY) - y;

    // Each change stands on its own: a size that would turn negative is skipped, the rest apply.
    switch (index) {
    case 0:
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
    case 8:
        Move(Left() - dx, Top() - dy);
        break;
    default:
        break;
    }

    if (mRefObject) {
        const double w = HandleWidthUnits();
        const double h = HandleHeightUnits();
        SetRefObjectGeometry(Left() + w, Top() + h, Width() - 2 * w, Height() - 2 * h);
    }
}

void MovableShape::HandleRelease(QMouseEvent* event)
{
    Q_UNUSED(event);
    if (!bMoved)
        return;
    bMoved = false;
    const int left = RoundToInt(Left());
    const int top = RoundToInt(Top());
    Q_EMIT Change(
        left, top, RoundToInt(Width()), RoundToInt(Height()), left - lStartLeft, top - lStartTop);
}

QRect MovableShape::RefObjectGeometryInContainer() const
{
    QRect r = mRefObject->geometry();
    QWidget* container = parentWidget();
    QWidget* refParent = mRefObject->parentWidget();
    if (container && refParent != container) {
        const QPoint global = refParent ? refParent->mapToGlobal(r.topLeft()) : r.topLeft();
        r.moveTopLeft(container->mapFromGlobal(global));
    }
    return r;
}

void MovableShape::SetRefObjectGeometry(double left, double top, double width, double height)
{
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
