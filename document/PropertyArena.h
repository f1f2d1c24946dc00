#pragma once
// Storage for the properties that one read creates: blocks of properties and of key texts, so
// that a property costs no allocation of its own and its key is kept once per read.

#include "clsProperty.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Lives as long as any handle to one of its properties: every handle it gives out shares its
// ownership. A property taken out of its collection keeps its room until the arena goes.
class PropertyArena {
public:
    PropertyArena() = default;
    PropertyArena(const PropertyArena&) = delete;
    PropertyArena& operator=(const PropertyArena&) = delete;
    ~PropertyArena();

    // A new property under a key that its collection has made unique, with the raw value.
    static PropertyPtr Make(
        const std::shared_ptr<PropertyArena>& arena, std::string_view key, std::string_view raw);
    // The same with the key as KeyText gave it.
    static PropertyPtr Make(const std::shared_ptr<PropertyArena>& arena,
        const PropertyKeyText* key, std::string_view raw);

    // The arena's one copy of a key: equal keys without a suffix get the same one.
    const PropertyKeyText* KeyText(std::string_view key);

private:
    struct Block {
        clsProperty* items;
        std::size_t used;
        std::size_t capacity;
    };

    clsProperty* Room();
    const PropertyKeyText* PlaceKey(std::string_view key);
    void GrowInterned();

    std::vector<Block> mBlocks;
    std::vector<std::unique_ptr<PropertyKeyText[]>> mKeyBlocks;
    PropertyKeyText* mKeyNext = nullptr;
    PropertyKeyText* mKeyEnd = nullptr;
    // Keys without a suffix, by hash; open addressing, never more than half full.
    std::vector<const PropertyKeyText*> mInterned;
    std::size_t mInternedCount = 0;
};
