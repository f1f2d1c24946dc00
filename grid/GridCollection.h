#pragma once
// The ordered list behind the grid's collections: 1-based positions in insertion order and an
// optional key per item, unique and compared without regard to letter case.

#include <QHash>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

template <typename T> class GridCollection {
public:
    using Ptr = std::shared_ptr<T>;

private:
    struct Entry {
        Ptr item;
        QString foldedKey;
    };

public:
    int Count() const { return static_cast<int>(mItems.size()); }

    // The item, or none for a position out of range or an unknown key.
    Ptr ItemExist(int position) const
    {
        if (position < 1 || position > Count())
            return nullptr;
        return mItems[static_cast<std::size_t>(position - 1)].item;
    }
    Ptr ItemExist(const QString& key) const { return mIndex.value(key.toCaseFolded()); }

    // The same lookups for callers that treat a miss as an error.
    Ptr Item(int position) const
    {
        Ptr p = ItemExist(position);
        if (!p)
            throw std::out_of_range("no item at this position");
        return p;
    }
    Ptr Item(const QString& key) const
    {
        Ptr p = ItemExist(key);
        if (!p)
            throw std::out_of_range("no item under this key");
        return p;
    }

    // Inserts before the 1-based position (Count() + 1 appends); an empty key stores no key.
    void Insert(int position, Ptr item, const QString& key)
    {
        if (position < 1 || position > Count() + 1)
            throw std::out_of_range("insert position out of range");
        QString folded;
        if (!key.isEmpty()) {
            folded = key.toCaseFolded();
            if (mIndex.contains(folded))
                throw std::invalid_argument("key is already used");
            mIndex.insert(folded, item);
        }
        mItems.insert(
            mItems.begin() + (position - 1), Entry { std::move(item), std::move(folded) });
    }
    void Append(Ptr item, const QString& key) { Insert(Count() + 1, std::move(item), key); }

    // 1-based position of this very object, 0 when it is not held.
    int PositionOf(const T* item) const
    {
        for (std::size_t i = 0; i < mItems.size(); ++i)
            if (mItems[i].item.get() == item)
                return static_cast<int>(i + 1);
        return 0;
    }
    int PositionOf(const QString& key) const
    {
        const Ptr p = ItemExist(key);
        return p ? PositionOf(p.get()) : 0;
    }

    Ptr RemoveAt(int position)
    {
        if (position < 1 || position > Count())
            throw std::out_of_range("no item at this position");
        auto it = mItems.begin() + (position - 1);
        Ptr p = std::move(it->item);
        if (!it->foldedKey.isEmpty())
            mIndex.remove(it->foldedKey);
        mItems.erase(it);
        return p;
    }
    Ptr RemoveKey(const QString& key)
    {
        const int position = PositionOf(key);
        if (position == 0)
            throw std::out_of_range("no item under this key");
        return RemoveAt(position);
    }

    class const_iterator {
    public:
        using Base = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Base b)
            : mBase(b)
        {
        }
        const Ptr& operator*() const { return mBase->item; }
        const_iterator& operator++()
        {
            ++mBase;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return mBase == o.mBase; }
        bool operator!=(const const_iterator& o) const { return mBase != o.mBase; }

    private:
        Base mBase;
    };
    const_iterator begin() const { return const_iterator(mItems.begin()); }
    const_iterator end() const { return const_iterator(mItems.end()); }

private:
    std::vector<Entry> mItems;
    QHash<QString, Ptr> mIndex;
};
