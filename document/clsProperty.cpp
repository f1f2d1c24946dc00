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
    return mText ? *mText : none;
}

const PropertyKeyText clsProperty::kNoKey {};

const PropertyKeyText* PropertyKeyText::Place(PropertyKeyText* room, std::string_view key)
{
    room->length = static_cast<std::uint32_t>(key.size());
    const std::size_t bracket = key.find('[');
    room->nameLength
        = static_cast<std::uint32_t>(bracket == std::string_view::npos ? key.size() : bracket);
    if (!key.empty())
        std::memcpy(reinterpret_cast<char*>(room + 1), key.data(), key.size());
    return room;
}
