#include "PropertyArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Blocks grow with the read, so that a small file costs little and a large one few blocks.
constexpr std::size_t kLargestBlock = 16384;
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
    auto release = [this](const Block& b) {
        std::destroy_n(b.items, b.used);
        if (b.items != reinterpret_cast<clsProperty*>(mInlineProperties))
            std::allocator<clsProperty>().deallocate(b.items, b.capacity);
    };
    release(mCurrent);
    for (const Block& b : mFilled)
        release(b);
}

void PropertyArena::Reserve(std::size_t count)
{
    if (mCurrent.capacity - mCurrent.used >= count)
        return;
    const std::size_t capacity = std::max(std::min(mCurrent.capacity * 2, kLargestBlock), count);
    mFilled.push_back(mCurrent);
    mCurrent = { std::allocator<clsProperty>().allocate(capacity), 0, capacity };
}

clsProperty* PropertyArena::Construct(const PropertyKeyText* key, std::string_view raw)
{
    clsProperty* p = new (mCurrent.items + mCurrent.used) clsProperty(key, raw);
    ++mCurrent.used;
    return p;
}

const PropertyKeyText* PropertyArena::PlaceKey(std::string_view key)
{
    const std::size_t units = PropertyKeyText::Units(key.size());
    if (static_cast<std::size_t>(mKeyEnd - mKeyNext) < units) {
        mKeyBlockSize = std::max(std::min(kLargestKeyBlock, 2 * mKeyBlockSize), units);
        mKeyBlocks.push_back(std::make_unique<PropertyKeyText[]>(mKeyBlockSize));
        mKeyNext = mKeyBlocks.back().get();
        mKeyEnd = mKeyNext + mKeyBlockSize;
    }
    const PropertyKeyText* placed = PropertyKeyText::Place(mKeyNext, key);
    mKeyNext += units;
    return placed;
}

void PropertyArena::GrowInterned()
{
    std::vector<const PropertyKeyText*> table(mInternedSize * 2);
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = 0; i < mInternedSize; ++i) {
        const PropertyKeyText* k = mInterned[i];
        if (!k)
            continue;
        std::size_t s = InternHash(k->Whole()) & mask;
        while (table[s])
            s = (s + 1) & mask;
        table[s] = k;
    }
    mInternedHeap.swap(table);
    mInterned = mInternedHeap.data();
    mInternedSize = mInternedHeap.size();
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
    if ((mInternedCount + 1) * 2 > mInternedSize)
        GrowInterned();
    const std::size_t mask = mInternedSize - 1;
    std::size_t s = InternHash(key) & mask;
    for (; mInterned[s]; s = (s + 1) & mask)
        if (mInterned[s]->Whole() == key)
            return mInterned[s];
    ++mInternedCount;
    return mInterned[s] = PlaceKey(key);
}
