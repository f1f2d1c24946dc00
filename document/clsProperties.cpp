#include "clsProperties.h"

PropertyPtr clsProperties::Add(std::string_view key, std::string_view value)
{
    auto p = std::make_shared<clsProperty>();
    p->value = std::string(value);
    AddUnique(p, key);
    return p;
}

PropertyPtr clsProperties::PropertyExist(std::string_view name) const
{
    for (const PropertyPtr& p : *this)
        if (p->Key() == name)
            return p;
    return nullptr;
}
