#pragma once

#include "grid/clsComboList.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class clsHeaders;

// One column of the grid: its caption, width in twips, visibility, data type and edit rules.
// The fields are plain values; the grid reads them on its next repaint.
class Header {
public:
    QString Caption;
    std::int32_t ColumnWidth = 0; // twips
    bool Visible = true;
    std::int32_t ColumnDataType = 0; // cell data type code 1 to 11 (PowGrid.h)
    std::int32_t Alignment = 0; // 0 left, 1 right, 2 centre
    bool ColumnEditable = false;
    std::int32_t CheckStyle = 0; // glyph pair of check-box cells
    double NumericMin = -2147483648.0;
    double NumericMax = 2147483647.0;
    std::int16_t Icon = 0; // image of the grid's ImageListHeader, 0 = none
    bool Printable = false;
    std::int32_t PrintableWidth = 0;

    // The column's choice list (data type 6), created empty on first use.
    clsComboList& ComboList();
    // The list when it exists, else none; never creates one.
    const clsComboList* ComboListIfAny() const { return mComboList.get(); }
    void SetComboList(std::shared_ptr<clsComboList> list) { mComboList = std::move(list); }

    clsHeaders* mParent() const { return mParentCol.data(); }
    void SetParent(clsHeaders* parent) { mParentCol = parent; }
    // Position in mParent from 1; 0 when the column is not (or no longer) there.
    std::int32_t Index() const;

private:
    std::shared_ptr<clsComboList> mComboList;
    QPointer<clsHeaders> mParentCol;
};
