/*
 * Keeps an ordered list of attributes whose objects live in an arena that several lists may share.
 * While the items lie side by side there, the list is just mFirst and mCount; the first change
 * that breaks this run moves it to a list of pointers in mSpread, where it stays until Clear().
 * Additions go through Place() or Insert(), removals through RemoveAt(), and these keep mCount,
 * the Counted() tally and the lookup hooks in step. Positions given by callers start at 1,
 * internal indexes at 0.
 */
#include "clsProperties.h"

#include "PropertyArena.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Up to this many attributes of a line are checked for equal names among themselves at once.
constexpr std::size_t kShortList = 16;

} // namespace

clsProperties::clsProperties() = default;
clsProperties::~clsProperties() = default;

PropertyPtr clsProperties::Handle(std::size_t i) const
{
    clsProperty* p = Pointer(i);
    if (mSpread)
        for (const PropertyPtr& f : mSpread->foreign)
            if (f.get() == p)
                return f;
    // The handle points at the property but shares ownership of the whole arena, so it stays valid
    // after the property is removed or the list is cleared.
    return PropertyPtr(mArena, p);
}

PropertyPtr clsProperties::ItemExist(std::int32_t position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return Handle(static_cast<std::size_t>(position - 1));
}

PropertyPtr clsProperties::ItemExist(std::string_view key) const
{
    const std::size_t i = Find(key);
    return i == npos ? nullptr : Handle(i);
}

PropertyPtr clsProperties::Item(std::int32_t position) const
{
    PropertyPtr p = ItemExist(position);
    if (!p)
        throw std::out_of_range("no item at this position");
    return p;
}

PropertyPtr clsProperties::Item(std::string_view key) const
{
    PropertyPtr p = ItemExist(key);
    if (!p)
        throw std::out_of_range("no item under this key");
    return p;
}

std::int32_t clsProperties::PositionOf(std::string_view key) const
{
    const std::size_t i = Find(key);
    // 0 can stand for "absent" because positions start at 1.
    return i == npos ? 0 : static_cast<std::int32_t>(i + 1);
}

PropertyArena& clsProperties::Arena(const std::shared_ptr<PropertyArena>& fallback)
{
    // The first arena stays for as long as the list holds one; a later fallback is ignored until
    // Clear().
    if (!mArena)
        mArena = fallback ? fallback : std::make_shared<PropertyArena>();
    return *mArena;
}

void clsProperties::SpreadOut()
{
    if (mSpread)
        return;
    mSpread = std::make_unique<Spread>();
    // One more than mCount, as the callers that add an item come here before counting it.
    mSpread->items.reserve(mCount + 1);
    for (std::size_t i = 0; i < mCount; ++i)
        mSpread->items.push_back(mFirst + i);
}

// Appends a property just made in the list's arena.
void clsProperties::Place(clsProperty* p)
{
    if (!mSpread) {
        if (mCount == 0)
            mFirst = p;
        else if (mFirst + mCount != p)
            SpreadOut();
    }
    if (mSpread)
        mSpread->items.push_back(p);
    ++mCount;
    Counted(*p, +1);
    Appended();
}

void clsProperties::Add(
    const std::shared_ptr<PropertyArena>& arena, std::string_view key, std::string_view value)
{
    PropertyArena& a = Arena(arena);
    std::string suffixed;
    const PropertyKeyText* text = a.KeyText(UniqueKey(key, suffixed));
    a.Reserve(1);
    Place(a.Construct(text, value));
}

PropertyPtr clsProperties::Add(std::string_view key, std::string_view value)
{
    Add(nullptr, key, value);
    return Handle(mCount - 1);
}

