#include "PropertyArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Blocks grow with the read, so that a small file costs little and a large one few blocks.
constexpr std::size_t kFirstBlock = 16;
constexpr std::size_t kLargestBlock = 16384;
constexpr std::size_t kFirstKeyBlock = 64; // in key headers of 8 bytes
constexpr std::size_t kLargestKeyBlock = 32768;

// The hash of the interned keys, which compare exactly.
std::size_t InternHash(std::string_view key)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : key)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

} // namespace

PropertyArena::~PropertyArena()
{
    for (const Block& b : mBlocks) {
        std::destroy_n(b.items, b.used);
        std::allocator<clsProperty>().deallocate(b.items, b.capacity);
    }
}

void PropertyArena::Reserve(std::size_t count)
{
    if (!mBlocks.empty() && mBlocks.back().capacity - mBlocks.back().used >= count)
        return;
    std::size_t capacity
        = mBlocks.empty() ? kFirstBlock : std::min(mBlocks.back().capacity * 2, kLargestBlock);
    capacity = std::max(capacity, count);
    mBlocks.push_back({ std::allocator<clsProperty>().allocate(capacity), 0, capacity });
}

clsProperty* PropertyArena::Construct(const PropertyKeyText* key, std::string_view raw)
{
    Block& b = mBlocks.back();
    clsProperty* p = new (b.items + b.used) clsProperty(key, raw);
    ++b.used;
    return p;
}

const PropertyKeyText* PropertyArena::PlaceKey(std::string_view key)
{
    const std::size_t units = PropertyKeyText::Units(key.size());
    if (static_cast<std::size_t>(mKeyEnd - mKeyNext) < units) {
        std::size_t size = mKeyBlocks.empty()
            ? kFirstKeyBlock
            : std::min(
                kLargestKeyBlock, 2 * static_cast<std::size_t>(mKeyEnd - mKeyBlocks.back().get()));
        size = std::max(size, units);
        mKeyBlocks.push_back(std::make_unique<PropertyKeyText[]>(size));
        mKeyNext = mKeyBlocks.back().get();
        mKeyEnd = mKeyNext + size;
    }
    const PropertyKeyText* placed = PropertyKeyText::Place(mKeyNext, key);
    mKeyNext += units;
    return placed;
}

void PropertyArena::GrowInterned()
{
    std::vector<const PropertyKeyText*> old(std::max<std::size_t>(64, mInterned.size() * 2));
    old.swap(mInterned);
    const std::size_t mask = mInterned.size() - 1;
    for (const PropertyKeyText* k : old) {
        if (!k)
            continue;
        std::size_t s = InternHash(k->Whole()) & mask;
        while (mInterned[s])
            s = (s + 1) & mask;
        mInterned[s] = k;
    }
}

const PropertyKeyText* PropertyArena::KeyText(std::string_view key, std::size_t place)
{
    // Tag lines of one kind follow each other with their attributes in the same order: the key
    // at the same place of the line before is tried first.
    if (place < kPlaces) {
        const PropertyKeyText* last = mLastLine[place];
        if (last && last->Whole() == key)
            return last;
        return mLastLine[place] = KeyText(key);
    }
    return KeyText(key);
}

const PropertyKeyText* PropertyArena::KeyText(std::string_view key)
{
    // A suffixed key is unique in its collection and seldom repeats elsewhere: kept as it is.
    if (!key.empty() && key.back() == ']')
        return PlaceKey(key);
    if ((mInternedCount + 1) * 2 > mInterned.size())
        GrowInterned();
    const std::size_t mask = mInterned.size() - 1;
    std::size_t s = InternHash(key) & mask;
    for (; mInterned[s]; s = (s + 1) & mask)
        if (mInterned[s]->Whole() == key)
            return mInterned[s];
    ++mInternedCount;
    return mInterned[s] = PlaceKey(key);
}
