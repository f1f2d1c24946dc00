#pragma once
// One attribute of an element: its unique stored key and its raw value text as read.

#include "KeyedCollection.h"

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

class clsProperty {
public:
    LazyText NodeKey;
    // The raw value: quotes kept when it was written quoted, or kNoValue.
    std::string value;

    // The value without its surrounding quotes.
    std::string StringValue() const;
    // Stores a text, keeping the quotes of the current raw value when it has them.
    void SetStringValue(std::string_view text);

    // The stored key as a whole (x, ScriptLine[3]).
    const std::string& IDKey() const { return mKey; }
    // The stored key up to its first "[" (ScriptLine for ScriptLine[3]).
    std::string_view Key() const { return std::string_view(mKey).substr(0, mKeyLength); }
    // Stores the whole text as the key; the owning collection sets it when the property is added.
    void SetKey(std::string key);

    bool IsNoValue() const { return value == kNoValue; }

private:
    std::string mKey;
    std::uint32_t mKeyLength = 0; // length of Key(), the stored key without its suffix
};

using PropertyPtr = std::shared_ptr<clsProperty>;

// True when the first and last characters are both "'" or both the double quote.
bool IsQuotedValue(std::string_view raw);

template <> struct CollectionKeyTraits<clsProperty> {
    static const std::string& Key(const clsProperty& p) { return p.IDKey(); }
    static void SetKey(clsProperty& p, std::string key) { p.SetKey(std::move(key)); }
};
