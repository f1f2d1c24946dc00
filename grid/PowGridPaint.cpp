// Painting of the grid: headers, cells of every data type, title rows, wrapped text.
#include "grid/PowGrid.h"

#include "grid/GridGlyphs.h"
#include "grid/GridTextWrap.h"
#include "grid/GridValues.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Whole-number division of two values rounded to whole numbers first, toward zero.
long long HalfOf(double v)
{
    // The division drops the half: 101 gives 50 and -7 gives -3. A negative result occurs when the
    // content is larger than its box.
    return static_cast<long long>(GridValues::Round(v)) / 2;
}

// Shown in place of a value that does not parse as its type or has no entry in its list.
const QString kUnknown = QStringLiteral("???");

} // namespace

// ---------------------------------------------------------------------------------------------
// Drawing primitives (twips in, pixels out)

int PowGrid::PxX(double twips) const
{
    // Floor rather than a plain cast, because x goes negative once the grid is scrolled. At 15
    // twips per pixel, 38 gives 3 and -38 gives -3, where a cast after adding 0.5 would give -2
    // and shift columns left of the edge.
    return static_cast<int>(std::floor(twips / mTppX + 0.5));
}

int PowGrid::PxY(double twips) const
{
    return static_cast<int>(std::floor(twips / mTppY + 0.5));
}

// Keeps the painter's font, the metrics and the cache index in step, so text is measured with the
// font it is drawn in. Pass null for p to measure only; the painter then keeps its old font until
// the next call with a painter.
void PowGrid::SetDrawFont(QPainter* p, const QFont& font)
{
    mDrawFont = font;
    if (p)
        p->setFont(font);
    mFm.emplace(font, &mSurface);
    mFontCacheIndex = -1;
}

// Finds the widths and shaped texts kept for mDrawFont, or builds them on first use. The reference
// holds only until a further font makes the list overflow, so fetch it again after a font change.
PowGrid::FontCache& PowGrid::CurrentFontCache() const
{
    auto* self = const_cast<PowGrid*>(this);
    // SetDrawFont forgets the index whenever the font changes.
    if (mFontCacheIndex >= 0)
        return *mFontCaches[static_cast<std::size_t>(mFontCacheIndex)];
    for (std::size_t i = 0; i < mFontCaches.size(); ++i)
        if (mFontCaches[i]->font == mDrawFont) {
            self->mFontCacheIndex = static_cast<int>(i);
            return *mFontCaches[i];
        }
    // At most eight fonts are kept; a ninth drops them all and starts over with itself.
    if (mFontCaches.size() >= 8)
        self->mFontCaches.clear();
    auto cache = std::make_unique<FontCache>();
    cache->font = mDrawFont;
    const QFontMetricsF fm(mDrawFont, &mSurface);
    // -1 marks the control characters (below 32 and 127 to 159), for which PlainlyFits must not
    // rely on an advance width.
    for (int c = 0; c < 256; ++c)
        cache->px[static_cast<std::size_t>(c)] = c < 32 || (c >= 127 && c < 160)
            ? -1.0f
            : static_cast<float>(fm.horizontalAdvance(QChar(c)));
    self->mFontCaches.push_back(std::move(cache));
    self->mFontCacheIndex = static_cast<int>(mFontCaches.size() - 1);
    return *mFontCaches.back();
}

// A cheap estimate that spares shaping the text. True means it fits; false means only that the
// caller has to measure it with TextWidth.
bool PowGrid::PlainlyFits(const QString& text, double limit) const
{
    const std::array<float, 256>& px = CurrentFontCache().px;
    double sum = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u > 255 || px[u] < 0)
            return false;
        sum += px[u];
    }
    // Shaping only narrows Latin text by kerning; the margin covers rounding and rare exceptions.
    return (sum * 1.1 + 2) * mTppX <= limit;
}

