/*
 * Keeps a row's cells in a vector only as long as the highest cell written. The getters go through
 * CellAt and return a default where nothing is stored, while the setters of text, icon and type
 * compare with their getter first and reach CellFor only for a different value. Writing an equal
 * value therefore neither grows the row nor notifies the collection.
 */
#include "grid/PowGridItem.h"

#include "grid/clsPowGridItems.h"

#include <stdexcept>

void PowGridItem::CheckIndex(int Index)
{
    if (Index < 0 || Index >= MaxCells)
        throw std::out_of_range("cell index outside 0 to 49");
}

const PowGridItem::Cell* PowGridItem::CellAt(int Index) const
{
    CheckIndex(Index);
    return static_cast<std::size_t>(Index) < mCells.size() ? &mCells[Index] : nullptr;
}

PowGridItem::Cell& PowGridItem::CellFor(int Index)
{
    CheckIndex(Index);
    if (static_cast<std::size_t>(Index) >= mCells.size())
        mCells.resize(static_cast<std::size_t>(Index) + 1);
    // Growing the vector can move the cells, so this reference must not be held across a CellFor
    // call for a higher index.
    return mCells[Index];
}

void PowGridItem::Notify(int Index)
{
    if (clsPowGridItems* parent = mParentCol.data())
        parent->ItemValueChanged(this, Index);
}

QString PowGridItem::CellText(int Index) const
{
    const Cell* c = CellAt(Index);
    return c ? c->text : QString();
}

void PowGridItem::SetCellText(int Index, const QString& value)
{
    if (CellText(Index) == value)
        return;
    CellFor(Index).text = value;
    Notify(Index);
}

std::int16_t PowGridItem::Icon(int Index) const
{
    const Cell* c = CellAt(Index);
    return c ? c->icon : 0;
}

void PowGridItem::SetIcon(int Index, std::int16_t value)
{
    if (Icon(Index) == value)
        return;
    CellFor(Index).icon = value;
    Notify(Index);
}

std::int32_t PowGridItem::DataType(int Index) const
{
    const Cell* c = CellAt(Index);
    return c ? c->dataType : 0;
}

void PowGridItem::SetDataType(int Index, std::int32_t value)
{
    if (DataType(Index) == value)
        return;
    CellFor(Index).dataType = value;
    Notify(Index);
}

clsComboList& PowGridItem::ComboList(int Index)
{
    Cell& c = CellFor(Index);
    if (!c.list)
        c.list = std::make_shared<clsComboList>();
    // The list lives behind a shared pointer, so this reference outlasts a move of the cells, but
    // not a SetComboList that drops its last owner.
    return *c.list;
}

void PowGridItem::SetComboList(int Index, std::shared_ptr<clsComboList> list)
{
    CellFor(Index).list = std::move(list);
}

const clsComboList* PowGridItem::ComboListIfAny(int Index) const
{
    const Cell* c = CellAt(Index);
    return c ? c->list.get() : nullptr;
}

bool PowGridItem::HasOwnList(int Index) const
{
    const clsComboList* list = ComboListIfAny(Index);
    return list && list->Count() > 0;
}

void PowGridItem::SetTitleLine(bool value)
{
    mTitleLine = value;
    if (value)
        mVisible = true;
}

std::int32_t PowGridItem::Index() const
{
    // The QPointer turns null when the collection is destroyed, so a row that outlives it reports
    // 0.
    const clsPowGridItems* parent = mParentCol.data();
    return parent ? parent->PositionOf(this) : 0;
}
