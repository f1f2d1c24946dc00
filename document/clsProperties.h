#pragma once
// The ordered, keyed attributes of one element.

#include "clsProperty.h"

#include <vector>

class PropertyArena;

class clsProperties : public KeyedCollection<clsProperty> {
public:
    // Appends a property under the unique key derived from the name, with the raw value.
    PropertyPtr Add(std::string_view key, std::string_view value);
    // The same with the property kept in an arena (as the reader keeps what it reads); the
    // handle returned is the collection's own, valid until the collection changes.
    const PropertyPtr& Add(
        const std::shared_ptr<PropertyArena>& arena, std::string_view key, std::string_view value);

    // A name and a raw value, as a tag line gives them.
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    // Appends the attributes in order, each as Add would, in one step.
    void AddAll(const std::shared_ptr<PropertyArena>& arena, const std::vector<Attribute>& list);

    // The first property whose key without suffix equals the name exactly (letter case counts).
    PropertyPtr PropertyExist(std::string_view name) const;
    // The same without taking a share of the property, for lookups that only read it.
    const clsProperty* FindByName(std::string_view name) const;

    void Remove(std::int32_t position);
    void Remove(std::string_view key);
    void Clear();
    // Puts a removed property back at its position under its key.
    void Insert(PropertyPtr property, std::int32_t position);

    // How many properties are script lines (key ScriptLine), without looking at each.
    std::int32_t ScriptLineCount() const { return mScriptLines; }

private:
    void Forget(const PropertyPtr& p);
    void Counted(const clsProperty& p);
    std::int32_t mScriptLines = 0;
};

// The key of the properties that hold the lines of a script block.
inline constexpr std::string_view kScriptLineKey = "ScriptLine";
