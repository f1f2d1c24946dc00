// Column widths from the content: captions and cells, then shared out over the inner width.
#include "grid/PowGrid.h"

#include "grid/GridValues.h"

#include <QFontMetrics>

#include <algorithm>

// Measured against mSurface so that the metrics fit the device the cells are drawn on. mTppX turns
// the pixels into the units of ColumnWidth: 40 pixels at an mTppX of 15 give 600.
double PowGrid::MeasureWidth(const QFont& font, const QString& text) const
{
    return QFontMetrics(font, &mSurface).horizontalAdvance(text) * mTppX;
}

// The captions set the starting widths and the cells can only widen them, so a second call also
// shrinks columns whose content got shorter. Title lines are left out.
void PowGrid::AutoSizeHeaders()
{
    auto store = [](Header& h, double width) {
        h.ColumnWidth = static_cast<std::int32_t>(GridValues::Round(width));
    };
    for (const auto& h : *mHeaders)
        store(*h, MeasureWidth(mHeaderFont, h->Caption) + 240);

    QFont regular = mFont;
    regular.setBold(false);
    QFont bold = mFont;
    bold.setBold(true);
    const QFontMetrics regularFm(regular, &mSurface);
    const QFontMetrics boldFm(bold, &mSurface);
    const QFontMetrics buttonFm(mButtonFont, &mSurface);
    // Wrapped text needs only part of its one-line width. With 3 lines d is 2.5, so a text 5000
    // wide asks for 2000 plus the margins.
    const double d = mCellLines >= 2 ? mCellLines / 1.2 : 1.0;
    const double imageWidth = mImageList ? mImageList->ImageWidth() * mTppX : 0;
    // Headers beyond MaxCells have no cells to measure and keep their caption width.
    const int columns = std::min(mHeaders->Count(), PowGridItem::MaxCells);

    for (const auto& row : *mItems) {
        if (row->TitleLine())
            continue;
        const QFontMetrics& fm = row->FontBold() ? boldFm : regularFm;
        auto width = [&](const QFontMetrics& m, const QString& s) {
            return m.horizontalAdvance(s) * mTppX;
        };
        for (int i = 0; i < columns; ++i) {
            Header& h = *mHeaders->ItemExist(i + 1);
            auto grow = [&h](double needed) {
                if (needed > h.ColumnWidth)
                    h.ColumnWidth = static_cast<std::int32_t>(GridValues::Round(needed));
            };
            // A row's own list takes precedence over the column type, and its widest entry counts,
            // not the current value.
            if (row->HasOwnList(i)) {
                for (const auto& entry : *row->ComboListIfAny(i))
                    grow(width(fm, entry->strText) + 360);
                continue;
            }
            const int t = CellType(*row, i);
            const double icon = row->Icon(i) > 0 ? imageWidth : 0;
            switch (t) {
            case pgText:
                grow(width(fm, row->CellText(i)) / d + 240 + icon);
                break;
            case pgCheckBox:
                grow(405);
                break;
            case pgList:
                if (const clsComboList* list = h.ComboListIfAny())
                    for (const auto& entry : *list)
                        grow(width(fm, entry->strText) + 360);
                break;
            case pgButton:
                grow(width(buttonFm, row->CellText(i)) + 240 + 30.0 * mButtonRoundSize);
                break;
            default:
                grow(width(fm, row->CellText(i)) + 240 + icon);
                break;
            }
        }
    }
}

// Scales the natural widths to fill the view: 1000 and 3000 with a target of 8000 become 2000 and
// 6000.
void PowGrid::AutoSizeHeadersFull()
{
    AutoSizeHeaders();
    long long total = 0;
    for (const auto& h : *mHeaders)
        if (h->Visible)
            total += h->ColumnWidth;
    // With no visible width there is nothing to share out; the natural widths stay.
    if (total <= 0)
        return;
    const double target = std::max(0.0, ScaleWidth() - 15);
    // Hidden columns are scaled too, though total leaves them out. Each width is rounded by
    // itself, so the sum can miss the target slightly.
    for (const auto& h : *mHeaders)
        h->ColumnWidth = static_cast<std::int32_t>(
            GridValues::Round(target * h->ColumnWidth / static_cast<double>(total)));
}
