/*
 * Places two child widgets on either side of a bar that the pointer drags, with an optional button
 * that collapses one pane. The bar and the button are thin child widgets that forward pointer
 * events to the splitter, which holds the state. Lengths are kept in the container's units and
 * turn into pixels only when geometry is set. ApplyLimits must run before Layout, which uses
 * mPosition as it finds it. Of the three positions, mPosition is what is shown, mWantedPosition is
 * what was asked for and outlives a temporary shrink, and mSavedPosition is what expanding returns
 * to.
 */
#include "controls/Splitter.h"

#include "controls/PropertyText.h"
#include "paths/PropertyStore.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace {

// System colour references of the button's look.
constexpr quint32 kButtonFace = 0x8000000F;
constexpr quint32 kButtonShadow = 0x80000010;
constexpr quint32 kButtonText = 0x80000012;
constexpr quint32 kButtonHighlight = 0x80000014;

// Red sits in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue; this is the packing
// SystemColorToRGBColor returns.
QColor FromRGBColor(qint32 rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

// The background of the splitter behind both panes: only the gap between them shows, and that
// gap is the bar that the pointer drags.
class SplitterBar : public QWidget {
public:
    explicit SplitterBar(Splitter* splitter)
        : QWidget(splitter)
        , mSplitter(splitter)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), FromRGBColor(mSplitter->SystemColorToRGBColor(kButtonFace)));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting keeps the event from travelling on to the splitter, which is the parent
        // widget.
        event->accept();
        mSplitter->BarPress(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        event->accept();
        mSplitter->BarMove(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        mSplitter->BarRelease(event);
    }

private:
    // Also the parent widget, so Qt deletes the bar along with the splitter.
    Splitter* mSplitter;
};

