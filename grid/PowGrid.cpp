/*
 * Paints the grid into an off-screen image, which paint events merely copy to the screen. Setters,
 * model signals and scroll bars change the state and then ask for a repaint: RefreshCells paints
 * the rows and settles both bars, while RedrawGrid paints the headers first. With mAutoRefresh
 * off, the model and scroll handlers skip their repaints until a RefreshCells turns it on again;
 * mBusy keeps one repaint from starting inside another. mVPos and mHPos mirror the values of the
 * bars, so code that moves a bar with its signals blocked must set them itself.
 */
#include "grid/PowGrid.h"

#include "grid/GridUpDown.h"
#include "grid/GridValues.h"

#include "paths/PropertyStore.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A whole-number division of two values rounded to whole numbers first, as the layout rules
// divide; a divisor below 1 counts as 1.
long long WholeDiv(double a, double b)
{
    // Rounding comes first and the division drops the rest: 100.4 by 30.5 becomes 100 / 30, which
    // is 3, as the half goes to the even 30.
    const long long d = std::max<long long>(1, static_cast<long long>(GridValues::Round(b)));
    return static_cast<long long>(GridValues::Round(a)) / d;
}

int ClampToInt(long long v)
{
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

PowGrid::PowGrid(QWidget* parent)
    : QWidget(parent)
    , mHeaders(std::make_unique<clsHeaders>())
    , mItems(std::make_unique<clsPowGridItems>())
{
    // Qt no longer erases the background, so paintEvent has to cover the whole widget: the image
    // fills the contents and the frame fills the margin.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    mAmbientFont = QWidget::font();
    mFont = mHeaderFont = mButtonFont = mTitleFont = mAmbientFont;
    UpdateTwipsPerPixel();

    mVScroll = new QScrollBar(Qt::Vertical, this);
    mHScroll = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : { mVScroll, mHScroll }) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        // The enabled state records whether a bar is needed. Visibility cannot, because a vertical
        // bar that is not needed is still shown, disabled, when mShowVerticalBar is set.
        bar->setEnabled(false);
        bar->hide();
    }
    connect(mVScroll, &QScrollBar::valueChanged, this, &PowGrid::OnVScrollChanged);
    connect(mHScroll, &QScrollBar::valueChanged, this, &PowGrid::OnHScrollChanged);
    // The value at the press is compared at the release, so a thumb put back where it started
    // emits nothing then.
    connect(
        mVScroll, &QScrollBar::sliderPressed, this, [this] { mVDragStart = mVScroll->value(); });
    connect(
        mHScroll, &QScrollBar::sliderPressed, this, [this] { mHDragStart = mHScroll->value(); });
    // The end of a thumb drag is the one change that is reported.
    connect(mVScroll, &QScrollBar::sliderReleased, this, [this] {
        if (mVScroll->value() != mVDragStart)
            Q_EMIT ScrollGrid();
    });
    connect(mHScroll, &QScrollBar::sliderReleased, this, [this] {
        if (mHScroll->value() != mHDragStart)
            Q_EMIT ScrollGrid();
    });

    CreateEditors();

    connect(mHeaders.get(), &clsHeaders::ItemAdded, this, &PowGrid::OnHeadersAdded);
    connect(mItems.get(), &clsPowGridItems::ItemAdded, this, &PowGrid::OnItemsAdded);
    connect(mItems.get(), &clsPowGridItems::ItemChanged, this, &PowGrid::OnItemsChanged);
    connect(mItems.get(), &clsPowGridItems::ItemRemoved, this, &PowGrid::OnItemsRemoved);

    SetBorderStyle(mBorderStyle);
    // SetBorderStyle makes the surface only when the margins change, so a grid without a border
    // gets its first one here. Otherwise the size already matches and the call returns at once.
    ResizeSurface();
}

