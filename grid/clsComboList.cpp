/*
 * Builds and searches a list of choices; keyed lookups pass through StorageKey, so Add and
 * ItemText agree on the stored form.
 */
#include "grid/clsComboList.h"

clsComboList::Ptr clsComboList::Add(const QString& strText, const QString& sKey)
{
    auto item = std::make_shared<ComboItem>();
    item->strText = strText;
    item->Key = sKey.isEmpty() ? strText : sKey;
    // Uses item->Key after the fallback, so adding "Red" with no key stores it under "KRed".
    mCol.Append(item, StorageKey(item->Key));
    return item;
}

void clsComboList::Clear()
{
    for (int i = mCol.Count(); i >= 1; --i)
        mCol.RemoveAt(i);
}

QString clsComboList::ItemText(const QString& Key) const
{
    const Ptr item = mCol.ItemExist(StorageKey(Key));
    return item ? item->strText : QString();
}

std::optional<QString> clsComboList::ItemKey(std::int16_t ListIndex) const
{
    for (const Ptr& item : mCol)
        if (item->ComboListIndex == ListIndex)
            return item->Key;
    return std::nullopt;
}
