/*
 * Creates rows, places them in the ordered collection and tells listeners about changes. The
 * adding methods share one sequence: build the row, store it, link it to this list, make it
 * visible, then raise ItemAdded, so a listener finds the finished row in place. Visible-row counts
 * are worked out by walking the rows on each call.
 */
#include "grid/clsPowGridItems.h"

#include "grid/GridValues.h"

#include "text/Numbers.h"

#include <stdexcept>

clsPowGridItems::Ptr clsPowGridItems::Add(bool AddFirst, const QString& sKey)
{
    auto row = std::make_shared<PowGridItem>();
    if (!sKey.isEmpty())
        row->SetKey(sKey);
    if (AddFirst && mCol.Count() > 0)
        mCol.Insert(1, row, sKey);
    else
        mCol.Append(row, sKey);
    row->SetParent(this);
    row->SetVisible(true);
    Q_EMIT ItemAdded();
    return row;
}

clsPowGridItems::Ptr clsPowGridItems::Insert(int position, const QString& sKey)
{
    // Count() + 1 is accepted so that the row can go last; in an empty list 1 is the one valid
    // position.
    if (position < 1 || position > mCol.Count() + 1)
        throw std::out_of_range("no such row position");
    auto row = std::make_shared<PowGridItem>();
    if (!sKey.isEmpty())
        row->SetKey(sKey);
    mCol.Insert(position, row, sKey);
    row->SetParent(this);
    row->SetVisible(true);
    Q_EMIT ItemAdded();
    return row;
}

clsPowGridItems::Ptr clsPowGridItems::AddSorted(
    std::int16_t Column, const QString& CellSortOrder, const QString& sKey)
{
    auto row = std::make_shared<PowGridItem>();
    row->SetCellText(Column, CellSortOrder);
    const bool numeric = GridValues::IsNumeric(CellSortOrder);
    const double number = numeric ? GridValues::LeadingNumber(CellSortOrder) : 0;
    int before = 0;
    int position = 0;
    for (const Ptr& r : mCol) {
        ++position;
        const QString cell = r->CellText(Column);
        const bool greater = numeric
            ? number > RoundToInt<std::int16_t>(GridValues::LeadingNumber(cell))
            : QString::compare(CellSortOrder, cell, Qt::CaseSensitive) > 0;
        // Equal cells do not stop the search, so a new row goes after its equals: text "b" added
        // to "c", "b", "a" lands at position 3.
        if (greater) {
            before = position;
            break;
        }
    }
    if (!sKey.isEmpty())
        row->SetKey(sKey);
    mCol.Insert(before > 0 ? before : mCol.Count() + 1, row, sKey);
    row->SetParent(this);
    row->SetVisible(true);
    Q_EMIT ItemAdded();
    return row;
}

void clsPowGridItems::Remove(int position)
{
    mCol.RemoveAt(position);
    Q_EMIT ItemRemoved();
}

void clsPowGridItems::Remove(const QString& key)
{
    mCol.RemoveKey(key);
    Q_EMIT ItemRemoved();
}

void clsPowGridItems::Clear()
{
    for (int i = mCol.Count(); i >= 1; --i)
        mCol.RemoveAt(i);
    Q_EMIT ItemRemoved();
}

void clsPowGridItems::ItemValueChanged(PowGridItem* mItem, std::int32_t Column)
{
    Q_EMIT ItemChanged(mItem, Column);
}

std::int32_t clsPowGridItems::CountVisible() const
{
    std::int32_t n = 0;
    for (const Ptr& r : mCol)
        if (r->Visible())
            ++n;
    return n;
}

std::int32_t clsPowGridItems::CountVisibleOffset(std::int32_t Num) const
{
    // With rows visible, hidden, hidden, visible and Num 2, the walk counts two hidden rows and
    // stops at position 2 + 2 = 4. When fewer than Num rows are visible, all hidden ones are
    // counted.
    std::int32_t hidden = 0;
    if (Num <= 0)
        return 0;
    for (const Ptr& r : mCol) {
        if (!r->Visible()) {
            ++hidden;
        } else if (--Num == 0) {
            break;
        }
    }
    return hidden;
}
