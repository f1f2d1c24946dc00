#pragma once

#include "grid/GridCollection.h"
#include "grid/PowGridItem.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

// The grid's rows, top to bottom, positions from 1; keys optional and case-insensitive.
// Reports added, changed and removed rows so that the grid can repaint.
class clsPowGridItems : public QObject {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<PowGridItem>;

    explicit clsPowGridItems(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // A new visible row, first when AddFirst and rows exist, else last; under sKey when it is
    // not empty (a used key is an error, std::invalid_argument). Raises ItemAdded.
    Ptr Add(bool AddFirst = false, const QString& sKey = QString());
    // A new row whose cell Column holds CellSortOrder, placed before the first row whose cell
    // compares lower (as a number when CellSortOrder is numeric, else as text), else last.
    // Rows added only this way stand in descending order of that cell.
    // A new visible row at a 1-based position (Count() + 1 appends); raises ItemAdded.
    Ptr Insert(int position, const QString& sKey = QString());
    Ptr AddSorted(
        std::int16_t Column, const QString& CellSortOrder, const QString& sKey = QString());

    // A miss is an error (std::out_of_range); ItemExist returns none instead.
    Ptr Item(int position) const { return mCol.Item(position); }
    Ptr Item(const QString& key) const { return mCol.Item(key); }
    Ptr ItemExist(int position) const { return mCol.ItemExist(position); }
    Ptr ItemExist(const QString& key) const { return mCol.ItemExist(key); }
    std::int32_t Count() const { return mCol.Count(); }
    // Removes the row and raises ItemRemoved.
    void Remove(int position);
    void Remove(const QString& key);
    // Removes every row, the last first, then raises ItemRemoved once (also when empty).
    void Clear();

    // Called by the rows: raises ItemChanged.
    void ItemValueChanged(PowGridItem* mItem, std::int32_t Column);

    // Rows whose Visible is true.
    std::int32_t CountVisible() const;
    // The hidden rows that lie before the Num-th visible row; the Num-th visible row is at
    // position Num + CountVisibleOffset(Num).
    std::int32_t CountVisibleOffset(std::int32_t Num) const;

    std::int32_t PositionOf(const PowGridItem* row) const { return mCol.PositionOf(row); }
    GridCollection<PowGridItem>::const_iterator begin() const { return mCol.begin(); }
    GridCollection<PowGridItem>::const_iterator end() const { return mCol.end(); }

Q_SIGNALS:
    void ItemAdded();
    // Column is the 0-based cell index.
    void ItemChanged(PowGridItem* mItem, int Column);
    void ItemRemoved();

private:
    GridCollection<PowGridItem> mCol;
};
