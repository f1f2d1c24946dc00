/*
 * Turns property texts into alignment codes with offsets, integers and unquoted strings, with the
 * caller's default for texts that are unmatched, non-numeric or empty.
 */
#include "ElementValues.h"

#include "text/Numbers.h"
#include "text/Text.h"

int ParseAlignment(std::string_view text, std::int16_t& offset, int defaultCode)
{
    // "left" and "top" are not matched below, so they too yield defaultCode.
    int code = defaultCode;
    if (StartsWithIgnoreCase(text, "center"))
        code = kAlignCenter;
    else if (StartsWithIgnoreCase(text, "right"))
        code = kAlignRight;
    else if (StartsWithIgnoreCase(text, "bottom"))
        code = kAlignBottom;
    const std::size_t minus = text.find('-');
    const std::size_t plus = text.find('+');
    // For "right-12" the minus is at index 5, so sum is 6 and the number is read from "-12".
    const std::size_t sum = (minus == std::string_view::npos ? 0 : minus + 1)
        + (plus == std::string_view::npos ? 0 : plus + 1);
    if (sum > 0) {
        // With both signs present the sum can pass the end, where substr would throw.
        const std::string_view from
            = sum - 1 < text.size() ? text.substr(sum - 1) : std::string_view();
        offset = RoundToInt<std::int16_t>(LeadingNumber(from));
    }
    return code;
}

std::int32_t ValueOrDefault(std::string_view text, std::int32_t defaultValue)
{
    if (!IsNumeric(text))
        return defaultValue;
    return RoundToInt<std::int32_t>(LeadingNumber(text));
}

std::string UnquoteValue(std::string_view text, std::string_view defaultValue)
{
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        // A lone quote gives an empty string, not the default.
        if (text.size() < 2)
            return std::string();
        return std::string(text.substr(1, text.size() - 2));
    }
    if (!text.empty())
        return std::string(text);
    return std::string(defaultValue);
}
