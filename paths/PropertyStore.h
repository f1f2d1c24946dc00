#pragma once
// Where a control keeps its persisted properties: values by property name, as text. A control
// reads each property with its default and writes only values that differ from the default.

#include <map>
#include <optional>
#include <string>
#include <string_view>

class PropertyStore {
public:
    virtual ~PropertyStore() = default;
    virtual std::optional<std::string> Read(std::string_view name) const = 0;
    virtual void Write(std::string_view name, std::string_view value) = 0;
    virtual void Remove(std::string_view name) = 0;

    // The stored value, or the default when none is stored.
    std::string ReadProperty(std::string_view name, std::string_view defaultValue) const
    {
        std::optional<std::string> v = Read(name);
        return v ? *v : std::string(defaultValue);
    }
    // Stores the value, or removes it when it equals the default.
    void WriteProperty(std::string_view name, std::string_view value, std::string_view defaultValue)
    {
        if (value == defaultValue)
            Remove(name);
        else
            Write(name, value);
    }
};

// A property store held in memory (tests, and controls created without a window definition).
class MemoryPropertyStore : public PropertyStore {
public:
    std::optional<std::string> Read(std::string_view name) const override
    {
        auto it = mValues.find(std::string(name));
        if (it == mValues.end())
            return std::nullopt;
        return it->second;
    }
    void Write(std::string_view name, std::string_view value) override
    {
        mValues[std::string(name)] = std::string(value);
    }
    void Remove(std::string_view name) override { mValues.erase(std::string(name)); }
    const std::map<std::string, std::string>& Values() const { return mValues; }

private:
    std::map<std::string, std::string> mValues;
};