PowGrid::~PowGrid()
{
    mDestroying = true;
    mAutoRefresh = false;
    // The children go before the model, without calling back into a grid that is going away.
    const QList<QWidget*> children
        = { mTxtInput, mUpdInput, mCmbInput, mDtpInput, mVScroll, mHScroll };
    for (QWidget* w : children) {
        w->removeEventFilter(this);
        w->disconnect(this);
    }
    // Left to QWidget, the children would be deleted only after the members of this class are
    // gone.
    qDeleteAll(children);
    // A removal notice sent by Clear would reach OnItemsRemoved, which uses the vertical bar that
    // has just been deleted.
    mItems->disconnect(this);
    mHeaders->disconnect(this);
    mItems->Clear();
    mHeaders->Clear();
}

// ---------------------------------------------------------------------------------------------
// Properties

void PowGrid::SetHeadlineColor(GridColor value)
{
    mHeadlineColor = value;
    // RedrawGrid does not look at mAutoRefresh and its repaint switches it on, so setting a colour
    // in the middle of a refill ends the hold on repaints.
    RedrawGrid();
}

void PowGrid::SetShadowColor(GridColor value)
{
    mShadowColor = value;
    RedrawGrid();
}

void PowGrid::SetTextColor(GridColor value)
{
    mTextColor = value;
    RedrawGrid();
}

void PowGrid::SetSelRow(std::int32_t value)
{
    // The edit row follows only a real change, so selecting the same row again leaves it alone.
    // The value is not checked here; SelectedItem gives none for a row that does not exist.
    if (value != mSelRow) {
        mSelRow = value;
        mEditRow = value;
    }
    if (mAutoRefresh)
        RefreshCells();
}

void PowGrid::SetShowSelectedRow(bool value)
{
    mShowSelectedRow = value;
    RedrawGrid();
}

void PowGrid::SetCellHeightMargin(std::int32_t value)
{
    mCellHeightMargin = value;
    RefreshCells();
}

void PowGrid::SetShowVerticalBar(bool value)
{
    mShowVerticalBar = value;
    if (mAutoRefresh)
        RefreshCells();
}

void PowGrid::SetCellLines(std::int32_t value)
{
    // Zero lines would compute to a row of no height, so such values are ignored. No repaint is
    // asked for here.
    if (value > 0)
        mCellLines = value;
}

void PowGrid::SetBorderStyle(std::int32_t value)
{
    mBorderStyle = value;
    // Only style 1 has a border. Its one-pixel margin keeps the image off the frame line, and
    // since the margin changes the contents area, the surface is fitted to it at once.
    const int m = value == 1 ? 1 : 0;
    if (contentsMargins() != QMargins(m, m, m, m)) {
        setContentsMargins(m, m, m, m);
        ResizeSurface();
        update();
    }
}

void PowGrid::Refresh()
{
    // Copies the existing image to the screen again; no row is painted anew.
    UpdateCells();
}

// ---------------------------------------------------------------------------------------------
// The property store

namespace {

std::string StoredText(GridColor v)
{
    // Written as a signed number, so a system colour with its top bit set comes out negative:
    // 0x8000000F is stored as -2147483633.
    return std::to_string(static_cast<std::int32_t>(v));
}
std::string StoredText(std::int32_t v)
{
    return std::to_string(v);
}
std::string StoredText(bool v)
{
    return v ? "True" : "False";
}
std::string StoredText(const QFont& v)
{
    return v.toString().toStdString();
}

void ParseStored(const std::string& s, GridColor& v)
{
    const double d = GridValues::LeadingNumber(QString::fromStdString(s));
    // The mask accepts the signed and the unsigned form alike: -2147483633 and 2147483663 both
    // give 0x8000000F.
    v = static_cast<GridColor>(static_cast<long long>(d) & 0xFFFFFFFFLL);
}
void ParseStored(const std::string& s, std::int32_t& v)
{
    const double d = GridValues::Round(GridValues::LeadingNumber(QString::fromStdString(s)));
    // Clamped while still a double, because converting a double outside the target's range is
    // undefined.
    v = static_cast<std::int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}
void ParseStored(const std::string& s, bool& v)
{
    v = GridValues::IsTrue(QString::fromStdString(s));
}
void ParseStored(const std::string& s, QFont& v)
{
    // Parsed into a scratch font, so a text that describes no font leaves the default that
    // ReadProperties has already put in v.
    QFont f;
    if (f.fromString(QString::fromStdString(s)))
        v = f;
}

} // namespace

