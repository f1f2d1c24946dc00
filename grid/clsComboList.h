#pragma once

#include "grid/ComboItem.h"
#include "grid/GridCollection.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The choices of one cell or column. Each entry is kept under "K" & its Key, so that a key that
// looks like a number stays a key and is never taken for a position.
class clsComboList {
public:
    using Ptr = std::shared_ptr<ComboItem>;

    // A new entry showing strText that stores sKey, or strText itself when sKey is empty.
    // A key that is already in the list (in any letter case) is an error (std::invalid_argument).
    Ptr Add(const QString& strText, const QString& sKey = QString());

    // By 1-based position, or by the entry's Key; a miss is an error (std::out_of_range).
    Ptr Item(int position) const { return mCol.Item(position); }
    Ptr Item(const QString& Key) const { return mCol.Item(StorageKey(Key)); }
    std::int32_t Count() const { return mCol.Count(); }
    void Remove(int position) { mCol.RemoveAt(position); }
    void Remove(const QString& Key) { mCol.RemoveKey(StorageKey(Key)); }
    // Removes every entry, the last first.
    void Clear();

    // The text of the entry whose Key this is; "" when there is none.
    QString ItemText(const QString& Key) const;
    // True when an entry has this Key.
    bool Exists(const QString& Key) const { return mCol.ItemExist(StorageKey(Key)) != nullptr; }
    // The Key of the first entry whose ComboListIndex is ListIndex; none when no entry has it.
    std::optional<QString> ItemKey(std::int16_t ListIndex) const;

    GridCollection<ComboItem>::const_iterator begin() const { return mCol.begin(); }
    GridCollection<ComboItem>::const_iterator end() const { return mCol.end(); }

    static QString StorageKey(const QString& Key) { return QLatin1Char('K') + Key; }

private:
    GridCollection<ComboItem> mCol;
};
