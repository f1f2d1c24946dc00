#pragma once
// Finding items of an ordered list by a key that compares without regard to letter case, and
// deriving unique keys; shared by the collections of elements and of properties. The list gives
// the number of its items and the key at a 0-based position (`KeyCount`, `KeyAt`) and tells the
// index about each change.

#include "text/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A 32-bit hash of a key that ignores ASCII letter case.
inline std::uint32_t KeyHashIgnoreCase(std::string_view key)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : key)
        h = (h ^ static_cast<unsigned char>(AsciiLowerChar(c))) * 1099511628211ull;
    // Keys that differ only in their last characters (name[1], name[2], ...) must still spread
    // over the whole table: the low bits of the product alone do not.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

template <typename List> class KeyIndex {
protected:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // 0-based position of the item under a key, npos when none.
    std::size_t Find(std::string_view key) const
    {
        if (mIndex) {
            const std::uint32_t hash = KeyHashIgnoreCase(key);
            for (std::size_t s = hash & mIndex->mask;; s = (s + 1) & mIndex->mask) {
                const std::uint64_t slot = mIndex->slots[s];
                if (slot == 0)
                    return npos;
                if (HashOf(slot) == hash && EqualsIgnoreCase(KeyAt(PositionIn(slot)), key))
                    return PositionIn(slot);
            }
        }
        const std::size_t n = Self().KeyCount();
        for (std::size_t i = 0; i < n; ++i)
            if (EqualsIgnoreCase(KeyAt(i), key))
                return i;
        return npos;
    }

    // The unique key derived from a name: the name itself when free, else name[n] for the
    // smallest free n. Returns the name's view when it is free, else a view of `suffixed` or of
    // a buffer of the index, valid until the next call.
    std::string_view UniqueKey(std::string_view name, std::string& suffixed)
    {
        if (Find(name) == npos) {
            if (mIndex)
                NoteKey(name);
            return name;
        }
        // A long list keeps one buffer for its suffixed keys, which may be long themselves.
        std::string& key = mIndex ? mIndex->suffixed : suffixed;
        SmallestFreeSuffix(name, key);
        return key;
    }

    // The item now at the last position was appended under a unique key.
    void Appended() { Placed(Self().KeyCount() - 1); }

    // An item is about to be put at a position under the key it carries (the caller guarantees
    // that the key is free); Inserted follows once it stands there.
    void Inserting(std::size_t position, std::string_view key)
    {
        if (mIndex) {
            NoteKey(key);
            ShiftPositions(position, +1);
        }
    }
    void Inserted(std::size_t position) { Placed(position); }

    // The item at a position is about to be taken out.
    void Removing(std::size_t position)
    {
        if (!mIndex)
            return;
        if (!mIndex->freeFrom.empty())
            FreeSuffix(KeyAt(position));
        EraseSlot(position);
        ShiftPositions(position + 1, -1);
    }

    void ForgetAll() { mIndex.reset(); }

private:
    // Short lists (the properties of an element) are scanned: up to this many items that is
    // cheaper than any index.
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
        // Per name (letter case ignored), what is known of its suffixes.
        struct Hint {
            std::int64_t next = 0; // every name[n] below it is taken
            std::int64_t unused = 0; // no name[n] from it on was ever made
        };
        using Hints = std::unordered_map<std::string, Hint, KeyHash, KeyEqual>;
        Hints freeFrom;
        typename Hints::iterator lastHint = freeFrom.end();
        std::string suffixed;
    };

    const List& Self() const { return static_cast<const List&>(*this); }
    std::string_view KeyAt(std::size_t position) const { return Self().KeyAt(position); }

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

    // The slot that holds the item at a position.
    std::size_t SlotOf(std::size_t position) const
    {
        const std::uint32_t hash = KeyHashIgnoreCase(KeyAt(position));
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
        const std::size_t n = Self().KeyCount();
        auto shift = [&](std::size_t i) {
            const std::size_t s = SlotOf(i);
            mIndex->slots[s] = Slot(HashOf(mIndex->slots[s]), by > 0 ? i + 1 : i - 1);
        };
        if (by > 0) {
            for (std::size_t i = n; i-- > from;)
                shift(i);
        } else {
            for (std::size_t i = from; i < n; ++i)
                shift(i);
        }
    }

    // Enters the item placed at a position into the index, making the index when the list has
    // grown past the threshold and doubling it before it is half full.
    void Placed(std::size_t position)
    {
        const std::size_t n = Self().KeyCount();
        if (!mIndex) {
            if (n > kIndexThreshold)
                BuildIndex(n * 2);
            return;
        }
        if (n * 2 > mIndex->slots.size()) {
            BuildIndex(n * 2);
            return;
        }
        PutSlot(Slot(KeyHashIgnoreCase(KeyAt(position)), position));
    }

    void BuildIndex(std::size_t minimumSlots)
    {
        std::size_t size = 64;
        while (size < minimumSlots * 2)
            size *= 2;
        const bool first = !mIndex;
        if (first)
            mIndex = std::make_unique<Index>();
        mIndex->slots.assign(size, 0);
        mIndex->mask = size - 1;
        const std::size_t n = Self().KeyCount();
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view key = KeyAt(i);
            // Suffixes made before there were hints are made known to them.
            if (first)
                NoteKey(key);
            PutSlot(Slot(KeyHashIgnoreCase(key), i));
        }
    }

    // Splits name[n] into its name and n; false for any other key.
    static bool SplitSuffix(std::string_view key, std::string_view& name, std::int64_t& n)
    {
        if (key.size() < 3 || key.back() != ']')
            return false;
        const std::size_t open = key.rfind('[');
        if (open == std::string_view::npos || open + 2 > key.size() - 1)
            return false;
        const char* first = key.data() + open + 1;
        const char* last = key.data() + key.size() - 1;
        auto [ptr, ec] = std::from_chars(first, last, n);
        if (ec != std::errc() || ptr != last || n < 0)
            return false;
        name = key.substr(0, open);
        return true;
    }

    // A key that enters otherwise than through the suffix search: a suffix it holds is no
    // longer unused.
    void NoteKey(std::string_view key)
    {
        std::string_view name;
        std::int64_t n = 0;
        if (!SplitSuffix(key, name, n))
            return;
        auto it = mIndex->freeFrom.find(name);
        if (it == mIndex->freeFrom.end()) {
            it = mIndex->freeFrom.emplace(std::string(name), typename Index::Hint {}).first;
            mIndex->lastHint = mIndex->freeFrom.end();
        }
        it->second.unused = std::max(it->second.unused, n + 1);
    }

    // Writes name[n] into the buffer.
    static void Suffixed(std::string& key, std::string_view name, std::int64_t n)
    {
        key.assign(name);
        key += '[';
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        key.append(digits, end);
        key += ']';
    }

    void SmallestFreeSuffix(std::string_view name, std::string& key)
    {
        if (!mIndex) {
            // A short list: one pass marks the suffixes taken; among count + 1 numbers one is free.
            const std::size_t count = Self().KeyCount();
            bool taken[kIndexThreshold + 2] = {};
            for (std::size_t i = 0; i < count; ++i) {
                std::string_view stem;
                std::int64_t n = 0;
                if (SplitSuffix(KeyAt(i), stem, n) && n <= static_cast<std::int64_t>(count)
                    && EqualsIgnoreCase(stem, name))
                    taken[n] = true;
            }
            std::int64_t n = 0;
            while (taken[n])
                ++n;
            Suffixed(key, name, n);
            return;
        }
        Index& index = *mIndex;
        // Equal names come in runs (the lines of a script): the last name asked for first.
        if (index.lastHint == index.freeFrom.end()
            || !EqualsIgnoreCase(index.lastHint->first, name)) {
            index.lastHint = index.freeFrom.find(name);
            if (index.lastHint == index.freeFrom.end())
                index.lastHint
                    = index.freeFrom.emplace(std::string(name), typename Index::Hint {}).first;
        }
        typename Index::Hint* hint = &index.lastHint->second;
        std::int64_t n = hint->next;
        Suffixed(key, name, n);
        // Past every suffix ever made for the name, a key is free without a look.
        while (n < hint->unused && Find(key) != npos)
            Suffixed(key, name, ++n);
        hint->next = n + 1;
        hint->unused = std::max(hint->unused, n + 1);
    }

    // A freed name[n] lowers the bound of its name.
    void FreeSuffix(std::string_view key)
    {
        std::string_view name;
        std::int64_t n = 0;
        if (!SplitSuffix(key, name, n))
            return;
        auto it = mIndex->freeFrom.find(name);
        if (it != mIndex->freeFrom.end() && n < it->second.next)
            it->second.next = n;
    }

    std::unique_ptr<Index> mIndex;
};