// The single list of stored properties, walked for both reading and writing so that names and
// defaults cannot differ between the two. Self is const when writing. A property of a new type
// also needs a StoredText and a ParseStored overload.
template <class Self, class Visitor> void PowGrid::VisitProperties(Self& s, Visitor&& visit)
{
    const QFont ambient = s.mAmbientFont;
    visit("HeadlineColor", s.mHeadlineColor, SysButtonFace);
    visit("ShadowColor", s.mShadowColor, SysButtonShadow);
    visit("TextColor", s.mTextColor, SysButtonText);
    visit("SelRow", s.mSelRow, std::int32_t { 0 });
    visit("Font", s.mFont, ambient);
    visit("HeaderFont", s.mHeaderFont, ambient);
    visit("HeaderHeight", s.mHeaderHeight, std::int32_t { 0 });
    visit("CellHeight", s.mCellHeight, std::int32_t { 0 });
    visit("AllowEdit", s.mAllowEdit, true);
    visit("ColorUneditable", s.mColorUneditable, GridColor { 0xFFFFFF });
    visit("ColorEditable", s.mColorEditable, GridColor { 0xFFFFFF });
    visit("ColorSelectedRow", s.mColorSelectedRow, SysHighlight);
    visit("ShowSelectedRow", s.mShowSelectedRow, false);
    visit("ColorSelectedText", s.mColorSelectedText, SysHighlightText);
    visit("ColorLightShadow", s.mColorLightShadow, SysButtonShadow);
    visit("ColorDarkShadow", s.mColorDarkShadow, SysDarkShadow);
    visit("ColorUnused", s.mColorUnused, GridColor { 0xC8C8C8 });
    visit("ColorGrid", s.mColorGrid, SysButtonShadow);
    visit("HScrollIncrement", s.mHScrollIncrement, std::int32_t { 750 });
    visit("AutoRefresh", s.mAutoRefresh, true);
    visit("CellHeightMargin", s.mCellHeightMargin, std::int32_t { 120 });
    visit("ColorHeadlineShadow", s.mColorHeadlineShadow, GridColor { 0xC8C8C8 });
    visit("ShowVerticalBar", s.mShowVerticalBar, true);
    visit("CellLines", s.mCellLines, std::int32_t { 1 });
    visit("BorderStyle", s.mBorderStyle, std::int32_t { 1 });
    visit("ColorHeadlineText", s.mColorHeadlineText, SysButtonText);
    visit("ColorUneditableAlternate", s.mColorUneditableAlternate, GridColor { 0xFFFFFF });
    visit("AlternateColors", s.mAlternateColors, false);
    visit("UseTouchScreen", s.mUseTouchScreen, false);
    visit("ButtonFont", s.mButtonFont, ambient);
    visit("ButtonRoundSize", s.mButtonRoundSize, std::int32_t { 20 });
    visit("ButtonColor", s.mButtonColor, GridColor { 0xC8C8C8 });
    visit("ButtonBorderColor", s.mButtonBorderColor, GridColor { 0x505050 });
    visit("ButtonClickColor", s.mButtonClickColor, GridColor { 0x00FFFF });
    visit("ColorProgressBar", s.mColorProgressBar, GridColor { 0xFF0000 });
    visit("ColorEmptyProgressBar", s.mColorEmptyProgressBar, GridColor { 0xFFFFFF });
    visit("TitleFont", s.mTitleFont, ambient);
    visit("ColorTitleBackground", s.mColorTitleBackground, GridColor { 0xFFFFFF });
    visit("ColorTitleText", s.mColorTitleText, GridColor { 0 });
    visit("AllowExpandCollapse", s.mAllowExpandCollapse, true);
}