// The collapse button on the bar: drawn pressed while the pointer is over it, and a left-button
// release on it collapses or expands.
class SplitterButton : public QWidget {
public:
    explicit SplitterButton(Splitter* splitter)
        : QWidget(splitter)
        , mSplitter(splitter)
    {
        // Layout clears the pressed look even when the pointer rests on the button, and no new
        // enter event follows; with tracking, the next move without a pressed button brings the
        // look back.
        setMouseTracking(true);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        mSplitter->PaintButton(p, rect(), mSplitter->mButtonPressedLook);
    }
    void enterEvent(QEnterEvent*) override { SetPressedLook(true); }
    void leaveEvent(QEvent*) override { SetPressedLook(false); }
    // The press is consumed without effect. Collapsing waits for the release, so sliding off the
    // button first cancels the click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        event->accept();
        // While a mouse button is held, Qt keeps sending moves here even from outside the widget,
        // so the position has to be tested.
        SetPressedLook(rect().contains(event->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            mSplitter->ToggleCollapsed();
    }

private:
    void SetPressedLook(bool pressed)
    {
        // Moves come in a stream; only a change of the look costs a repaint.
        if (mSplitter->mButtonPressedLook == pressed)
            return;
        mSplitter->mButtonPressedLook = pressed;
        update();
    }

    Splitter* mSplitter;
};

Splitter::Splitter(QWidget* parent, ScaleMode containerUnits)
    : QWidget(parent)
    , mUnits(containerUnits)
{
    // The defaults are defined in twips and need mUnits, which the initializer list has already
    // set.
    mControlTopLeftMin = DefaultLength(DefaultMinTwips);
    mControlBottomRightMin = DefaultLength(DefaultMinTwips);
    mSplitterSize = DefaultLength(DefaultSplitterSizeTwips);

    lblPointer = new SplitterBar(this);
    lblPointer->setGeometry(rect());
    // The bar fills the whole splitter, so it has to lie below the panes or it would cover them.
    lblPointer->lower();
    pctButton_ = new SplitterButton(this);
    // An explicit hide keeps the button from appearing together with the splitter; Layout shows it
    // when mResizeButton asks for it.
    pctButton_->hide();
    UpdatePointerShape();
}

Splitter::~Splitter() = default;

int Splitter::DefaultLength(int twips) const
{
    return RoundToInt(mUnits.FromTwipsX(twips));
}

void Splitter::SetSwapControls(bool value)
{
    mSwapControls = value;
    // Sent before the relayout, so a receiver reads the new value but still sees the old geometry.
    // The setters do not compare with the old value and emit on every call.
    Q_EMIT PropertyChanged(QStringLiteral("SwapControls"));
    Relayout();
}

// A larger minimum can push the bar at once, but mWantedPosition stays as it was, so a later
// resize starts again from the position that was asked for.
void Splitter::SetControlTopLeftMin(int value)
{
    mControlTopLeftMin = value;
    Q_EMIT PropertyChanged(QStringLiteral("ControlTopLeftMin"));
    Relayout();
}

void Splitter::SetControlBottomRightMin(int value)
{
    mControlBottomRightMin = value;
    Q_EMIT PropertyChanged(QStringLiteral("ControlBottomRightMin"));
    Relayout();
}

// 1 puts the panes side by side; any other value stacks them. The position keeps its number and is
// then measured along the other axis.
void Splitter::SetSplitterOrientation(int value)
{
    mSplitterOrientation = value;
    Q_EMIT PropertyChanged(QStringLiteral("SplitterOrientation"));
    UpdatePointerShape();
    Relayout();
}

// While collapsed, mPosition is the collapse edge, so the position that expanding would restore is
// reported instead.
int Splitter::SplitterPosition() const
{
    return mCollapsed ? mSavedPosition : mPosition;
}

void Splitter::SetSplitterPosition(int value)
{
    // mWantedPosition keeps the value without limits. If it is too large for the present size, an
    // expanded splitter tries it again at each resize.
    mPosition = mWantedPosition = value;
    Q_EMIT PropertyChanged(QStringLiteral("SplitterPosition"));
    Relayout();
}

// With a button, the bar has a fixed thickness that fits it. mSplitterSize is kept meanwhile and
// counts again once the button is turned off.
int Splitter::SplitterSize() const
{
    return mResizeButton >= 1 ? DefaultLength(ButtonSplitterSizeTwips) : mSplitterSize;
}

void Splitter::SetSplitterSize(int value)
{
    mSplitterSize = value;
    Q_EMIT PropertyChanged(QStringLiteral("SplitterSize"));
    Relayout();
}

// 1 collapses towards the top or left and 2 towards the bottom or right; below 1 there is no
// button.
void Splitter::SetResizeButton(int value)
{
    mResizeButton = value;
    Q_EMIT PropertyChanged(QStringLiteral("ResizeButton"));
    Relayout();
}

void Splitter::SetCollapsed(bool value)
{
    // ToggleCollapsed flips the state blindly, so an unchanged value must stop here.
    if (value == mCollapsed)
        return;
    ToggleCollapsed();
}

void Splitter::SetResizeLock(int value)
{
    // Only resizeEvent reads this, so nothing needs laying out now.
    mResizeLock = value;
    Q_EMIT PropertyChanged(QStringLiteral("ResizeLock"));
}

// The top byte selects the kind: 0x00 and 0x02 carry the colour itself in the low 24 bits, 0x80
// carries an index into the table below, and anything else gives 0, which is black. For example,
// 0x8000000F is index 15, the palette's active Button colour.
qint32 Splitter::SystemColorToRGBColor(quint32 color) const
{
    const quint32 kind = color >> 24;
    if (kind == 0x00 || kind == 0x02)
        return static_cast<qint32>(color & 0xFFFFFF);
    if (kind != 0x80)
        return 0;

    struct SystemColor {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    // Indexed by the system colour index; index 25 has no colour.
    static constexpr SystemColor kColors[] = {
        { QPalette::Active, QPalette::Button }, // 0 scroll bar
        { QPalette::Active, QPalette::Dark }, // 1 desktop
        { QPalette::Active, QPalette::Highlight }, // 2 active caption
        { QPalette::Inactive, QPalette::Highlight }, // 3 inactive caption
        { QPalette::Active, QPalette::Window }, // 4 menu
        { QPalette::Active, QPalette::Base }, // 5 window
        { QPalette::Active, QPalette::Shadow }, // 6 window frame
        { QPalette::Active, QPalette::WindowText }, // 7 menu text
        { QPalette::Active, QPalette::Text }, // 8 window text
        { QPalette::Active, QPalette::HighlightedText }, // 9 caption text
        { QPalette::Active, QPalette::Window }, // 10 active border
        { QPalette::Inactive, QPalette::Window }, // 11 inactive border
        { QPalette::Active, QPalette::Mid }, // 12 application workspace
        { QPalette::Active, QPalette::Highlight }, // 13 highlight
        { QPalette::Active, QPalette::HighlightedText }, // 14 highlighted text
        { QPalette::Active, QPalette::Button }, // 15 button face
        { QPalette::Active, QPalette::Dark }, // 16 button shadow
        { QPalette::Disabled, QPalette::Text }, // 17 grey text
        { QPalette::Active, QPalette::ButtonText }, // 18 button text
        { QPalette::Inactive, QPalette::HighlightedText }, // 19 inactive caption text
        { QPalette::Active, QPalette::Light }, // 20 button highlight
        { QPalette::Active, QPalette::Shadow }, // 21 dark shadow
        { QPalette::Active, QPalette::Midlight }, // 22 light
        { QPalette::Active, QPalette::ToolTipText }, // 23 tool tip text
        { QPalette::Active, QPalette::ToolTipBase }, // 24 tool tip background
        { QPalette::Active, QPalette::NoRole }, // 25
        { QPalette::Active, QPalette::Link }, // 26 hot light
        { QPalette::Active, QPalette::Highlight }, // 27 active caption gradient
        { QPalette::Inactive, QPalette::Highlight }, // 28 inactive caption gradient
        { QPalette::Active, QPalette::Highlight }, // 29 menu highlight
        { QPalette::Active, QPalette::Window }, // 30 menu bar
    };
    const quint32 index = color & 0xFFFFFF;
    // The bounds test must come first, since the index is taken from the argument and can be far
    // larger than the table.
    if (index >= std::size(kColors) || kColors[index].role == QPalette::NoRole)
        return 0;
    // Read from the palette on each call, so a repaint picks up a changed palette.
    const QColor c = palette().color(kColors[index].group, kColors[index].role);
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

void Splitter::AddControl(QWidget* control)
{
    // A widget cannot be its own child, and null has nothing to place.
    if (!control || control == this)
        return;
    // isHidden is also true for a widget that was never shown; the attribute singles out an
    // explicit hide. Both must be read before setParent, which hides the widget itself.
    const bool hiddenOnPurpose
        = control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (control->parentWidget() != this)
        control->setParent(this);
    if (!hiddenOnPurpose)
        control->show();
    Relayout();
}

QWidget* Splitter::TopLeftControl() const
{
    return AssignChildren().first;
}

QWidget* Splitter::BottomRightControl() const
{
    return AssignChildren().second;
}

QWidget* Splitter::pctButton() const
{
    return pctButton_;
}

// Writes the fields directly instead of through the setters, so no PropertyChanged is sent and the
// layout runs once, with all values in place. Each default is given twice: to the store, and to
// the parser for unreadable text.
void Splitter::ReadProperties(const PropertyStore& store)
{
    const int defaultMin = DefaultLength(DefaultMinTwips);
    const int defaultSize = DefaultLength(DefaultSplitterSizeTwips);
    mSwapControls = ParseBoolText(store.ReadProperty("SwapControls", "False"), false);
    mControlTopLeftMin
        = ParseIntText(store.ReadProperty("ControlTopLeftMin", IntText(defaultMin)), defaultMin);
    mControlBottomRightMin = ParseIntText(
        store.ReadProperty("ControlBottomRightMin", IntText(defaultMin)), defaultMin);
    mSplitterOrientation = ParseIntText(store.ReadProperty("SplitterOrientation", "0"), 0);
    mPosition = ParseIntText(store.ReadProperty("SplitterPosition", "0"), 0);
    // No limits have been applied yet, so the stored value counts as the wanted one even if the
    // present size cannot hold it.
    mWantedPosition = mPosition;
    mSplitterSize
        = ParseIntText(store.ReadProperty("SplitterSize", IntText(defaultSize)), defaultSize);
    mResizeButton = ParseIntText(store.ReadProperty("ResizeButton", "0"), 0);
    mCollapsed = ParseBoolText(store.ReadProperty("Collapsed", "False"), false);
    mResizeLock = ParseIntText(store.ReadProperty("ResizeLock", "0"), 0);
    // Only the current position is stored; it is all there is to expand to.
    mSavedPosition = mPosition;
    UpdatePointerShape();
    Relayout();
}

// The defaults handed to the store are the ones ReadProperties uses; change them in both places
// together.
void Splitter::WriteProperties(PropertyStore& store) const
{
    const std::string defaultMin = IntText(DefaultLength(DefaultMinTwips));
    store.WriteProperty("SwapControls", BoolText(mSwapControls), "False");
    store.WriteProperty("ControlTopLeftMin", IntText(mControlTopLeftMin), defaultMin);
    store.WriteProperty("ControlBottomRightMin", IntText(mControlBottomRightMin), defaultMin);
    store.WriteProperty("SplitterOrientation", IntText(mSplitterOrientation), "0");
    store.WriteProperty("SplitterPosition", IntText(mPosition), "0");
    // The field is written rather than SplitterSize(), so the fixed thickness used with a button
    // does not replace the configured one.
    store.WriteProperty(
        "SplitterSize", IntText(mSplitterSize), IntText(DefaultLength(DefaultSplitterSizeTwips)));
    store.WriteProperty("ResizeButton", IntText(mResizeButton), "0");
    store.WriteProperty("Collapsed", BoolText(mCollapsed), "False");
    store.WriteProperty("ResizeLock", IntText(mResizeLock), "0");
}

bool Splitter::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // The splitter's own bar and button are not panes. The layout is queued because ChildAdded
        // can arrive while the child is still being constructed.
        if (child->isWidgetType() && child != lblPointer && child != pctButton_)
            ScheduleRelayout();
    }
    return QWidget::event(event);
}

void Splitter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An empty size is passed over without being recorded, so the next real size is compared with
    // the last real one.
    if (width() <= 0 || height() <= 0)
        return;
    const double w = mUnits.FromPixelsX(width());
    const double h = mUnits.FromPixelsY(height());
    // Lock 2 gives the whole change to the first pane. Growing from 400 to 500 with the bar at 150
    // and 4 thick moves it to 250, and the second pane keeps 246. Two zero previous lengths mean
    // there is no earlier size to compare with.
    if (mResizeLock == 2 && (mPreviousWidth != 0 || mPreviousHeight != 0)) {
        const double change = mSplitterOrientation == 1 ? w - mPreviousWidth : h - mPreviousHeight;
        // While collapsed, the position to expand to is shifted instead, so expanding later finds
        // the second pane at its kept size.
        int& position = mCollapsed ? mSavedPosition : mWantedPosition;
        position = RoundToInt(position + change);
    }
    // The limits of a small size hold only while it lasts: growing back gives the bar the place
    // the user gave it.
    if (!mCollapsed)
        mPosition = mWantedPosition;
    mPreviousWidth = w;
    mPreviousHeight = h;
    ApplyLimits();
    Layout();
    lblPointer->setGeometry(rect());
    Q_EMIT Resize();
}

