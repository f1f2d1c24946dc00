#pragma once
// An ordered list of shared items, each under a unique key that compares without regard to
// letter case; the common half of clsElements and clsProperties.

#include "Text.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How a collection reads and sets the key stored on its item type.
template <typename T> struct CollectionKeyTraits;

// A 32-bit hash of a key that ignores ASCII letter case.
inline std::uint32_t KeyHashIgnoreCase(std::string_view key)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : key)
        h = (h ^ static_cast<unsigned char>(AsciiLowerChar(c))) * 1099511628211ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

template <typename T> class KeyedCollection {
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
        const std::size_t i = Find(key);
        return i == npos ? nullptr : mItems[i];
    }
    // The item under a key without taking a share of it, or nullptr; for lookups that only
    // read it while the collection stands.
    T* ItemPointer(std::string_view key) const
    {
        const std::size_t i = Find(key);
        return i == npos ? nullptr : mItems[i].get();
    }
    // 1-based position of the item under a key, 0 when none.
    std::int32_t PositionOf(std::string_view key) const
    {
        const std::size_t i = Find(key);
        return i == npos ? 0 : static_cast<std::int32_t>(i + 1);
    }

    void Remove(std::int32_t position)
    {
        if (position < 1 || position > Count())
            throw std::out_of_range("no item at this position");
        RemoveAt(static_cast<std::size_t>(position - 1));
    }
    void Remove(std::string_view key)
    {
        const std::size_t i = Find(key);
        if (i == npos)
            throw std::out_of_range("no item under this key");
        RemoveAt(i);
    }

    void Clear()
    {
        // The index goes first, so that no item is looked up while the items are released.
        mIndex.reset();
        Items items;
        items.swap(mItems);
        while (!items.empty())
            items.pop_back(); // last position first
    }

    // Gives back the room kept for items to come (a list read whole grows no more).
    void ShrinkToFit() { mItems.shrink_to_fit(); }
    // Makes room for this many items in all, so that adding them moves nothing.
    void Reserve(std::size_t count) { mItems.reserve(count); }

    // Puts an item back at a 1-based position (Count() + 1 appends) under the key it carries, as
    // undoing its removal does. The caller guarantees that the key is free.
    void Insert(Ptr item, std::int32_t position)
    {
        if (position < 1 || position > Count() + 1)
            throw std::out_of_range("no such position");
        const std::size_t i = static_cast<std::size_t>(position - 1);
        if (mIndex)
            ShiftPositions(i, +1);
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
        Indexed(i);
    }

    typename Items::const_iterator begin() const { return mItems.begin(); }
    typename Items::const_iterator end() const { return mItems.end(); }
    bool empty() const { return mItems.empty(); }