void PowGrid::ReadProperties(const PropertyStore& store)
{
    VisitProperties(*this, [&store](const char* name, auto& member, auto defaultValue) {
        // The default goes in first, so a property without an entry does not keep its earlier
        // value.
        member = defaultValue;
        if (const std::optional<std::string> text = store.Read(name))
            ParseStored(*text, member);
    });
    // The visitor sets the member directly and bypasses SetCellLines, so the lower bound is
    // applied again here.
    if (mCellLines <= 0)
        mCellLines = 1;
    // The member is already set, but the margins follow only through the setter.
    SetBorderStyle(mBorderStyle);
}

void PowGrid::WriteProperties(PropertyStore& store) const
{
    VisitProperties(*this, [&store](const char* name, const auto& member, auto defaultValue) {
        store.WriteProperty(name, StoredText(member), StoredText(defaultValue));
    });
}

// ---------------------------------------------------------------------------------------------
// Geometry

void PowGrid::UpdateTwipsPerPixel()
{
    // An inch has 1440 twips, so a pixel is 15 twips at 96 dpi and 12 at 120 dpi. The lower bound
    // of 1 prevents a division by zero.
    mTppX = 1440.0 / std::max(1, logicalDpiX());
    mTppY = 1440.0 / std::max(1, logicalDpiY());
}

QPoint PowGrid::SurfaceOrigin() const
{
    return contentsRect().topLeft();
}

double PowGrid::SurfaceWidth() const
{
    return contentsRect().width() * mTppX;
}

double PowGrid::SurfaceHeight() const
{
    return contentsRect().height() * mTppY;
}

double PowGrid::VScrollWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mVScroll) * mTppX;
}

double PowGrid::HScrollHeight() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mHScroll) * mTppY;
}

bool PowGrid::VScrollEnabled() const
{
    // isEnabled would also be false while the grid or its window is disabled; isEnabledTo leaves
    // the grid's own state out, so a needed bar still counts as needed.
    return mVScroll->isEnabledTo(this);
}

bool PowGrid::HScrollEnabled() const
{
    return mHScroll->isEnabledTo(this);
}

double PowGrid::ScaleWidth() const
{
    // mShowVerticalBar reserves the bar's strip even when no bar is needed. isHidden reads the
    // bar's own flag, while isVisible would be false as long as the grid is not on screen.
    const bool bar = (!mVScroll->isHidden() && !mVScrollWithdrawn) || mShowVerticalBar;
    return SurfaceWidth() - (bar ? VScrollWidth() : 0);
}

double PowGrid::ScaleHeight() const
{
    return SurfaceHeight() - (!mHScroll->isHidden() ? HScrollHeight() : 0);
}

std::int32_t PowGrid::VisibleCells() const
{
    // A row cut off at the bottom counts: room for 10.3 rows becomes 10.8 and rounds to 11.
    return static_cast<std::int32_t>(
        GridValues::Round(ScaleHeight() / EffectiveCellHeight() + 0.5));
}

