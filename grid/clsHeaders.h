#pragma once

#include "grid/GridCollection.h"
#include "grid/Header.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

// The grid's columns, left to right, positions from 1; keys optional and case-insensitive.
class clsHeaders : public QObject {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Header>;

    explicit clsHeaders(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // A new column appended under sKey (no key when empty); raises ItemAdded. A used key is an
    // error (std::invalid_argument).
    Ptr Add(const QString& Caption, std::int32_t ColumnWidth, bool Visible, std::int32_t DataType,
        const QString& sKey = QString());

    // A miss is an error (std::out_of_range); ItemExist returns none instead.
    Ptr Item(int position) const { return mCol.Item(position); }
    Ptr Item(const QString& key) const { return mCol.Item(key); }
    Ptr ItemExist(int position) const { return mCol.ItemExist(position); }
    Ptr ItemExist(const QString& key) const { return mCol.ItemExist(key); }
    std::int32_t Count() const { return mCol.Count(); }
    void Remove(int position) { mCol.RemoveAt(position); }
    void Remove(const QString& key) { mCol.RemoveKey(key); }
    // Removes every column, the last first; raises nothing.
    void Clear();

    std::int32_t PositionOf(const Header* column) const { return mCol.PositionOf(column); }
    GridCollection<Header>::const_iterator begin() const { return mCol.begin(); }
    GridCollection<Header>::const_iterator end() const { return mCol.end(); }

Q_SIGNALS:
    void ItemAdded();

private:
    GridCollection<Header> mCol;
};
