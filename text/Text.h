#pragma once
// Byte-text helpers of the document: ASCII letter case only, since names in template files are
// runs of ASCII letters, digits, "_" and "/".

#include <string>
#include <string_view>

inline char AsciiLowerChar(char c)
{
    // Branch-free: names are lowered a character at a time in the reader's inner loop.
    return static_cast<char>(c | ((static_cast<unsigned char>(c - 'A') < 26) << 5));
}
inline char AsciiUpperChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Keys mostly agree in case where they agree at all: equal characters need no lowering.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && AsciiLowerChar(a[i]) != AsciiLowerChar(b[i]))
            return false;
    return true;
}
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// The text with every occurrence of every character of the set removed.
std::string RemoveChars(std::string_view text, std::string_view set);

// Leading and trailing blanks (spaces only) removed.
std::string_view TrimBlanks(std::string_view text);