// Catches up on changes that Relayout passed over while the splitter was hidden.
void Splitter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (width() > 0 && height() > 0) {
        ApplyLimits();
        Layout();
    }
}

double Splitter::TotalLength() const
{
    return mSplitterOrientation == 1 ? mUnits.FromPixelsX(width()) : mUnits.FromPixelsY(height());
}

// Brings mPosition into the range the present size allows and leaves mWantedPosition alone.
void Splitter::ApplyLimits()
{
    const double T = TotalLength();
    const double B = SplitterSize();
    if (mCollapsed) {
        // The minimums do not count while collapsed: 1 puts the bar at the start, 2 at the end
        // with room for just its own thickness.
        if (mResizeButton == 1)
            mPosition = 0;
        else if (mResizeButton == 2)
            mPosition = RoundToInt(T - B);
    } else {
        // Later checks win over earlier ones, so in a tight space the second pane's minimum beats
        // the first's. With T 100, B 4 and both minimums 60, a position of 20 becomes 60 and then
        // 36.
        if (mPosition < mControlTopLeftMin)
            mPosition = mControlTopLeftMin;
        if (T - mControlBottomRightMin - B < mPosition)
            mPosition = RoundToInt(T - mControlBottomRightMin - B);
        if (mPosition < 0)
            mPosition = 0;
        // Matters when the bar is thicker than the control: with T 3 and B 4 this gives -1, which
        // the last check turns into 0.
        if (T - B < mPosition)
            mPosition = RoundToInt(T - B);
    }
    // A control thinner than its bar keeps the bar at its top or left edge.
    if (mPosition < 0)
        mPosition = 0;
}