void PowGrid::ResizeSurface()
{
    // At least 1 x 1, since an image without size is null and cannot be painted on.
    const QSize logical = contentsRect().size().expandedTo(QSize(1, 1));
    const qreal dpr = devicePixelRatioF();
    if (!mSurface.isNull() && mSurface.deviceIndependentSize().toSize() == logical
        && mSurface.devicePixelRatio() == dpr)
        return;
    // The image has device pixels but is addressed in logical ones: at ratio 2 an area of 300 x
    // 200 gets 600 x 400 pixels.
    QImage next(logical * dpr, QImage::Format_RGB32);
    next.setDevicePixelRatio(dpr);
    // Text painted on the image is sized by the image's resolution, so it takes that of the
    // widget: 96 dpi are 3780 dots per metre.
    next.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    next.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    next.fill(ResolveColor(mColorUnused));
    // The old picture is carried over because a resize with refresh held back is not followed by a
    // repaint; newly gained area shows the unused colour.
    if (!mSurface.isNull()) {
        QPainter p(&next);
        p.drawImage(QPoint(0, 0), mSurface);
    }
    mSurface = std::move(next);
    mFm.reset();
    mFontCaches.clear(); // the metrics follow the surface's resolution
    mFontCacheIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Rows and scrolling

PowGridItem* PowGrid::FirstVisible() const
{
    if (mVPos < 0 || mVPos + 1 > mItems->Count())
        return nullptr;
    // The bar counts from 0 and item positions from 1. A sum past the last item gives no row.
    const int k = mVPos + 1;
    return mItems->ItemExist(k + mItems->CountVisibleOffset(k)).get();
}

void PowGrid::SetFirstVisible(const PowGridItem* row)
{
    if (!row)
        return;
    const int index = row->Index();
    if (index < 1 || index > mItems->Count())
        return;
    mVScroll->setValue(index - 1);
    // Read back from the bar, which limits the value to its range, so the row asked for may not
    // become the first one.
    mVPos = mVScroll->value();
}

PowGridItem* PowGrid::SelectedItem() const
{
    if (mSelRow <= 0)
        return nullptr;
    return mItems->ItemExist(mSelRow).get();
}

void PowGrid::ComputeCellHeight()
{
    // The margin counts once per line: text 195 twips high with a margin of 120 and 2 lines gives
    // 630.
    mCellHeight = static_cast<std::int32_t>(
        GridValues::Round((TextHeight() + mCellHeightMargin) * mCellLines));
    if (mImageList) {
        // The picture needs its own height plus 60 twips: 32 pixels at 15 twips ask for 540, which
        // raises a row of 315 but not one of 630.
        const double withImage = mImageList->ImageHeight() * mTppY + 60;
        if (withImage > mCellHeight)
            mCellHeight = static_cast<std::int32_t>(GridValues::Round(withImage));
    }
}

void PowGrid::RedrawGrid()
{
    // An image takes one painter at a time, so the headers are left out while a repaint is under
    // way.
    if (!mSurface.paintingActive()) {
        QPainter p(&mSurface);
        DrawHeaders(p);
    }
    // Asked for here as well, because RefreshCells returns without an update when it is busy.
    UpdateCells();
    RefreshCells();
}

void PowGrid::RefreshCells()
{
    if (mBusy)
        return;
    ++mRepaints.allRows;
    mBusy = true;
    try {
        QPainter p(&mSurface);
        double total = 0;
        double bottom = 0;
        // A scroll-bar update that moves the rows paints them again; a few passes settle it.
        for (int pass = 0; pass < 4; ++pass) {
            PaintRows(p, total, bottom);
            const int before = mVPos;
            const bool vNeeded = UpdateVerticalScrollBar();
            // The rows just painted started at the old position, so they are painted again before
            // their width decides about the horizontal bar.
            if (mVPos != before)
                continue;
            // The vertical bar covers part of the surface: columns of 5000 twips beside a bar of
            // 255 need 5255.
            if (vNeeded)
                total += VScrollWidth();
            UpdateHorizontalScrollBar(total);
            if (mVPos == before)
                break;
        }
        ArrangeScrollBars();
        // The corner between the two bars belongs to neither, so old cell pixels would stay there.
        // The second case is a vertical bar that is shown without being needed.
        if (mVScroll->isEnabledTo(this) && mHScroll->isEnabledTo(this))
            FillBox(p, SurfaceWidth() - VScrollWidth(), SurfaceHeight() - HScrollHeight(),
                SurfaceWidth(), SurfaceHeight(), mColorUnused);
        else if (mHScroll->isEnabledTo(this) && mShowVerticalBar)
            FillBox(p, SurfaceWidth() - VScrollWidth(), SurfaceHeight() - HScrollHeight(),
                SurfaceWidth(), SurfaceHeight(), mColorUnused);
        // Clears what earlier, longer contents left below the last row.
        FillBox(p, 0, bottom + mTppY, SurfaceWidth(), SurfaceHeight(), mColorUnused);
    } catch (...) {
        // A repaint goes on whatever a row holds; what was drawn stays.
    }
    // Reached after an exception too; if mBusy stayed set, every later repaint would return at
    // once.
    mAutoRefresh = true;
    mBusy = false;
    UpdateCells();
}

void PowGrid::UpdateCells()
{
    // The scroll bars are children: repainting them with the cells would cost each edit a
    // repaint of two styled bars that did not change.
    QRegion region(rect());
    for (const QScrollBar* bar : { mVScroll, mHScroll })
        if (bar && bar->isVisible())
            region -= bar->geometry();
    update(region);
}

bool PowGrid::UpdateVerticalScrollBar()
{
    const double hh = HScrollEnabled() ? HScrollHeight() : 0;
    // The overhang in twips. Hidden rows take no part in it, and the horizontal bar's height is
    // added only while that bar is enabled.
    const double over = static_cast<double>(mCellHeight) * mItems->CountVisible() + mHeaderHeight
        - SurfaceHeight();
    // An unblocked change would run OnVScrollChanged, which closes the editors and reports a
    // scroll.
    const QSignalBlocker block(mVScroll);
    if (over + hh > 0) {
        if (!VScrollEnabled()) {
            mVScroll->setEnabled(true);
            mVScroll->setValue(0);
            mVPos = 0;
        }
        // With no horizontal bar, 20 rows of 300 and a header of 300 on a surface of 4500 overhang
        // by 1800, which gives 1800 / 300 + 1 = 7 steps.
        const int m = ClampToInt(WholeDiv(over + hh, EffectiveCellHeight()) + 1);
        if (m != mVScroll->maximum()) {
            mVScroll->hide();
            mVScroll->setMaximum(m);
            mVScroll->setPageStep(m < 5 ? m : 5);
            mVScroll->setSingleStep(1);
            // A smaller maximum can pull the value down, so the position is read back. The bar
            // stays hidden until ArrangeScrollBars shows it.
            mVPos = mVScroll->value();
        }
        return true;
    }
    if (VScrollEnabled()) {
        mVScroll->setEnabled(false);
        mVScroll->setValue(0);
        mVPos = 0;
    }
    return false;
}

bool PowGrid::UpdateHorizontalScrollBar(double totalWidth)
{
    const double w = SurfaceWidth();
    if (w < totalWidth) {
        if (!HScrollEnabled()) {
            {
                const QSignalBlocker block(mHScroll);
                mHScroll->setEnabled(true);
                mHScroll->setValue(0);
            }
            mHPos = 0;
            UpdateVerticalScrollBar(); // the bar takes its height from the rows
        }
        // With an increment of 750, an excess of 2000 gives 2.67 + 1, rounded to 4 steps, enough
        // to reach the last column's end.
        const double q = (totalWidth - w) / EffectiveHScrollIncrement() + 1;
        const int max = ClampToInt(static_cast<long long>(GridValues::Round(q)));
        if (max != mHScroll->maximum()) {
            const QSignalBlocker block(mHScroll);
            mHScroll->hide();
            mHScroll->setMaximum(max);
            mHScroll->setPageStep(max < 5 ? max : 5);
            mHScroll->setSingleStep(1);
            mHPos = mHScroll->value();
        }
        return true;
    }
    if (HScrollEnabled()) {
        {
            const QSignalBlocker block(mHScroll);
            mHScroll->setEnabled(false);
            mHScroll->setValue(0);
        }
        mHPos = 0;
        UpdateVerticalScrollBar();
    }
    return false;
}

void PowGrid::ArrangeScrollBars()
{
    const QRect inner = contentsRect();
    const int w = inner.width();
    const int h = inner.height();
    const int vw = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mVScroll);
    const int hh = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mHScroll);
    const QPoint o = inner.topLeft();
    const bool vNeeded = VScrollEnabled();
    const bool hNeeded = HScrollEnabled();

    // A bar withdrawn by a refill that is still on screen stays there when it is still needed,
    // without being hidden and shown again (and repainted).
    mVScrollWithdrawn = false;
    auto place = [](QScrollBar* bar, const QRect& r, bool shown) {
        if (shown && bar->geometry() != r)
            bar->setGeometry(r);
        if (shown && bar->isHidden())
            bar->show();
        else if (!shown && !bar->isHidden())
            bar->hide();
    };
    const QRect vFull(o + QPoint(w - vw, 0), QSize(vw, h));
    // The short forms leave the corner free where both bars are shown.
    const QRect vShort(o + QPoint(w - vw, 0), QSize(vw, h - hh));
    const QRect hShort(o + QPoint(0, h - hh), QSize(w - vw, hh));
    const QRect hFull(o + QPoint(0, h - hh), QSize(w, hh));
    if (vNeeded && hNeeded) {
        place(mVScroll, vShort, true);
        place(mHScroll, hShort, true);
    } else if (vNeeded) {
        place(mVScroll, vFull, true);
        place(mHScroll, hFull, false);
    } else if (hNeeded && mShowVerticalBar) {
        // The vertical bar is disabled here and merely fills the strip that ScaleWidth keeps free
        // for it.
        place(mVScroll, vShort, true);
        place(mHScroll, hShort, true);
    } else if (hNeeded) {
        place(mVScroll, vFull, false);
        place(mHScroll, hFull, true);
    } else if (mShowVerticalBar) {
        place(mVScroll, vFull, true);
        place(mHScroll, hFull, false);
    } else {
        place(mVScroll, vFull, false);
        place(mHScroll, hFull, false);
    }
}

