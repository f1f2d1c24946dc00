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
        mItems.clear();
        mIndex.reset();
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
        if (mIndex)
            for (auto& entry : mIndex->positions)
                if (entry.second >= i)
                    ++entry.second;
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(i), item);
        if (mIndex)
            mIndex->positions.emplace(KeyOf(item), i);
        else if (mItems.size() > kIndexThreshold)
            BuildIndex();
    }

    typename Items::const_iterator begin() const { return mItems.begin(); }
    typename Items::const_iterator end() const { return mItems.end(); }
    bool empty() const { return mItems.empty(); }

protected:
    // Derives the unique key from a name: the name itself when free, else name[n] for the
    // smallest free n; stores it on the item and appends the item.
    void AddUnique(Ptr item, std::string_view name)
    {
        std::string key(name);
        if (Find(key) != npos)
            key = SmallestFreeSuffix(name);
        CollectionKeyTraits<T>::SetKey(*item, std::move(key));
        if (mItems.empty())
            mItems.reserve(4);
        mItems.push_back(std::move(item));
        if (mIndex)
            mIndex->positions.emplace(KeyOf(mItems.back()), mItems.size() - 1);
        else if (mItems.size() > kIndexThreshold)
            BuildIndex();
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Element property lists are short; a hash index only pays for long ones (script blocks).
    static constexpr std::size_t kIndexThreshold = 16;

    // Hashing and comparing keys without regard to letter case, also for string_view lookups.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept
        {
            std::size_t h = 1469598103934665603ull;
            for (char c : key)
                h = (h ^ static_cast<unsigned char>(AsciiLowerChar(c))) * 1099511628211ull;
            return h;
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept
        {
            return EqualsIgnoreCase(a, b);
        }
    };

    struct Index {
        std::unordered_map<std::string, std::size_t, KeyHash, KeyEqual> positions; // -> 0-based
        // Per name, a number below which every suffix [n] is taken, so that a block of many
        // equal names is keyed in linear time.
        std::unordered_map<std::string, std::int64_t, KeyHash, KeyEqual> freeFrom;
    };

    static const std::string& KeyOf(const Ptr& p) { return CollectionKeyTraits<T>::Key(*p); }

    std::size_t Find(std::string_view key) const
    {
        if (mIndex) {
            auto it = mIndex->positions.find(key);
            return it == mIndex->positions.end() ? npos : it->second;
        }
        for (std::size_t i = 0; i < mItems.size(); ++i)
            if (EqualsIgnoreCase(KeyOf(mItems[i]), key))
                return i;
        return npos;
    }

    static std::string Suffixed(std::string_view name, std::int64_t n)
    {
        std::string key(name);
        key += '[';
        key += std::to_string(n);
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

    void BuildIndex()
    {
        mIndex = std::make_unique<Index>();
        mIndex->positions.reserve(mItems.size() * 2);
        for (std::size_t i = 0; i < mItems.size(); ++i)
            mIndex->positions.emplace(KeyOf(mItems[i]), i);
    }

    void RemoveAt(std::size_t i)
    {
        if (mIndex) {
            const std::string lower = AsciiLower(KeyOf(mItems[i]));
            mIndex->positions.erase(mIndex->positions.find(lower));
            for (auto& entry : mIndex->positions)
                if (entry.second > i)
                    --entry.second;
            // A freed name[n] lowers the bound of its name.
            if (!lower.empty() && lower.back() == ']') {
                const std::size_t open = lower.rfind('[');
                std::int64_t n = 0;
                const char* first = lower.data() + open + 1;
                const char* last = lower.data() + lower.size() - 1;
                if (open != std::string::npos && first != last) {
                    auto [ptr, ec] = std::from_chars(first, last, n);
                    auto it = mIndex->freeFrom.find(std::string_view(lower).substr(0, open));
                    if (ec == std::errc() && ptr == last && n >= 0 && it != mIndex->freeFrom.end()
                        && n < it->second)
                        it->second = n;
                }
            }
        }
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
    }

    Items mItems;
    std::unique_ptr<Index> mIndex;
};
