#pragma once
// An ordered list of shared items, each under a unique key that compares without regard to
// letter case: the collection of elements.

#include "KeyIndex.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// How a collection reads and sets the key stored on its item type.
template <typename T> struct CollectionKeyTraits;

template <typename T> class KeyedCollection : public KeyIndex<KeyedCollection<T>> {
    using Base = KeyIndex<KeyedCollection<T>>;
    friend Base;

public:
    using Ptr = std::shared_ptr<T>;
    using Items = std::vector<Ptr>;

    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(mItems.size()); }

    // The item at a 1-based position or under a key; a missing one is a caller error.
    Ptr Item(std::int32_t position) const
    {
        Ptr p = ItemExist(position);
        if (!p)
            throw std::out_of_range("no item at this position");
        return p;
    }
    Ptr Item(std::string_view key) const
    {
        Ptr p = ItemExist(key);
        if (!p)
            throw std::out_of_range("no item under this key");
        return p;
    }

    // The item, or nothing when the position or key does not exist.
    Ptr ItemExist(std::int32_t position) const
    {
        if (position < 1 || position > Count())
            return nullptr;
        return mItems[static_cast<std::size_t>(position - 1)];
    }
    Ptr ItemExist(std::string_view key) const
    {
        const std::size_t i = Base::Find(key);
        return i == Base::npos ? nullptr : mItems[i];
    }
    // The item under a key without taking a share of it, or nullptr; for lookups that only
    // read it while the collection stands.
    T* ItemPointer(std::string_view key) const
    {
        const std::size_t i = Base::Find(key);
        return i == Base::npos ? nullptr : mItems[i].get();
    }
    // 1-based position of the item under a key, 0 when none.
    std::int32_t PositionOf(std::string_view key) const
    {
        const std::size_t i = Base::Find(key);
        return i == Base::npos ? 0 : static_cast<std::int32_t>(i + 1);
    }

    void Remove(std::int32_t position)
    {
        if (position < 1 || position > Count())
            throw std::out_of_range("no item at this position");
        RemoveAt(static_cast<std::size_t>(position - 1));
    }
    void Remove(std::string_view key)
    {
        const std::size_t i = Base::Find(key);
        if (i == Base::npos)
            throw std::out_of_range("no item under this key");
        RemoveAt(i);
    }

    void Clear()
    {
        // The index goes first, so that no item is looked up while the items are released.
        Base::ForgetAll();
        Items items;
        items.swap(mItems);
        while (!items.empty())
            items.pop_back(); // last position first
    }

    // Gives back the room kept for items to come (a list read whole grows no more).
    void ShrinkToFit() { mItems.shrink_to_fit(); }

    // Puts an item back at a 1-based position (Count() + 1 appends) under the key it carries, as
    // undoing its removal does. The caller guarantees that the key is free.
    void Insert(Ptr item, std::int32_t position)
    {
        if (position < 1 || position > Count() + 1)
            throw std::out_of_range("no such position");
        const std::size_t i = static_cast<std::size_t>(position - 1);
        Base::Inserting(i, KeyOf(item));
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
        Base::Inserted(i);
    }

    typename Items::const_iterator begin() const { return mItems.begin(); }
    typename Items::const_iterator end() const { return mItems.end(); }
    bool empty() const { return mItems.empty(); }

protected:
    // Derives the unique key from a name, stores it on the item and appends the item.
    void AddUnique(Ptr item, std::string_view name)
    {
        std::string suffixed;
        const std::string_view key = Base::UniqueKey(name, suffixed);
        CollectionKeyTraits<T>::SetKey(*item, std::string(key));
        if (mItems.capacity() == 0)
            mItems.reserve(4);
        mItems.push_back(std::move(item));
        Base::Appended();
    }

private:
    static std::string_view KeyOf(const Ptr& p) { return CollectionKeyTraits<T>::Key(*p); }
    std::size_t KeyCount() const { return mItems.size(); }
    std::string_view KeyAt(std::size_t i) const { return KeyOf(mItems[i]); }

    void RemoveAt(std::size_t i)
    {
        Base::Removing(i);
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
    }

    Items mItems;
};