void PowGrid::DrawText(QPainter& p, const QString& text, const QPoint& topLeft)
{
    // Shaped once, drawn for the shadow and the text, and again by the next repaint.
    FontCache& cache = CurrentFontCache();
    // Looked up by the text as given, before control characters are replaced, so the key must stay
    // the unmodified value when it is inserted below.
    QStaticText* shaped = cache.texts.object(text);
    if (!shaped) {
        // A value may hold a lone CR or a tab: it stays on its one line.
        QString oneLine = text;
        for (QChar& c : oneLine)
            if (c.unicode() < 32)
                c = QLatin1Char(' ');
        shaped = new QStaticText(oneLine);
        // The default format guesses, and would render a cell value that looks like HTML as
        // markup.
        shaped->setTextFormat(Qt::PlainText);
        cache.texts.insert(text, shaped);
    }
    p.drawStaticText(topLeft, *shaped);
}

double PowGrid::TextWidth(const QString& text) const
{
    // Covers measuring before any SetDrawFont call has created the metrics.
    if (!mFm)
        const_cast<PowGrid*>(this)->mFm.emplace(mDrawFont, &mSurface);
    return mFm->horizontalAdvance(text) * mTppX;
}

double PowGrid::TextHeight() const
{
    if (!mFm)
        const_cast<PowGrid*>(this)->mFm.emplace(mDrawFont, &mSurface);
    return mFm->height() * mTppY;
}

// Accepts the corners in either order. Both corner pixels are included, so at 15 twips per pixel 0
// to 150 covers pixels 0 to 10, eleven in all. Callers subtract one pixel where the box must not
// touch its neighbour.
void PowGrid::FillBox(QPainter& p, double x1, double y1, double x2, double y2, GridColor color)
{
    const int a = PxX(std::min(x1, x2));
    const int b = PxY(std::min(y1, y2));
    const int c = PxX(std::max(x1, x2));
    const int d = PxY(std::max(y1, y2));
    p.fillRect(QRect(QPoint(a, b), QPoint(c, d)), ResolveColor(color));
}

void PowGrid::DrawLine(QPainter& p, double x1, double y1, double x2, double y2, GridColor color)
{
    // Width 0 is a cosmetic pen, one pixel wide whatever the painter's scale.
    p.setPen(QPen(ResolveColor(color), 0));
    p.drawLine(QPoint(PxX(x1), PxY(y1)), QPoint(PxX(x2), PxY(y2)));
}

// Takes the changed area in surface pixels and moves it by the surface's origin before asking for
// the update; an empty rectangle asks for everything.
void PowGrid::FinishPaint(const QRect& dirty)
{
    if (dirty.isEmpty())
        update();
    else
        update(dirty.translated(SurfaceOrigin()));
}

// ---------------------------------------------------------------------------------------------
// PrintWrappedText

