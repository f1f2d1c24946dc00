#pragma once
// The one leading-number reader, numeric test and rounding helper that every caller shares.

#include <cstdint>
#include <limits>
#include <string_view>

// Reads the number at the start of a text: blanks, tabs and line feeds ignored, then an optional
// sign, digits with an optional "." fraction and exponent, or a hexadecimal number after "&h".
// Reading stops at the first other character; a text with no leading number reads as 0.
double LeadingNumber(std::string_view text);

// True when the whole text, apart from leading and trailing blanks, is one such number.
bool IsNumeric(std::string_view text);

// Nearest integer, halves to even (2.5 gives 2, 3.5 gives 4), saturated to the range of T;
// a value that is not a number gives 0.
template <typename T> T RoundToInt(double value);

// Converts a wider integer to T by saturating at T's limits.
template <typename T, typename U> constexpr T Saturate(U value)
{
    if constexpr (std::numeric_limits<U>::is_signed) {
        if (value < static_cast<U>(0)
            && static_cast<long long>(value)
                < static_cast<long long>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
    }
    if (value > static_cast<U>(0)
        && static_cast<unsigned long long>(value)
            > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

double RoundHalfEven(double value);

// The value of one hexadecimal digit, -1 for any other character.
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename T> T RoundToInt(double value)
{
    if (value != value)
        return 0;
    const double r = RoundHalfEven(value);
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
