#pragma once
// One attribute of an element: its unique stored key and its raw value text as read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The raw value of an attribute written without "=".
inline constexpr std::string_view kNoValue = "<NOV>";

// A text that takes no more room than a pointer until it is set: in a large file most properties
// never get a node in the object tree, and there are millions of them.
class LazyText {
public:
    LazyText() = default;
    LazyText(const LazyText& other) { *this = other.str(); }
    LazyText& operator=(const LazyText& other)
    {
        *this = other.str();
        return *this;
    }
    LazyText& operator=(std::string text)
    {
        if (text.empty())
            mText.reset();
        else if (mText)
            *mText = std::move(text);
        else
            mText = std::make_unique<std::string>(std::move(text));
        return *this;
    }
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return !mText; }
    friend bool operator==(const LazyText& a, std::string_view b) { return a.str() == b; }

private:
    std::unique_ptr<std::string> mText;
};

// The stored key of a property, kept once where the property's storage keeps it (a key such as x
// is shared by every property of a read that has it): its length, the length of the part before
// its first "[", and then its characters.
struct PropertyKeyText {
    std::uint32_t length = 0;
    std::uint32_t nameLength = 0;

    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view Whole() const { return std::string_view(Text(), length); }
    std::string_view Name() const { return std::string_view(Text(), nameLength); }

    // The room a key of this many characters takes, in units of the header.
    static std::size_t Units(std::size_t length)
    {
        return 1 + (length + sizeof(PropertyKeyText) - 1) / sizeof(PropertyKeyText);
    }
    // Writes the header and the characters into room of Units(key.size()) headers.
    static const PropertyKeyText* Place(PropertyKeyText* room, std::string_view key);
};

class clsProperty {
public:
    clsProperty() = default;
    clsProperty(const clsProperty&) = delete;
    clsProperty& operator=(const clsProperty&) = delete;

    LazyText NodeKey;
    // The raw value: quotes kept when it was written quoted, or kNoValue.
    std::string value;

    // The value without its surrounding quotes.
    std::string StringValue() const;
    // Stores a text, keeping the quotes of the current raw value when it has them.
    void SetStringValue(std::string_view text);

    // The stored key as a whole (x, ScriptLine[3]).
    std::string IDKey() const { return std::string(mKey->Whole()); }
    std::string_view StoredKey() const { return mKey->Whole(); }
    // The stored key up to its first "[" (ScriptLine for ScriptLine[3]).
    std::string_view Key() const { return mKey->Name(); }

    bool IsNoValue() const { return value == kNoValue; }

private:
    friend class PropertyArena;
    friend class clsProperties;
    clsProperty(const PropertyKeyText* key, std::string_view raw)
        : value(raw)
        , mKey(key)
    {
    }

    // Set once, by the collection that creates the property: the key lives where the property's
    // storage keeps it.
    const PropertyKeyText* mKey = &kNoKey;
    static const PropertyKeyText kNoKey;
};

using PropertyPtr = std::shared_ptr<clsProperty>;

// True when the first and last characters are both "'" or both the double quote.
bool IsQuotedValue(std::string_view raw);