void PowGrid::PrintWrappedText(QPainter& p, double x, double y, const QString& text, double width,
    int alignment, GridColor textColor, double boxHeight, GridColor shadowColor, int maxLines)
{
    // Leaves five pixels free on each side, which the left and right positions below also assume.
    const double limit = width - 10 * mTppX;
    const GridTextWrap::Measure measure = [this](const QString& s) { return TextWidth(s); };
    const QStringList lines = GridTextWrap::FillLines(text, limit, maxLines, measure);
    const int n = static_cast<int>(lines.size());
    const double th = TextHeight();
    // Centres the block of lines in the box. With a height of 300 and line height of 200 twips,
    // one line starts at 50 and two lines at -50, so too many lines overflow equally above and
    // below.
    const double base = static_cast<double>(HalfOf(boxHeight - n * th));
    const QColor shadow = ResolveColor(shadowColor);
    const QColor fore = ResolveColor(textColor);
    for (int i = 0; i < n; ++i) {
        QString line = lines[i];
        double tw = -1;
        // Only the last line is checked against the limit and shortened here. The return skips
        // nothing but this line, and since an empty line counts as all spaces, an empty text draws
        // nothing.
        if (i == n - 1) {
            if (width <= 0
                || std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); }))
                return;
            if (alignment != 1 && alignment != 2 && PlainlyFits(line, limit)) {
                // Fits: no exact width needed for a left-aligned line.
            } else {
                tw = TextWidth(line);
                if (tw > limit) {
                    line = GridTextWrap::ShortenLine(line, limit, measure);
                    tw = TextWidth(line);
                }
            }
        }
        if (line.isEmpty())
            continue;
        double xs = x + 5 * mTppX;
        if (alignment == 1 || alignment == 2) {
            // Still -1 for the lines before the last one, which have not been measured yet.
            if (tw < 0)
                tw = TextWidth(line);
            // Alignment 1 is right, 2 is centred and any other value is left. For a width of 1500,
            // a text of 600 and 15 twips per pixel, right starts at 825, centred at 450 and left
            // at 75 from x.
            xs = alignment == 1 ? x + width - 5 * mTppX - tw
                                : x + static_cast<double>(HalfOf(width) - HalfOf(tw));
        }
        // The shadow goes one pixel lower because the text itself is drawn one pixel up and to the
        // left of it.
        const double ys = y + base + mTppY + i * th;
        const QPoint at(PxX(xs), PxY(ys));
        p.setPen(shadow);
        DrawText(p, line, at);
        p.setPen(fore);
        DrawText(p, line, at - QPoint(1, 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Decimal numbers

QString PowGrid::FormatDecimal(const QString& text)
{
    QString t = text;
    // Makes "1.5" and "1,5" equal input, as ParseDecimal reads the first comma as the decimal
    // point.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    const double v = ParseDecimal(t);
    // At most 17 decimals, and no more digits than a double carries.
    int decimals = 0;
    if (v != 0 && std::isfinite(v)) {
        // Limits the output to 15 significant digits: 1234.5 has magnitude 3 and gets 11 decimals,
        // 0.25 has magnitude -1 and gets 15. The test above keeps zero and infinity away from the
        // logarithm.
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
        decimals = std::clamp(14 - magnitude, 0, 17);
    }
    QString s = QString::number(v, 'f', decimals);
    // Zeros may be cut only after a decimal point; without this test "100" from a number printed
    // with no decimals would become "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    // A tiny negative such as -1e-20 prints as zeros with a minus sign and has been cut down to
    // "-0" by now, so this test must come after the trailing comma is removed.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Only the first comma is turned into a point, independent of the system's locale.
double PowGrid::ParseDecimal(const QString& text)
{
    QString t = text;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    return GridValues::LeadingNumber(t);
}

// ---------------------------------------------------------------------------------------------
// Headers

void PowGrid::DrawHeaders(QPainter& p)
{
    SetDrawFont(&p, mHeaderFont);
    // Recomputed on each call, before PaintRows uses it as the top of the first row. A header
    // image can raise it, and hidden columns count too, so hiding a column does not change the
    // height.
    mHeaderHeight = static_cast<std::int32_t>(GridValues::Round(1.2 * TextHeight()));
    if (mImageListHeader) {
        const double withImage = mImageListHeader->ImageHeight() * mTppY + 60;
        for (const auto& h : *mHeaders)
            if (h->Icon > 0 && withImage > mHeaderHeight)
                mHeaderHeight = static_cast<std::int32_t>(GridValues::Round(withImage));
    }
    const double hh = mHeaderHeight;
    const double w = SurfaceWidth();
    double x = -(static_cast<double>(mHPos) * EffectiveHScrollIncrement());
    for (const auto& h : *mHeaders) {
        if (!h->Visible)
            continue;
        const double cw = h->ColumnWidth;
        FillBox(p, x, 0, x + cw, hh - mTppY, mHeadlineColor);
        DrawLine(p, x, hh - mTppY, x + cw, hh - mTppY, mColorDarkShadow);
        DrawLine(p, x + cw - mTppX, hh - mTppY, x + cw - mTppX, 0, mColorDarkShadow);
        DrawLine(p, x, 0, x + cw, 0, mColorLightShadow);
        DrawLine(p, x, hh - mTppY, x, 0, mColorLightShadow);
        // Lies on the first row's top edge. DrawCell starts filling one pixel lower, so the rows
        // do not paint over it.
        DrawLine(p, x, hh, x + cw, hh, 0);
        double capLeft = x;
        double capWidth = cw;
        const QPixmap* icon
            = mImageListHeader && h->Icon > 0 ? mImageListHeader->Image(h->Icon) : nullptr;
        if (icon) {
            const double iy = static_cast<double>(static_cast<long long>(GridValues::Round(
                                                      hh - mImageListHeader->ImageHeight() * mTppY))
                / 2);
            p.drawPixmap(PxX(x + 30), PxY(iy), *icon);
            // The image starts 30 twips in and has 30 behind it. A 16 pixel image at 15 twips per
            // pixel takes 300, so a column of 1500 leaves 1200 for the caption.
            const double used = 60 + mImageListHeader->ImageWidth() * mTppX;
            capLeft = x + used;
            capWidth = cw - used;
        }
        PrintWrappedText(p, capLeft, 0, h->Caption, capWidth, h->Alignment, mColorHeadlineText, hh,
            mColorHeadlineShadow, 1);
        x += cw;
    }
    // Fills what the visible columns leave free at the right; x has passed the last of them.
    if (w > x) {
        FillBox(p, x, 0, w, hh, mColorUnused);
        DrawLine(p, x, hh, w, hh, mColorGrid);
        DrawLine(p, x, 0, x, hh, mColorGrid);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

void PowGrid::PaintRows(QPainter& p, double& totalWidth, double& bottom)
{
    SetDrawFont(&p, mFont);
    ComputeCellHeight();
    const double ch = mCellHeight;
    const double h = SurfaceHeight();
    const double w = SurfaceWidth();
    const double scroll = static_cast<double>(mHPos) * EffectiveHScrollIncrement();
    const double scaleWidth = ScaleWidth();
    double y = mHeaderHeight;
    bottom = y;
    // 0 in both means no row is on the surface, which makes CellRect and RefreshItemCell turn down
    // any row until one is painted.
    mFirstPainted = 0;
    mLastPainted = 0;
    const int count = mItems->Count();
    const int first = mVPos + mItems->CountVisibleOffset(mVPos) + 1;
    const int columns = mHeaders->Count();
    for (int i = std::max(1, first); i <= count; ++i) {
        PowGridItem* row = mItems->ItemExist(i).get();
        if (!row->Visible())
            continue;
        double x = -scroll;
        const double top = y;
        // Stored for RefreshItemCell and CellRect, which place a cell by it without laying out the
        // rows again. The row that ends the loop gets a position too, but stays outside the
        // painted range.
        row->SetTop(y);
        y += ch;
        if (h < top)
            break;
        if (mFirstPainted == 0)
            mFirstPainted = i;
        mLastPainted = i;
        for (int c = 1; c <= columns; ++c) {
            const Header* col = mHeaders->ItemExist(c).get();
            // Called for hidden columns as well, since DrawCell returns for them by itself; only
            // visible ones move x.
            DrawCell(p, c, i, x, top);
            if (col->Visible)
                x += col->ColumnWidth;
        }
        // Adding the scroll offset back gives the width of all visible columns, wherever the grid
        // is scrolled. With no row painted the caller's value stays unchanged, whereas bottom is
        // then the header height.
        totalWidth = x + scroll;
        if (w > x)
            FillBox(p, x, top + mTppY, w, top + ch - mTppY, mColorUnused);
        DrawLine(p, 0, top + ch, scaleWidth, top + ch, mColorGrid);
        bottom = top + ch;
    }
}

// The cell's own type wins over the column's. The column counts from 0 here but from 1 in the
// headers, and 0 comes back when neither has a type, which CellDisplayText shows as plain text.
int PowGrid::CellType(const PowGridItem& row, int column) const
{
    // DataType throws for an index outside this range.
    if (column >= 0 && column < PowGridItem::MaxCells) {
        const int own = row.DataType(column);
        if (own != 0)
            return own;
    }
    const Header* h = mHeaders->ItemExist(column + 1).get();
    return h ? h->ColumnDataType : 0;
}

// Gives the part of the cell that is left for its content beside an image. Without an image left
// equals x, and DrawCell relies on that to tell the two cases apart.
void PowGrid::TextArea(const PowGridItem& row, int column, double x, double width, double& left,
    double& areaWidth) const
{
    left = x;
    areaWidth = width;
    const int icon = row.Icon(column);
    if (icon > 0 && mImageList && mImageList->Image(icon)) {
        const double used = 60 + mImageList->ImageWidth() * mTppX;
        left = x + used;
        areaWidth = width - used;
    }
}

// Turns the stored value into what the user sees. asText becomes false for the types DrawCell
// paints as a shape, and the raw value is returned for it to interpret.
QString PowGrid::CellDisplayText(const PowGridItem& row, int column, int type, bool& asText) const
{
    asText = true;
    const QString value = row.CellText(column);
    // Checked before the type, so a check box cell with entries in its own list shows the entry's
    // text instead of a box. An entry with an empty text stays empty here, unlike in the list
    // types below.
    if (row.HasOwnList(column)) {
        const clsComboList* list = row.ComboListIfAny(column);
        return list->Exists(value) ? list->ItemText(value) : kUnknown;
    }
    switch (type) {
    case pgPassword:
        return QString(value.size(), QLatin1Char('*'));
    case pgCheckBox:
    case pgButton:
    case pgProgressBar:
        asText = false;
        return value;
    case pgDate: {
        const std::optional<QDateTime> d = GridValues::ParseDateTime(value);
        return d ? d->date().toString(QStringLiteral("dd/MM/yy")) : kUnknown;
    }
    case pgTime: {
        const std::optional<QDateTime> d = GridValues::ParseDateTime(value);
        return d ? d->time().toString(QStringLiteral("HH.mm.ss")) : kUnknown;
    }
    case pgList: {
        const Header* h = mHeaders->ItemExist(column + 1).get();
        const QString text
            = h && h->ComboListIfAny() ? h->ComboListIfAny()->ItemText(value) : QString();
        return text.isEmpty() ? kUnknown : text;
    }
    case pgWholeNumber:
        return GridValues::IsNumeric(value)
            ? GridValues::NumberText(GridValues::LeadingNumber(value))
            : kUnknown;
    case pgDecimal: {
        // The numeric test sees "1,5" as "1.5"; the value itself goes unchanged to FormatDecimal,
        // which handles the comma.
        QString probe = value;
        const qsizetype comma = probe.indexOf(QLatin1Char(','));
        if (comma >= 0)
            probe[comma] = QLatin1Char('.');
        return GridValues::IsNumeric(probe) ? FormatDecimal(value) : kUnknown;
    }
    // Reached only when the cell's own list is missing or has no entries, as the test at the top
    // has taken the other case.
    case pgRowList: {
        const clsComboList* list = row.ComboListIfAny(column);
        const QString text = list ? list->ItemText(value) : QString();
        return text.isEmpty() ? kUnknown : text;
    }
    default:
        return value;
    }
}

// Paints one cell at x, y in twips, with column and row counted from 1. Expects the cell height to
// be computed and mFont to be the drawing font, and leaves mFont set for the next cell.
void PowGrid::DrawCell(QPainter& p, int column, int rowIndex, double x, double y, bool pressed)
{
    // The upper column limit keeps the cell accessors below, which take column - 1, from throwing.
    if (y > SurfaceHeight() || column < 1 || column > PowGridItem::MaxCells)
        return;
    const PowGridItem* row = mItems->ItemExist(rowIndex).get();
    const Header* col = mHeaders->ItemExist(column).get();
    if (!row || !col || !row->Visible() || !col->Visible)
        return;
    const int k = column - 1;
    const int type = CellType(*row, k);
    const double ch = mCellHeight;
    // The last pixel above the next row's top, where the horizontal grid line runs.
    const double b = GridValues::Round(y + ch - mTppY);
    const double w = col->ColumnWidth;
    const double left = column == 1 ? x : x + mTppX;

    if (row->TitleLine()) {
        // A title row is painted once, across the whole width, with its first column; the others
        // must not paint over it.
        if (column != 1)
            return;
        const double sw = ScaleWidth();
        FillBox(p, x, y + mTppY, x + sw, b, mColorTitleBackground);
        // The next row's visibility tells whether the group is open. A title at the end or
        // directly before another title has nothing to fold and gets no glyph.
        const PowGridItem* next = mItems->ItemExist(rowIndex + 1).get();
        if (mAllowExpandCollapse && next && !next->TitleLine()) {
            const QImage& glyph = next->Visible() ? GridGlyphs::Collapse() : GridGlyphs::Expand();
            const double gw = glyph.width() * mTppX;
            const double gh = glyph.height() * mTppY;
            // TextHeight must be read here, before the title font is set. With a margin of 60, a
            // text height of 195 and a glyph width of 135 twips the sum is 135, which puts the
            // glyph 67 twips plus one pixel from x.
            const double gx = x + HalfOf(mCellHeightMargin + TextHeight() - gw + 15) + mTppX;
            const double gy = y + HalfOf(ch - gh);
            p.drawImage(QPoint(PxX(gx), PxY(gy)), glyph);
        }
        QFont title = mTitleFont;
        title.setBold(row->FontBold());
        SetDrawFont(&p, title);
        PrintWrappedText(p, x, y, row->CellText(0), GridValues::Round(sw), 2, mColorTitleText, ch,
            mShadowColor, mCellLines);
        SetDrawFont(&p, mFont);
        return;
    }

    // The background goes by rank: selected row, the row's own colour, editable cell, alternate
    // row, uneditable. The selection also overrides the row's text colour.
    GridColor back = mColorUneditable;
    GridColor fore = row->ForeColor().value_or(mTextColor);
    if (rowIndex == mSelRow) {
        back = mColorSelectedRow;
        fore = mColorSelectedText;
    } else if (row->BackColor() > 0) {
        back = static_cast<GridColor>(row->BackColor());
    } else if (col->ColumnEditable && !row->LockEdit()) {
        // Stripes go by position in the collection, so rows 2, 4 and 6 are alternate, and hidden
        // rows count.
        back = mColorEditable;
    } else if (mAlternateColors && (rowIndex - 1) % 2 == 1) {
        back = mColorUneditableAlternate;
    }
    FillBox(p, left, y + mTppY, x + w - mTppX, b, back);
    DrawLine(p, x, y + mTppY, x, b + mTppY, mColorGrid);

    double textLeft = 0;
    double textWidth = 0;
    TextArea(*row, k, x, w, textLeft, textWidth);
    const int icon = row->Icon(k);
    // A moved left edge means TextArea found an image, so the image list and the image are both
    // present here.
    if (textLeft != x) {
        const double iy = y + HalfOf(ch - mImageList->ImageHeight() * mTppY);
        p.drawPixmap(PxX(x + 30), PxY(iy), *mImageList->Image(icon));
    }

    bool asText = true;
    const QString text = CellDisplayText(*row, k, type, asText);
    if (asText) {
        if (row->FontBold()) {
            QFont bold = mFont;
            bold.setBold(true);
            SetDrawFont(&p, bold);
        }
        PrintWrappedText(
            p, textLeft, y, text, textWidth, col->Alignment, fore, ch, mShadowColor, mCellLines);
        if (row->FontBold())
            SetDrawFont(&p, mFont);
        return;
    }
    if (type == pgCheckBox) {
        // The glyphs come in pairs per style, unchecked first: style 1 uses 2 for false and 3 for
        // true.
        const QImage& glyph
            = GridGlyphs::Check(2 * col->CheckStyle + (GridValues::IsTrue(text) ? 1 : 0));
        if (!glyph.isNull()) {
            const Box g = CheckGlyphBox(textLeft, textWidth, y);
            p.drawImage(QPoint(PxX(g.left), PxY(g.top)), glyph);
        }
    } else if (type == pgButton) {
        if (!text.isEmpty())
            DrawButton(p, textLeft, textWidth, y, text, pressed ? mButtonClickColor : mButtonColor);
    } else if (type == pgProgressBar) {
        DrawProgressBar(p, textLeft, textWidth, y, text);
    }
}

PowGrid::Box PowGrid::CheckGlyphBox(double left, double width, double y) const
{
    const double gw = GridGlyphs::Size * mTppX;
    const double gh = GridGlyphs::Size * mTppY;
    Box b;
    // A column narrower than the glyph makes the half negative, so the glyph sticks out equally on
    // both sides.
    b.left = left + HalfOf(width - gw);
    b.top = y + HalfOf(mCellHeight - gh);
    b.right = b.left + gw;
    b.bottom = b.top + gh;
    return b;
}

// Gives the outline shared by buttons and progress bars. It switches the measuring font to
// mButtonFont without telling the painter, so both callers set their font again afterwards.
PowGrid::Box PowGrid::ButtonBox(double left, double width, double y)
{
    const double margin = mCellHeightMargin;
    const double ch = mCellHeight;
    Box b;
    b.left = left + margin;
    b.right = left + width - margin;
    b.top = y + margin / 2;
    b.bottom = y + ch - margin / 2;
    SetDrawFont(nullptr, mButtonFont);
    const double th = TextHeight();
    // Keeps the button close to the text height in a tall row. With a cell height of 600, a text
    // height of 200 and a margin of 60, s is 340 and the box runs from y + 200 to y + 430.
    if (b.bottom - b.top > th + margin) {
        const long long s = static_cast<long long>(GridValues::Round(ch - th - margin));
        if (s > 0) {
            b.top = y + static_cast<double>(s / 2) + 30;
            b.bottom = y + ch - static_cast<double>(s / 2);
        } else {
            b.top = y + 30;
            b.bottom = y + ch - 15;
        }
    }
    return b;
}

void PowGrid::DrawButton(
    QPainter& p, double left, double width, double y, const QString& value, GridColor fill)
{
    const Box box = ButtonBox(left, width, y);
    SetDrawFont(&p, mButtonFont);
    const QRect r(QPoint(PxX(box.left), PxY(box.top)), QPoint(PxX(box.right), PxY(box.bottom)));
    if (r.width() > 0 && r.height() > 0) {
        // Confines antialiasing, pen and brush to the button, so later lines stay sharp.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(ResolveColor(mButtonBorderColor), 1));
        p.setBrush(ResolveColor(fill));
        const double radius = mButtonRoundSize / 2.0;
        // Half a pixel inward puts the one pixel border on pixel centres, inside the box.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.restore();
    }
    // Keeps the caption clear of the rounded corners: a round size of 6 takes 90 twips from each
    // side.
    const double inset = mButtonRoundSize * 15.0;
    PrintWrappedText(p, left + inset, y, value, width - 2 * inset, 2, mTextColor, mCellHeight,
        mShadowColor, mCellLines);
    SetDrawFont(&p, mFont);
}

void PowGrid::DrawProgressBar(
    QPainter& p, double left, double width, double y, const QString& value)
{
    // The value is a fraction, not a percentage: "0,5" shows as 50 and anything above 1 as 100.
    const double v = std::clamp(ParseDecimal(value), 0.0, 1.0);
    const Box box = ButtonBox(left, width, y);
    // Needed after ButtonBox, which has left the button font as the measuring font.
    SetDrawFont(&p, mFont);
    FillBox(p, box.left, box.top, box.right, box.bottom - 2 * mTppY, mColorEmptyProgressBar);
    DrawLine(p, box.left, box.top, box.right, box.top, mColorProgressBar);
    DrawLine(p, box.right, box.top, box.right, box.bottom - 2 * mTppY, mColorProgressBar);
    DrawLine(
        p, box.right, box.bottom - 2 * mTppY, box.left, box.bottom - 2 * mTppY, mColorProgressBar);
    DrawLine(p, box.left, box.bottom - 2 * mTppY, box.left, box.top, mColorProgressBar);
    const QString percent = QLocale().toString(v * 100, 'f', 2) + QStringLiteral(" %");
    PrintWrappedText(
        p, left, y, percent, width, 2, mTextColor, mCellHeight, mShadowColor, mCellLines);
    // Has to come after the text, which it inverts. At 0 it is skipped, because FillBox would
    // still cover one column of pixels.
    if (v > 0) {
        // Exclusive-or: the filled part shows ColorProgressBar and inverts the text over it.
        const QRgb a = ResolveColor(mColorProgressBar).rgb();
        const QRgb e = ResolveColor(mColorEmptyProgressBar).rgb();
        // Applying a ^ e to the empty colour e yields a, the bar colour. With a = 0x0000FF and e =
        // 0xFFFFFF the mask is 0xFFFF00: white turns into 0x0000FF and black text into 0xFFFF00.
        const QRgb x = (a ^ e) | 0xFF000000u;
        const GridColor xorColor = ColorFromRgb(qRed(x), qGreen(x), qBlue(x));
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        FillBox(p, box.left + mTppX, box.top + mTppY,
            box.left + mTppX + (box.right - box.left - 2 * mTppX) * v, box.bottom - 3 * mTppY,
            xorColor);
        // Without this reset, whatever is painted next would be combined with the old pixels
        // instead of replacing them.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// ---------------------------------------------------------------------------------------------
// One cell

void PowGrid::RefreshItemCell(PowGridItem* item, int column)
{
    // A second painter cannot be opened on a surface that is already being painted.
    if (!item || mSurface.paintingActive() || mBusy)
        return;
    try {
        const int index = item->Index();
        const PowGridItem* first = FirstVisible();
        // Rows above the top, removed rows and rows below the last repaint have no place now.
        if (index < 1 || !first || index < first->Index() || index > mLastPainted)
            return;
        ++mRepaints.cells;
        // 0 stands for no row yet, so a plain minimum would never leave it.
        mRepaints.firstRow = mRepaints.firstRow ? std::min(mRepaints.firstRow, index) : index;
        mRepaints.lastRow = std::max(mRepaints.lastRow, index);
        QPainter p(&mSurface);
        SetDrawFont(&p, mFont);
        ComputeCellHeight();
        double x = -(static_cast<double>(mHPos) * EffectiveHScrollIncrement());
        // Adds up the visible columns before this one, which are headers 1 to column.
        for (int c = 1; c <= column && c <= mHeaders->Count(); ++c) {
            const Header* h = mHeaders->ItemExist(c).get();
            if (h->Visible)
                x += h->ColumnWidth;
        }
        const double top = GridValues::Round(item->Top());
        DrawCell(p, column + 1, index, x, top);
        const Header* h = mHeaders->ItemExist(column + 1).get();
        const double w = h ? h->ColumnWidth : 0;
        // A title row's caption spans the full width, so the area to update must too.
        const double span = item->TitleLine() ? ScaleWidth() : w;
        FinishPaint(QRect(QPoint(PxX(x) - 1, PxY(top) - 1),
            QPoint(PxX(x + span) + 1, PxY(top + mCellHeight) + 1)));
    } catch (...) {
        // A cell that cannot be drawn now is drawn by the next repaint.
    }
}

// Gives the cell's place after the shift by the surface's origin, or an empty rectangle when the
// row was not painted last time or the row or column is hidden.
QRect PowGrid::CellRect(int row, int column) const
{
    const PowGridItem* item = mItems->ItemExist(row).get();
    const Header* h = mHeaders->ItemExist(column + 1).get();
    if (!item || !h || row < mFirstPainted || row > mLastPainted || !item->Visible() || !h->Visible)
        return {};
    double x = -(static_cast<double>(mHPos) * EffectiveHScrollIncrement());
    for (int c = 1; c <= column; ++c) {
        const Header* before = mHeaders->ItemExist(c).get();
        if (before->Visible)
            x += before->ColumnWidth;
    }
    const double top = item->Top();
    // QRect includes both corners, hence the -1: at 15 twips per pixel a column from 0 to 1500
    // covers pixels 0 to 99.
    return QRect(
        QPoint(PxX(x), PxY(top)), QPoint(PxX(x + h->ColumnWidth) - 1, PxY(top + mCellHeight) - 1))
        .translated(SurfaceOrigin());
}
