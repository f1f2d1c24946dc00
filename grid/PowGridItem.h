#pragma once

#include "grid/clsComboList.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class clsPowGridItems;

// One row of the grid: up to 50 cells (0 to 49, cell n belongs to column n + 1) with their
// texts, images, own data types and own choice lists, plus the row's flags. Changing a cell's
// text, image or type to a different value tells the collection, which makes the grid repaint it.
class PowGridItem {
public:
    static constexpr int MaxCells = 50;

    // Cell index outside 0 to 49 is an error (std::out_of_range) in every cell accessor.
    QString CellText(int Index) const;
    void SetCellText(int Index, const QString& value);
    std::int16_t Icon(int Index) const;
    void SetIcon(int Index, std::int16_t value);
    // 0 means the column's ColumnDataType applies.
    std::int32_t DataType(int Index) const;
    void SetDataType(int Index, std::int32_t value);
    // The cell's own choice list, created empty on first use; when it holds entries it takes
    // the place of the column's list.
    clsComboList& ComboList(int Index);
    void SetComboList(int Index, std::shared_ptr<clsComboList> list);
    // The list when it exists, else none; never creates one.
    const clsComboList* ComboListIfAny(int Index) const;
    // The cell has its own list with at least one entry.
    bool HasOwnList(int Index) const;

    // Assigns argument i to cell i; std::nullopt (or an empty optional) leaves its cell as it is:
    // row->SetItemColumns(name, value, std::nullopt, key).
    template <typename... Args> void SetItemColumns(const Args&... CellValues)
    {
        int i = 0;
        (SetItemColumn(i++, CellValues), ...);
    }

    const QString& Key() const { return mKey; }
    void SetKey(const QString& value) { mKey = value; }
    bool Visible() const { return mVisible; }
    void SetVisible(bool value) { mVisible = value; }
    bool TitleLine() const { return mTitleLine; }
    // A title row is always made visible.
    void SetTitleLine(bool value);
    // A title row's caption, or an ordinary row's texts, in bold.
    bool FontBold() const { return mFontBold; }
    void SetFontBold(bool value) { mFontBold = value; }
    // The colour of the row's texts when it is not the selected row; none: the grid's.
    std::optional<std::uint32_t> ForeColor() const { return mForeColor; }
    void SetForeColor(std::optional<std::uint32_t> value) { mForeColor = value; }
    bool LockEdit() const { return mLockEdit; }
    void SetLockEdit(bool value) { mLockEdit = value; }
    // 0x00BBGGRR; used as the row's cell background when above 0.
    std::int32_t BackColor() const { return mBackColor; }
    void SetBackColor(std::int32_t value) { mBackColor = value; }
    // Where the grid last painted the row (twips); written by the grid.
    double Top() const { return mTop; }
    void SetTop(double value) { mTop = value; }

    clsPowGridItems* mParent() const { return mParentCol.data(); }
    void SetParent(clsPowGridItems* parent) { mParentCol = parent; }
    // Position in mParent from 1; 0 when the row is not (or no longer) there.
    std::int32_t Index() const;

private:
    struct Cell {
        QString text;
        std::int16_t icon = 0;
        std::int32_t dataType = 0;
        std::shared_ptr<clsComboList> list;
    };

    static void CheckIndex(int Index);
    const Cell* CellAt(int Index) const;
    Cell& CellFor(int Index);
    void Notify(int Index);

    void SetItemColumn(int i, const QString& v) { SetCellText(i, v); }
    void SetItemColumn(int i, const std::optional<QString>& v)
    {
        if (v)
            SetCellText(i, *v);
    }
    void SetItemColumn(int, std::nullopt_t) { }

    std::vector<Cell> mCells; // grows to the highest cell written
    QString mKey;
    bool mVisible = false;
    bool mTitleLine = false;
    bool mFontBold = false;
    bool mLockEdit = false;
    std::int32_t mBackColor = 0;
    std::optional<std::uint32_t> mForeColor;
    double mTop = 0;
    QPointer<clsPowGridItems> mParentCol;
};
