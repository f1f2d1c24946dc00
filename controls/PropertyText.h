#pragma once
// The text form of the controls' persisted values: whole numbers in decimal, booleans as
// "True" and "False".

#include <charconv>
#include <string>
#include <string_view>

inline std::string BoolText(bool value)
{
    return value ? "True" : "False";
}

inline std::string IntText(int value)
{
    return std::to_string(value);
}

// A stored boolean; "True", "-1" and "1" (any letter case) are true, unreadable text gives the
// default.
inline bool ParseBoolText(std::string_view text, bool defaultValue)
{
    auto equalsNoCase = [text](std::string_view word) {
        if (text.size() != word.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i])
                return false;
        }
        return true;
    };
    if (equalsNoCase("true") || text == "-1" || text == "1")
        return true;
    if (equalsNoCase("false") || text == "0")
        return false;
    return defaultValue;
}

// A stored whole number; unreadable text gives the default.
inline int ParseIntText(std::string_view text, int defaultValue)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return defaultValue;
    return value;
}