// Children are dealt out in turn, beginning with the second pane unless swapped, and a later child
// replaces an earlier one: A, B, C without a swap gives B and C. The order is that of children(),
// which Qt changes when a child is raised or lowered, so raising a pane can exchange the two.
std::pair<QWidget*, QWidget*> Splitter::AssignChildren() const
{
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    bool toFirst = mSwapControls;
    for (QObject* object : children()) {
        if (object == lblPointer || object == pctButton_ || !object->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(object);
        // Dialogs and other windows may have the splitter as parent without being part of its
        // surface.
        if (child->isWindow())
            continue;
        (toFirst ? first : second) = child;
        toFirst = !toFirst;
    }
    return { first, second };
}

// An Appearance property, where the child has one, decides alone; otherwise a QFrame counts when
// it has a shape and a raised or sunken shadow.
bool Splitter::HasBorder(const QWidget* child) const
{
    const QVariant appearance = child->property("Appearance");
    if (appearance.isValid())
        return appearance.toInt() == 1;
    const auto* frame = qobject_cast<const QFrame*>(child);
    return frame && frame->frameShape() != QFrame::NoFrame && frame->frameShadow() != QFrame::Plain;
}

void Splitter::PlaceInPane(QWidget* child, double left, double top, double width, double height)
{
    if (HasBorder(child)) {
        // Beyond the pane on every side, so that the child's own border is cut off.
        const double cutX = mUnits.FromTwipsX(BorderCutTwips);
        const double cutY = mUnits.FromTwipsY(BorderCutTwips);
        left -= cutX;
        top -= cutY;
        width += 2 * cutX;
        height += 2 * cutY;
    }
    // Both edges are converted and then subtracted, rather than converting the width, so
    // rectangles that share an edge in units meet at the same pixel.
    const int x0 = mUnits.ToPixelsX(left);
    const int y0 = mUnits.ToPixelsY(top);
    const int x1 = mUnits.ToPixelsX(left + width);
    const int y1 = mUnits.ToPixelsY(top + height);
    child->setGeometry(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Splitter::Layout()
{
    const bool vertical = mSplitterOrientation == 1;
    const double W = mUnits.FromPixelsX(width());
    const double H = mUnits.FromPixelsY(height());
    const double T = vertical ? W : H;
    const double B = SplitterSize();
    const double position = mPosition;

    lblPointer->setGeometry(rect());
    // Repeated at each layout because children may have been added or restacked since; the button
    // is raised below for the same reason.
    lblPointer->lower();

    const auto [first, second] = AssignChildren();

    pctButton_->raise();
    double bx, by, bw, bh;
    // The button takes the middle third of the bar's length: for a height of 300 it starts at 100
    // and is 100 high.
    if (vertical) {
        bx = position;
        by = IntDivide(H, 3);
        bw = B;
        bh = IntDivide(H, 3);
    } else {
        bx = IntDivide(W, 3);
        by = position;
        bw = IntDivide(W, 3);
        bh = B;
    }
    const int bx0 = mUnits.ToPixelsX(bx);
    const int by0 = mUnits.ToPixelsY(by);
    pctButton_->setGeometry(bx0, by0, std::max(0, mUnits.ToPixelsX(bx + bw) - bx0),
        std::max(0, mUnits.ToPixelsY(by + bh) - by0));
    pctButton_->setVisible(mResizeButton >= 1);

    if (first) {
        // With the bar at the start there is no room for the first pane. Hiding it also keeps a
        // bordered child, which is placed beyond its pane, from showing there.
        if (position < 1) {
            first->hide();
        } else {
            if (vertical)
                PlaceInPane(first, 0, 0, position, H);
            else
                PlaceInPane(first, 0, 0, W, position);
            first->show();
        }
    }
    // The second pane is not hidden, only squeezed: with the bar at T - B, its length comes to 0.
    if (second) {
        if (vertical)
            PlaceInPane(second, position + B, 0, T - position - B, H);
        else
            PlaceInPane(second, 0, position + B, W, T - position - B);
    }

    // The button may have moved away from under the pointer, so the look starts afresh.
    mButtonPressedLook = false;
    pctButton_->update();
}

// Sends no Resize signal; callers that need one emit it themselves.
void Splitter::Relayout()
{
    // A hidden splitter may not have its final size yet; the limits wait until it is shown.
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    ApplyLimits();
    Layout();
}

void Splitter::ScheduleRelayout()
{
    // Several child changes in a row lead to a single layout once control is back in the event
    // loop.
    if (mRelayoutPending)
        return;
    mRelayoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a child change during the layout can queue another one. With the
            // splitter as context object, Qt drops the call if the splitter is destroyed before it
            // runs.
            mRelayoutPending = false;
            Relayout();
        },
        Qt::QueuedConnection);
}

void Splitter::ToggleCollapsed()
{
    if (!mCollapsed) {
        // Saves the position as shown, after limits. With the bar at 150 and button 1, ApplyLimits
        // then moves it to 0, SplitterPosition still reports 150, and expanding restores 150.
        mSavedPosition = mPosition;
        mCollapsed = true;
    } else {
        mCollapsed = false;
        mPosition = mWantedPosition = mSavedPosition;
    }
    Q_EMIT PropertyChanged(QStringLiteral("Collapsed"));
    Relayout();
    pctButton_->update();
    // A toggle counts as a complete resize, so it sends the signals of both a drag step and a
    // drag's end.
    Q_EMIT Resize();
    Q_EMIT EndResize();
}

void Splitter::UpdatePointerShape()
{
    lblPointer->setCursor(mSplitterOrientation == 1 ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void Splitter::BarPress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mDragging = true;
    mLastPointer = event->globalPosition();
}

void Splitter::BarMove(QMouseEvent* event)
{
    // Testing the held buttons as well stops the drag from going on if the release never arrived
    // here.
    if (!mDragging || !(event->buttons() & Qt::LeftButton))
        return;
    if (mCollapsed) {
        // The drag starts from the collapse edge; the saved position is dropped.
        mCollapsed = false;
        pctButton_->update();
    }
    const QPointF pointer = event->globalPosition();
    const double movement = mSplitterOrientation == 1
        ? mUnits.FromPixelsX(pointer.x() - mLastPointer.x())
        : mUnits.FromPixelsY(pointer.y() - mLastPointer.y());
    mLastPointer = pointer;
    // The step is added to the limited position. Once the bar stands at a limit, any further
    // pointer travel is not remembered, and turning back moves the bar at once.
    mPosition = RoundToInt(mPosition + movement);
    ApplyLimits();
    // The limited result becomes the wanted position: unlike a shrinking control, a drag is the
    // user's own choice.
    mWantedPosition = mPosition;
    Layout();
    Q_EMIT Resize();
}

void Splitter::BarRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mDragging)
        return;
    mDragging = false;
    // Sent once for each drag, even if the pointer did not move between press and release.
    Q_EMIT EndResize();
}

