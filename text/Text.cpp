/*
 * Applies the header's ASCII case helpers to whole texts, and removes or trims characters.
 * TrimBlanks returns a view into its argument, whose characters must outlive the result; the other
 * text results are new strings.
 */
#include "Text.h"

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiLowerChar(c);
    return out;
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiUpperChar(c);
    return out;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    // The length test rules out a text shorter than the prefix; an empty prefix matches any text.
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string RemoveChars(std::string_view text, std::string_view set)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (set.find(c) == std::string_view::npos)
            out.push_back(c);
    return out;
}

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    std::size_t end = text.size();
    // Stopping at start keeps an all-blank text in range: three spaces give start 3 and end 3, an
    // empty view.
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.substr(start, end - start);
}