void PowGrid::OnVScrollChanged(int value)
{
    mVPos = value;
    // An open editor lies over a cell that is about to move, so it is closed before the rows are
    // painted.
    HideInputs();
    if (mAutoRefresh)
        RefreshCells();
    // During a thumb drag nothing is emitted here; the release handler does it once.
    if (!mVScroll->isSliderDown())
        Q_EMIT ScrollGrid();
}

void PowGrid::OnHScrollChanged(int value)
{
    mHPos = value;
    HideInputs();
    if (mAutoRefresh) {
        // The captions move sideways with their columns, so the headers are painted too, unlike in
        // a vertical scroll.
        if (!mSurface.paintingActive()) {
            QPainter p(&mSurface);
            DrawHeaders(p);
        }
        RefreshCells();
    }
    if (!mHScroll->isSliderDown())
        Q_EMIT ScrollGrid();
}

void PowGrid::MouseWheel(long Delta)
{
    if (!VScrollEnabled())
        return;
    const int v = mVScroll->value();
    // One row per call, towards the end for a negative Delta; its size does not count, so
    // wheelEvent splits larger turns into notches.
    if (Delta < 0 && v < mVScroll->maximum())
        mVScroll->setValue(v + 1);
    else if (Delta >= 1 && v >= 1)
        mVScroll->setValue(v - 1);
}

