/*
 * Handles the quoting of raw attribute values, and packs a property's stored key and its optional
 * node key into one word. The word's lowest bit tells the two forms apart: when clear, the word is
 * the address of the stored key; when set, it leads to a Held that owns the node key's text and
 * carries the stored key's address along.
 */
#include "clsProperty.h"

#include <cstring>

bool IsQuotedValue(std::string_view raw)
{
    if (raw.empty())
        return false;
    const char first = raw.front();
    return (first == '\'' || first == '"') && raw.back() == first;
}

std::string clsProperty::StringValue() const
{
    if (value.size() >= 2 && IsQuotedValue(value))
        return value.substr(1, value.size() - 2);
    return value;
}

void clsProperty::SetStringValue(std::string_view text)
{
    // A single quote character alone passes the test too, and keeps its quoting.
    if (IsQuotedValue(value)) {
        const char first = value.front();
        const char last = value.back();
        std::string raw;
        raw.reserve(text.size() + 2);
        raw += first;
        raw += text;
        raw += last;
        value = std::move(raw);
    } else {
        value = std::string(text);
    }
}

const std::string& LazyText::str() const
{
    static const std::string none;
    const Held* held = Holder();
    return held ? held->text : none;
}

LazyText& LazyText::operator=(std::string text)
{
    Held* held = Holder();
    if (text.empty()) {
        // The bare key address goes back into the word before the holder is deleted, so the stored
        // key outlives the node key.
        if (held) {
            mWord = reinterpret_cast<std::uintptr_t>(held->key);
            delete held;
        }
    } else if (held) {
        held->text = std::move(text);
    } else {
        held = new Held { Key(), std::move(text) };
        // A Held starts at an even address, which leaves the low bit free for the mark that
        // Holder() subtracts again.
        mWord = reinterpret_cast<std::uintptr_t>(held) | 1;
    }
    return *this;
}

LazyText::~LazyText()
{
    delete Holder();
}

void LazyText::SetKey(const PropertyKeyText* key)
{
    if (Held* held = Holder())
        held->key = key;
    else
        mWord = reinterpret_cast<std::uintptr_t>(key);
}

const PropertyKeyText LazyText::kNoKey {};

const PropertyKeyText* PropertyKeyText::Place(PropertyKeyText* room, std::string_view key)
{
    room->length = static_cast<std::uint32_t>(key.size());
    const std::size_t bracket = key.find('[');
    // ScriptLine[3] gets length 13 and nameLength 10; without a bracket the two are equal.
    room->nameLength
        = static_cast<std::uint32_t>(bracket == std::string_view::npos ? key.size() : bracket);
    if (!key.empty())
        std::memcpy(reinterpret_cast<char*>(room + 1), key.data(), key.size());
    return room;
}
