#pragma once
// One attribute of an element: its unique stored key and its raw value text as read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The raw value of an attribute written without "=".
inline constexpr std::string_view kNoValue = "<NOV>";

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

// The node key of a property, which shares one word with the property's stored key: in a
// large file most properties never get a node in the object tree, and there are millions of
// them. The word is the stored key's text while no node key is set, else a holder of both.
class LazyText {
public:
    LazyText() = default;
    // A copy is the text alone.
    LazyText(const LazyText& other) { *this = other.str(); }
    LazyText& operator=(const LazyText& other)
    {
        *this = other.str();
        return *this;
    }
    LazyText& operator=(std::string text);
    ~LazyText();
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return (mWord & 1) == 0; }
    friend bool operator==(const LazyText& a, std::string_view b) { return a.str() == b; }

private:
    friend class clsProperty;
    struct Held {
        const PropertyKeyText* key;
        std::string text;
    };
    Held* Holder() const { return (mWord & 1) ? reinterpret_cast<Held*>(mWord - 1) : nullptr; }
    const PropertyKeyText* Key() const
    {
        const Held* held = Holder();
        return held ? held->key : reinterpret_cast<const PropertyKeyText*>(mWord);
    }
    void SetKey(const PropertyKeyText* key);

    static const PropertyKeyText kNoKey;
    std::uintptr_t mWord = reinterpret_cast<std::uintptr_t>(&kNoKey);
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
    std::string IDKey() const { return std::string(NodeKey.Key()->Whole()); }
    std::string_view StoredKey() const { return NodeKey.Key()->Whole(); }
    // The stored key up to its first "[" (ScriptLine for ScriptLine[3]).
    std::string_view Key() const { return NodeKey.Key()->Name(); }

    bool IsNoValue() const { return value == kNoValue; }

private:
    friend class PropertyArena;
    // The key is set once, by the list that creates the property, and lives where the
    // property's storage keeps it.
    clsProperty(const PropertyKeyText* key, std::string_view raw)
        : value(raw)
    {
        NodeKey.SetKey(key);
    }
};

using PropertyPtr = std::shared_ptr<clsProperty>;

// True when the first and last characters are both "'" or both the double quote.
bool IsQuotedValue(std::string_view raw);