void Splitter::PaintButton(QPainter& painter, const QRect& rect, bool pressed) const
{
    const QColor face = FromRGBColor(SystemColorToRGBColor(kButtonFace));
    const QColor highlight = FromRGBColor(SystemColorToRGBColor(kButtonHighlight));
    const QColor shadow = FromRGBColor(SystemColorToRGBColor(kButtonShadow));
    const QColor text = FromRGBColor(SystemColorToRGBColor(kButtonText));

    painter.fillRect(rect, face);
    if (rect.width() < 1 || rect.height() < 1)
        return;
    // Light above and dark below makes the button look raised; exchanging the two makes it look
    // pushed in.
    const QColor topLeft = pressed ? shadow : highlight;
    const QColor bottomRight = pressed ? highlight : shadow;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);

    // The arrow points where a click moves the bar: to the collapse edge, or back from it.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (inner.width() < 1 || inner.height() < 1)
        return;
    const bool vertical = mSplitterOrientation == 1;
    // Button 1 collapses to the start, so its arrow points there while expanded and away from it
    // while collapsed; for button 2 it is the reverse.
    const bool towardStart = mResizeButton == 1 ? !mCollapsed : mCollapsed;
    const int along = vertical ? inner.width() : inner.height();
    const int across = vertical ? inner.height() : inner.width();
    // The base is 2 * size - 1 pixels wide and must fit across, and the arrow takes at most half
    // the length along. An inner area of 6 by 40 gives size 3, with rows of 1, 3 and 5 pixels; at
    // least the tip is drawn.
    const int size = std::max(1, std::min(along / 2, (across + 1) / 2));
    const int alongStart = (vertical ? inner.left() : inner.top()) + (along - size) / 2;
    const int acrossMiddle = (vertical ? inner.top() : inner.left()) + (across - 1) / 2;
    const QColor arrow = pressed ? highlight : text;
    // Row 0 is the tip. It gets the lowest coordinate when pointing to the start and the highest
    // otherwise, which mirrors the same triangle.
    for (int k = 0; k < size; ++k) {
        // Row k from the tip is 2k + 1 pixels wide.
        const int a = towardStart ? alongStart + k : alongStart + size - 1 - k;
        if (vertical)
            painter.fillRect(QRect(a, acrossMiddle - k, 1, 2 * k + 1), arrow);
        else
            painter.fillRect(QRect(acrossMiddle - k, a, 2 * k + 1, 1), arrow);
    }
}
