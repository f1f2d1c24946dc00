#pragma once
// The ordered, keyed attributes of one element.

#include "clsProperty.h"

class clsProperties : public KeyedCollection<clsProperty> {
public:
    // Appends a property under the unique key derived from the name, with the raw value.
    PropertyPtr Add(std::string_view key, std::string_view value);

    // The first property whose key without suffix equals the name exactly (letter case counts).
    PropertyPtr PropertyExist(std::string_view name) const;

    void Remove(std::int32_t position);
    void Remove(std::string_view key);
    void Clear();
    // Puts a removed property back at its position under its key.
    void Insert(PropertyPtr property, std::int32_t position);

    // How many properties are script lines (key ScriptLine), without looking at each.
    std::int32_t ScriptLineCount() const { return mScriptLines; }

private:
    void Forget(const PropertyPtr& p);
    std::int32_t mScriptLines = 0;
};

// The key of the properties that hold the lines of a script block.
inline constexpr std::string_view kScriptLineKey = "ScriptLine";