protected:
    // The unique key derived from a name: the name itself when free, else name[n] for the
    // smallest free n. Returns the name's view when it is free, else fills `suffixed`.
    std::string_view UniqueKey(std::string_view name, std::string& suffixed)
    {
        if (Find(name) == npos)
            return name;
        suffixed = SmallestFreeSuffix(name);
        return suffixed;
    }

    // Appends an item whose key is already unique.
    void Append(Ptr item)
    {
        if (mItems.capacity() == 0)
            mItems.reserve(4);
        mItems.push_back(std::move(item));
        Indexed(mItems.size() - 1);
    }

    // Derives the unique key from a name, stores it on the item and appends the item.
    void AddUnique(Ptr item, std::string_view name)
    {
        std::string suffixed;
        const std::string_view key = UniqueKey(name, suffixed);
        CollectionKeyTraits<T>::SetKey(*item, std::string(key));
        Append(std::move(item));
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Element property lists are short: up to this many items a scan is cheaper than any index.
    static constexpr std::size_t kIndexThreshold = 16;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept
        {
            return KeyHashIgnoreCase(key);
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept
        {
            return EqualsIgnoreCase(a, b);
        }
    };

    // Open addressing with linear probing: each slot holds the key's hash in its upper half and
    // position + 1 in its lower half (0 is an empty slot), so that a probe touches no item
    // whose hash differs.
    struct Index {
        std::vector<std::uint64_t> slots;
        std::size_t mask = 0;
        // Per name, a number below which every suffix [n] is taken, so that a block of many
        // equal names is keyed in linear time.
        std::unordered_map<std::string, std::int64_t, KeyHash, KeyEqual> freeFrom;
    };

    static std::string_view KeyOf(const Ptr& p) { return CollectionKeyTraits<T>::Key(*p); }

    static std::uint64_t Slot(std::uint32_t hash, std::size_t position)
    {
        return (static_cast<std::uint64_t>(hash) << 32) | static_cast<std::uint32_t>(position + 1);
    }
    static std::uint32_t HashOf(std::uint64_t slot)
    {
        return static_cast<std::uint32_t>(slot >> 32);
    }
    static std::size_t PositionIn(std::uint64_t slot)
    {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(slot)) - 1;
    }

    std::size_t Find(std::string_view key) const
    {
        if (mIndex) {
            const std::uint32_t hash = KeyHashIgnoreCase(key);
            for (std::size_t s = hash & mIndex->mask;; s = (s + 1) & mIndex->mask) {
                const std::uint64_t slot = mIndex->slots[s];
                if (slot == 0)
                    return npos;
                if (HashOf(slot) == hash && EqualsIgnoreCase(KeyOf(mItems[PositionIn(slot)]), key))
                    return PositionIn(slot);
            }
        }
        for (std::size_t i = 0; i < mItems.size(); ++i)
            if (EqualsIgnoreCase(KeyOf(mItems[i]), key))
                return i;
        return npos;
    }

    // The slot that holds the item at a position.
    std::size_t SlotOf(std::size_t position) const
    {
        const std::uint32_t hash = KeyHashIgnoreCase(KeyOf(mItems[position]));
        const std::uint64_t wanted = Slot(hash, position);
        std::size_t s = hash & mIndex->mask;
        while (mIndex->slots[s] != wanted)
            s = (s + 1) & mIndex->mask;
        return s;
    }

    void PutSlot(std::uint64_t slot)
    {
        std::size_t s = HashOf(slot) & mIndex->mask;
        while (mIndex->slots[s] != 0)
            s = (s + 1) & mIndex->mask;
        mIndex->slots[s] = slot;
    }

    // Takes the item at a position out of the index; later slots of its run move back so that
    // every probe still reaches its item.
    void EraseSlot(std::size_t position)
    {
        std::vector<std::uint64_t>& slots = mIndex->slots;
        const std::size_t mask = mIndex->mask;
        std::size_t hole = SlotOf(position);
        for (std::size_t s = (hole + 1) & mask; slots[s] != 0; s = (s + 1) & mask) {
            const std::size_t home = HashOf(slots[s]) & mask;
            // The entry may fill the hole when its home does not lie between the hole and it.
            if (((s - home) & mask) >= ((s - hole) & mask)) {
                slots[hole] = slots[s];
                hole = s;
            }
        }
        slots[hole] = 0;
    }

    // Moves the positions of the items from `from` on by one, visiting only those items; in
    // the order that never gives two items of one hash the same slot value.
    void ShiftPositions(std::size_t from, int by)
    {
        auto shift = [&](std::size_t i) {
            const std::size_t s = SlotOf(i);
            mIndex->slots[s] = Slot(HashOf(mIndex->slots[s]), by > 0 ? i + 1 : i - 1);
        };
        if (by > 0) {
            for (std::size_t i = mItems.size(); i-- > from;)
                shift(i);
        } else {
            for (std::size_t i = from; i < mItems.size(); ++i)
                shift(i);
        }
    }

    // Enters the item just placed at a position into the index, making the index when the list
    // has grown past the threshold and doubling it before it is half full.
    void Indexed(std::size_t position)
    {
        if (!mIndex) {
            if (mItems.size() > kIndexThreshold)
                BuildIndex(mItems.size() * 2);
            return;
        }
        if (mItems.size() * 2 > mIndex->slots.size()) {
            BuildIndex(mItems.size() * 2);
            return;
        }
        PutSlot(Slot(KeyHashIgnoreCase(KeyOf(mItems[position])), position));
    }

    void BuildIndex(std::size_t minimumSlots)
    {
        std::size_t size = 64;
        while (size < minimumSlots * 2)
            size *= 2;
        if (!mIndex)
            mIndex = std::make_unique<Index>();
        mIndex->slots.assign(size, 0);
        mIndex->mask = size - 1;
        for (std::size_t i = 0; i < mItems.size(); ++i)
            PutSlot(Slot(KeyHashIgnoreCase(KeyOf(mItems[i])), i));
    }

    static std::string Suffixed(std::string_view name, std::int64_t n)
    {
        std::string key;
        key.reserve(name.size() + 8);
        key += name;
        key += '[';
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        key.append(digits, end);
        key += ']';
        return key;
    }

    std::string SmallestFreeSuffix(std::string_view name)
    {
        std::int64_t n = 0;
        std::int64_t* hint = nullptr;
        if (mIndex) {
            auto it = mIndex->freeFrom.find(name);
            if (it == mIndex->freeFrom.end())
                it = mIndex->freeFrom.emplace(std::string(name), 0).first;
            hint = &it->second;
            n = *hint;
        }
        std::string key = Suffixed(name, n);
        while (Find(key) != npos)
            key = Suffixed(name, ++n);
        if (hint)
            *hint = n + 1;
        return key;
    }

    // A freed name[n] lowers the bound of its name.
    void FreeSuffix(std::string_view key)
    {
        if (key.empty() || key.back() != ']')
            return;
        const std::size_t open = key.rfind('[');
        if (open == std::string_view::npos || open + 2 > key.size() - 1)
            return;
        std::int64_t n = 0;
        const char* first = key.data() + open + 1;
        const char* last = key.data() + key.size() - 1;
        auto [ptr, ec] = std::from_chars(first, last, n);
        auto it = mIndex->freeFrom.find(key.substr(0, open));
        if (ec == std::errc() && ptr == last && n >= 0 && it != mIndex->freeFrom.end()
            && n < it->second)
            it->second = n;
    }

    void RemoveAt(std::size_t i)
    {
        if (mIndex) {
            if (!mIndex->freeFrom.empty())
                FreeSuffix(KeyOf(mItems[i]));
            EraseSlot(i);
            ShiftPositions(i + 1, -1);
        }
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
    }

    Items mItems;
    std::unique_ptr<Index> mIndex;
};
