/*
 * Creates a column's choice list when it is first asked for, and finds the column's position by
 * searching its parent collection.
 */
#include "grid/Header.h"

#include "grid/clsHeaders.h"

clsComboList& Header::ComboList()
{
    if (!mComboList)
        mComboList = std::make_shared<clsComboList>();
    return *mComboList;
}

std::int32_t Header::Index() const
{
    const clsHeaders* parent = mParentCol.data();
    return parent ? parent->PositionOf(this) : 0;
}
