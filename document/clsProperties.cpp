#include "clsProperties.h"

PropertyPtr clsProperties::Add(std::string_view key, std::string_view value)
{
    auto p = std::make_shared<clsProperty>();
    p->value = std::string(value);
    AddUnique(p, key);
    if (p->Key() == kScriptLineKey)
        ++mScriptLines;
    return p;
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