void PowGrid::CollapseAll()
{
    // Hidden rows stay in the collection; the scroll range counts visible rows only and follows at
    // the repaint.
    for (const auto& row : *mItems)
        if (!row->TitleLine())
            row->SetVisible(false);
    RefreshCells();
}

// ---------------------------------------------------------------------------------------------
// Model events

void PowGrid::OnHeadersAdded()
{
    RedrawGrid();
}

void PowGrid::OnItemsAdded()
{
    if (mAutoRefresh)
        RefreshCells();
}

void PowGrid::OnItemsChanged(PowGridItem* item, int column)
{
    if (mAutoRefresh)
        RefreshItemCell(item, column);
}

void PowGrid::OnItemsRemoved()
{
    // The selection is a row number, not an object: it is dropped only when it points past the
    // end, otherwise it names whatever row now has that number.
    if (mSelRow > mItems->Count()) {
        mSelRow = 0;
        mEditRow = 0;
    }
    if (mItems->Count() == 0) {
        // Blocked so that emptying the grid is not reported as a scroll.
        const QSignalBlocker block(mVScroll);
        mVScroll->setValue(0);
        mVPos = 0;
        // Within a refill the rows are laid out as without the bar; the repaint at its end
        // decides whether the bar is needed.
        if (mAutoRefresh)
            mVScroll->hide();
        else
            mVScrollWithdrawn = true;
    }
    if (mAutoRefresh)
        RefreshCells();
}

