#include "clsProperty.h"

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

void clsProperty::SetKey(std::string key)
{
    mKey = std::move(key);
    const std::size_t bracket = mKey.find('[');
    mKeyLength = static_cast<std::uint32_t>(bracket == std::string::npos ? mKey.size() : bracket);
}

const std::string& LazyText::str() const
{
    static const std::string none;
    return mText ? *mText : none;
}
