#pragma once
// The ordered, keyed attributes of one element.

#include "KeyIndex.h"
#include "clsProperty.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

class PropertyArena;

// The key of the properties that hold the lines of a script block.
inline constexpr std::string_view kScriptLineKey = "ScriptLine";

// The properties are kept in an arena: while they stand in it in list order (as a read leaves
// them) the list is the first of them and their number; an edit that breaks that order makes it
// a list of pointers. Handles share the arena's ownership.
class clsProperties : public KeyIndex<clsProperties> {
    friend KeyIndex<clsProperties>;

public:
    clsProperties();
    ~clsProperties();
    clsProperties(const clsProperties&) = delete;
    clsProperties& operator=(const clsProperties&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(mCount); }
    bool empty() const { return mCount == 0; }

    // The property at a 1-based position or under a key; a missing one is a caller error.
    PropertyPtr Item(std::int32_t position) const;
    PropertyPtr Item(std::string_view key) const;
    // The property, or nothing when the position or key does not exist.
    PropertyPtr ItemExist(std::int32_t position) const;
    PropertyPtr ItemExist(std::string_view key) const;
    // 1-based position of the property under a key, 0 when none.
    std::int32_t PositionOf(std::string_view key) const;

    // The property at a 0-based position, without taking a share of it: for loops that only
    // read the list.
    const clsProperty& At(std::size_t index) const { return *Pointer(index); }

    // Appends a property under the unique key derived from the name, with the raw value.
    PropertyPtr Add(std::string_view key, std::string_view value);
    // The same without a handle, the property made in the arena the list already uses or else
    // in the one given (as the reader keeps what one read makes in one arena).
    void Add(
        const std::shared_ptr<PropertyArena>& arena, std::string_view key, std::string_view value);

    // A name and a raw value, as a tag line gives them.
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    // Appends the attributes in order, each as Add would, side by side in the arena.
    void AddAll(const std::shared_ptr<PropertyArena>& arena, const std::vector<Attribute>& list);

    // The first property whose key without suffix equals the name exactly (letter case counts).
    PropertyPtr PropertyExist(std::string_view name) const;
    // The same without taking a share of the property, for lookups that only read it.
    const clsProperty* FindByName(std::string_view name) const;

    void Remove(std::int32_t position);
    void Remove(std::string_view key);
    void Clear();
    // Puts a removed property back at its position under its key.
    void Insert(PropertyPtr property, std::int32_t position);
    // Gives back the room kept for properties to come.
    void ShrinkToFit();

    // How many properties are script lines (key ScriptLine), without looking at each.
    std::int32_t ScriptLineCount() const { return mScriptLines; }

    // Yields a handle to each property in position order.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PropertyPtr;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PropertyPtr;

        const_iterator() = default;
        PropertyPtr operator*() const { return mList->Handle(mIndex); }
        const_iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++mIndex;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.mIndex == b.mIndex;
        }

    private:
        friend class clsProperties;
        const_iterator(const clsProperties* list, std::size_t index)
            : mList(list)
            , mIndex(index)
        {
        }
        const clsProperties* mList = nullptr;
        std::size_t mIndex = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, mCount); }

private:
    // The list once its order differs from the arena's, and the handles of properties that
    // came from elsewhere (another arena), which keep those alive.
    struct Spread {
        std::vector<clsProperty*> items;
        std::vector<PropertyPtr> foreign;
    };

    std::size_t KeyCount() const { return mCount; }
    std::string_view KeyAt(std::size_t i) const { return Pointer(i)->StoredKey(); }
    clsProperty* Pointer(std::size_t i) const { return mSpread ? mSpread->items[i] : mFirst + i; }
    PropertyPtr Handle(std::size_t i) const;
    PropertyArena& Arena(const std::shared_ptr<PropertyArena>& fallback);
    void Place(clsProperty* p);
    void SpreadOut();
    void RemoveAt(std::size_t i);
    void Counted(const clsProperty& p, int by)
    {
        if (p.Key() == kScriptLineKey)
            mScriptLines += by;
    }

    clsProperty* mFirst = nullptr;
    std::uint32_t mCount = 0;
    std::int32_t mScriptLines = 0;
    std::shared_ptr<PropertyArena> mArena;
    std::unique_ptr<Spread> mSpread;
};
