#pragma once
// The ordered, keyed attributes of one element.

#include "clsProperty.h"

class clsProperties : public KeyedCollection<clsProperty> {
public:
    // Appends a property under the unique key derived from the name, with the raw value.
    PropertyPtr Add(std::string_view key, std::string_view value);

    // The first property whose key without suffix equals the name exactly (letter case counts).
    PropertyPtr PropertyExist(std::string_view name) const;
};
