#pragma once
// Storage for the properties of the elements that one read (or one list) creates: blocks of
// properties and of key texts, so that a property costs no allocation of its own, the
// properties of one tag line stand side by side, and each key is kept once.

#include "clsProperty.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Lives as long as any list or handle refers to one of its properties: handles to its
// properties share its ownership. A property taken out of its list keeps its room until the
// arena goes; the arena destroys its properties when it goes.
class PropertyArena {
public:
    PropertyArena() = default;
    PropertyArena(const PropertyArena&) = delete;
    PropertyArena& operator=(const PropertyArena&) = delete;
    ~PropertyArena();

    // Makes room for this many properties side by side; the next as many Construct calls put
    // them there, in order.
    void Reserve(std::size_t count);
    // A new property under a key that its list has made unique, with the raw value.
    clsProperty* Construct(const PropertyKeyText* key, std::string_view raw);

    // The arena's one copy of a key: equal keys without a suffix get the same one.
    const PropertyKeyText* KeyText(std::string_view key);
    // The same for the attribute at a 0-based place of a tag line.
    const PropertyKeyText* KeyText(std::string_view key, std::size_t place);

private:
    struct Block {
        clsProperty* items;
        std::size_t used;
        std::size_t capacity;
    };
    // The first blocks stand in the arena itself: a small file costs one allocation.
    static constexpr std::size_t kInlineProperties = 16;
    static constexpr std::size_t kInlineKeys = 64; // in key headers
    static constexpr std::size_t kInlineInterned = 32;

    const PropertyKeyText* PlaceKey(std::string_view key);
    void GrowInterned();

    alignas(clsProperty) unsigned char mInlineProperties[kInlineProperties * sizeof(clsProperty)];
    Block mCurrent { reinterpret_cast<clsProperty*>(mInlineProperties), 0, kInlineProperties };
    std::vector<Block> mFilled;
    PropertyKeyText mInlineKeys[kInlineKeys];
    PropertyKeyText* mKeyNext = mInlineKeys;
    PropertyKeyText* mKeyEnd = mInlineKeys + kInlineKeys;
    std::size_t mKeyBlockSize = kInlineKeys;
    std::vector<std::unique_ptr<PropertyKeyText[]>> mKeyBlocks;
    // Keys without a suffix, by hash; open addressing, never more than half full.
    const PropertyKeyText* mInlineInterned[kInlineInterned] = {};
    std::vector<const PropertyKeyText*> mInternedHeap;
    const PropertyKeyText** mInterned = mInlineInterned;
    std::size_t mInternedSize = kInlineInterned;
    std::size_t mInternedCount = 0;
    static constexpr std::size_t kPlaces = 16;
    const PropertyKeyText* mLastLine[kPlaces] = {};
};