// ---------------------------------------------------------------------------------------------
// Window events

void PowGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect inner = contentsRect();
    if (mBorderStyle == 1) {
        p.setPen(palette().color(QPalette::Dark));
        // drawRect reaches one pixel beyond its rectangle on the right and below, so without the
        // adjustment those two edges would be cut off.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.drawImage(inner.topLeft(), mSurface);
}

void PowGrid::resizeEvent(QResizeEvent*)
{
    ResizeSurface();
    HideInputs();
    if (mAutoRefresh)
        RedrawGrid();
    Q_EMIT Resize();
}

void PowGrid::showEvent(QShowEvent*)
{
    // The grid may appear on a screen with another resolution, so the twips factors and the
    // surface are brought up to date before anything is painted.
    UpdateTwipsPerPixel();
    ResizeSurface();
    RedrawGrid();
}

void PowGrid::hideEvent(QHideEvent*)
{
    HideInputs();
}

void PowGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

void PowGrid::wheelEvent(QWheelEvent* event)
{
    // One row per notch (120 units); fine-grained wheels add up to a notch first.
    mWheelRemainder += event->angleDelta().y();
    // Turns of 50, 50 and 50 add up to 150: one row is scrolled and 30 are kept for the next
    // event.
    while (mWheelRemainder >= 120) {
        mWheelRemainder -= 120;
        MouseWheel(120);
    }
    while (mWheelRemainder <= -120) {
        mWheelRemainder += 120;
        MouseWheel(-120);
    }
    // Accepted even when no row moved, so that a parent does not scroll instead.
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Colours

QColor PowGrid::ResolveColor(GridColor color) const
{
    // With the top bit set, the low byte picks a system colour from the current palette; a number
    // not listed gives the window colour.
    if (color & 0x80000000u) {
        const QPalette& pal = palette();
        switch (color & 0xFFu) {
        case 0x01:
            return pal.color(QPalette::Window); // desktop
        case 0x04:
            return pal.color(QPalette::Window); // menu
        case 0x05:
            return pal.color(QPalette::Base); // window
        case 0x06:
            return pal.color(QPalette::Shadow); // window frame
        case 0x07:
            return pal.color(QPalette::WindowText); // menu text
        case 0x08:
            return pal.color(QPalette::Text); // window text
        case 0x0D:
            return pal.color(QPalette::Highlight);
        case 0x0E:
            return pal.color(QPalette::HighlightedText);
        case 0x0F:
            return pal.color(QPalette::Button); // button face
        case 0x10:
            return pal.color(QPalette::Dark); // button shadow
        case 0x11:
            return pal.color(QPalette::Disabled, QPalette::Text); // grey text
        case 0x12:
            return pal.color(QPalette::ButtonText);
        case 0x14:
            return pal.color(QPalette::Light); // 3-D highlight
        case 0x15:
            return pal.color(QPalette::Shadow); // 3-D dark shadow
        case 0x16:
            return pal.color(QPalette::Midlight); // 3-D light
        case 0x17:
            return pal.color(QPalette::ToolTipText);
        case 0x18:
            return pal.color(QPalette::ToolTipBase);
        default:
            return pal.color(QPalette::Window);
        }
    }
    // Plain colours hold red in the lowest byte and blue in the third: 0x00FFFF is yellow and
    // 0xFF0000 is blue.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
        static_cast<int>((color >> 16) & 0xFF));
}

GridColor PowGrid::ColorFromRgb(int red, int green, int blue)
{
    // The reverse of the plain case in ResolveColor: 255, 128, 0 gives 0x0080FF. Each part keeps
    // its low 8 bits only, so 256 counts as 0.
    return static_cast<GridColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
