/*
 * Creates grid columns, links each to its list and signals the addition.
 */
#include "grid/clsHeaders.h"

clsHeaders::Ptr clsHeaders::Add(const QString& Caption, std::int32_t ColumnWidth, bool Visible,
    std::int32_t DataType, const QString& sKey)
{
    auto column = std::make_shared<Header>();
    column->Caption = Caption;
    column->ColumnWidth = ColumnWidth;
    column->Visible = Visible;
    column->ColumnDataType = DataType;
    column->NumericMax = 2147483647.0;
    column->NumericMin = -2147483648.0;
    mCol.Append(column, sKey);
    // Reached only once Append has accepted the key; a used key throws first, leaving nothing
    // linked or signalled.
    column->SetParent(this);
    Q_EMIT ItemAdded();
    return column;
}

void clsHeaders::Clear()
{
    for (int i = mCol.Count(); i >= 1; --i)
        mCol.RemoveAt(i);
}