void clsProperties::AddAll(
    const std::shared_ptr<PropertyArena>& arena, const std::vector<Attribute>& list)
{
    PropertyArena& a = Arena(arena);
    if (empty() && list.size() <= kShortList) {
        // Into an empty list, names that the arena keeps once are unique exactly when no other
        // has the same copy and none differs from another by letter case only.
        const PropertyKeyText* keys[kShortList];
        // Compares each name with those before it, at most 120 pairs for 16 names. On a clash
        // nothing has been placed yet, so the loop at the end can add the whole list one by one
        // under unique keys.
        bool unique = true;
        for (std::size_t i = 0; i < list.size() && unique; ++i) {
            keys[i] = a.KeyText(list[i].name, i);
            for (std::size_t k = 0; k < i && unique; ++k)
                unique
                    = keys[k] != keys[i] && !EqualsIgnoreCase(keys[k]->Whole(), keys[i]->Whole());
        }
        if (unique) {
            a.Reserve(list.size());
            for (std::size_t i = 0; i < list.size(); ++i)
                Place(a.Construct(keys[i], list[i].value));
            return;
        }
    }
    for (const Attribute& attribute : list)
        Add(arena, attribute.name, attribute.value);
}

const clsProperty* clsProperties::FindByName(std::string_view name) const
{
    // Scans in list order and compares exactly, letter case included, so the first match wins.
    for (std::size_t i = 0; i < mCount; ++i)
        if (Pointer(i)->Key() == name)
            return Pointer(i);
    return nullptr;
}

PropertyPtr clsProperties::PropertyExist(std::string_view name) const
{
    for (std::size_t i = 0; i < mCount; ++i)
        if (Pointer(i)->Key() == name)
            return Handle(i);
    return nullptr;
}

void clsProperties::RemoveAt(std::size_t i)
{
    clsProperty* p = Pointer(i);
    // The hooks run while the item is still at index i, and before a foreign handle is dropped
    // below, which may destroy p.
    Removing(i);
    Counted(*p, -1);
    if (!mSpread && i + 1 == mCount) {
        --mCount; // the last one of the run: the run just ends earlier
        return;
    }
    // Has to come before mCount drops, since it copies mCount pointers and the one to erase is
    // among them.
    SpreadOut();
    mSpread->items.erase(mSpread->items.begin() + static_cast<std::ptrdiff_t>(i));
    auto& foreign = mSpread->foreign;
    foreign.erase(std::remove_if(foreign.begin(), foreign.end(),
                      [&](const PropertyPtr& f) { return f.get() == p; }),
        foreign.end());
    --mCount;
}

void clsProperties::Remove(std::int32_t position)
{
    if (position < 1 || position > Count())
        throw std::out_of_range("no item at this position");
    RemoveAt(static_cast<std::size_t>(position - 1));
}

void clsProperties::Remove(std::string_view key)
{
    const std::size_t i = Find(key);
    if (i == npos)
        throw std::out_of_range("no item under this key");
    RemoveAt(i);
}

void clsProperties::Clear()
{
    // Handles already given out keep the old arena alive; the list itself takes or makes a new one
    // at its next addition.
    ForgetAll();
    mSpread.reset();
    mFirst = nullptr;
    mCount = 0;
    mScriptLines = 0;
    mArena.reset();
}

void clsProperties::Insert(PropertyPtr property, std::int32_t position)
{
    // Count() + 1 is allowed and appends. Both checks come before any change, so a refused call
    // leaves the list as it was.
    if (position < 1 || position > Count() + 1)
        throw std::out_of_range("no such position");
    if (!property)
        throw std::invalid_argument("no property to insert");
    const std::size_t i = static_cast<std::size_t>(position - 1);
    clsProperty* p = property.get();
    // One of this list's arena needs no handle of its own; any other is kept by its handle.
    const bool ours = mArena && !property.owner_before(mArena) && !mArena.owner_before(property);
    Inserting(i, p->StoredKey());
    // The run can grow only at its end and only by the adjoining slot: after the last of three
    // items is removed, inserting that same property at position 3 extends the run again. An empty
    // list without mSpread can start a run at any property of its arena.
    if (!mSpread && ours && (mCount == 0 ? true : mFirst + mCount == p) && i == mCount) {
        if (mCount == 0)
            mFirst = p;
    } else {
        SpreadOut();
        mSpread->items.insert(mSpread->items.begin() + static_cast<std::ptrdiff_t>(i), p);
        if (!ours)
            mSpread->foreign.push_back(std::move(property));
    }
    ++mCount;
    Counted(*p, +1);
    Inserted(i);
}

void clsProperties::ShrinkToFit()
{
    if (mSpread)
        mSpread->items.shrink_to_fit();
}
