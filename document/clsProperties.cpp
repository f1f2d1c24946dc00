#include "clsProperties.h"

#include "PropertyArena.h"

namespace {

// A property made alone (by an edit, not by a read) together with the room of its key.
struct LoneProperty {
    explicit LoneProperty(std::size_t keyLength)
        : key(std::make_unique<PropertyKeyText[]>(PropertyKeyText::Units(keyLength)))
    {
    }
    std::unique_ptr<PropertyKeyText[]> key;
    clsProperty property;
};

// Up to this many attributes of a line are checked for equal names among themselves at once.
constexpr std::size_t kShortList = 16;

} // namespace

void clsProperties::Counted(const clsProperty& p)
{
    if (p.Key() == kScriptLineKey)
        ++mScriptLines;
}

PropertyPtr clsProperties::Add(std::string_view key, std::string_view value)
{
    std::string suffixed;
    const std::string_view unique = UniqueKey(key, suffixed);
    auto lone = std::make_shared<LoneProperty>(unique.size());
    lone->property.mKey = PropertyKeyText::Place(lone->key.get(), unique);
    lone->property.value = std::string(value);
    PropertyPtr p(lone, &lone->property);
    Counted(*p);
    Append(p);
    return p;
}

const PropertyPtr& clsProperties::Add(
    const std::shared_ptr<PropertyArena>& arena, std::string_view key, std::string_view value)
{
    std::string suffixed;
    PropertyPtr p = PropertyArena::Make(arena, UniqueKey(key, suffixed), value);
    Counted(*p);
    Append(std::move(p));
    return *(end() - 1);
}

void clsProperties::AddAll(
    const std::shared_ptr<PropertyArena>& arena, const std::vector<Attribute>& list)
{
    Reserve(static_cast<std::size_t>(Count()) + list.size());
    if (empty() && list.size() <= kShortList) {
        // Into an empty list, names that the arena keeps once are unique exactly when no other
        // has the same copy and none differs from another by letter case only.
        const PropertyKeyText* keys[kShortList];
        bool unique = true;
        for (std::size_t i = 0; i < list.size() && unique; ++i) {
            keys[i] = arena->KeyText(list[i].name);
            for (std::size_t k = 0; k < i && unique; ++k)
                unique = keys[k] != keys[i] && !EqualsIgnoreCase(keys[k]->Whole(), keys[i]->Whole());
        }
        if (unique) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                PropertyPtr p = PropertyArena::Make(arena, keys[i], list[i].value);
                Counted(*p);
                Append(std::move(p));
            }
            return;
        }
    }
    for (const Attribute& a : list)
        Add(arena, a.name, a.value);
}

const clsProperty* clsProperties::FindByName(std::string_view name) const
{
    for (const PropertyPtr& p : *this)
        if (p->Key() == name)
            return p.get();
    return nullptr;
}

PropertyPtr clsProperties::PropertyExist(std::string_view name) const
{
    for (const PropertyPtr& p : *this)
        if (p->Key() == name)
            return p;
    return nullptr;
}

void clsProperties::Forget(const PropertyPtr& p)
{
    if (p && p->Key() == kScriptLineKey)
        --mScriptLines;
}

void clsProperties::Remove(std::int32_t position)
{
    Forget(ItemExist(position));
    KeyedCollection::Remove(position);
}

void clsProperties::Remove(std::string_view key)
{
    Forget(ItemExist(key));
    KeyedCollection::Remove(key);
}

void clsProperties::Clear()
{
    mScriptLines = 0;
    KeyedCollection::Clear();
}

void clsProperties::Insert(PropertyPtr property, std::int32_t position)
{
    const bool scriptLine = property && property->Key() == kScriptLineKey;
    KeyedCollection::Insert(std::move(property), position);
    if (scriptLine)
        ++mScriptLines;
}
