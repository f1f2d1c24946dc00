/*
 * Reads decimal and "&h" hexadecimal numbers through one parser that reports how far it got.
 * LeadingNumber strips blanks everywhere and ignores the stopping position, while IsNumeric trims
 * only the outer spaces and requires the parser to reach the end.
 */
#include "Numbers.h"

#include "Text.h"

#include <cmath>
#include <string>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Parses the number starting at text[pos] (after blanks); returns the position after it, or pos
// when nothing numeric is there.
std::size_t ParseNumber(std::string_view text, std::size_t pos, double& out)
{
    out = 0;
    const std::size_t n = text.size();
    if (pos + 1 < n && text[pos] == '&' && (text[pos + 1] == 'h' || text[pos + 1] == 'H')) {
        std::size_t i = pos + 2;
        double v = 0;
        while (i < n && HexDigit(text[i]) >= 0)
            v = v * 16 + HexDigit(text[i++]);
        // Without a hexadecimal digit the prefix is not a number, so out stays 0 and pos reports
        // that nothing was read.
        if (i == pos + 2)
            return pos;
        out = v;
        return i;
    }
    std::size_t i = pos;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double mantissa = 0;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers but "." alone is not.
    int digits = 0;
    int scale = 0;
    while (i < n && IsDigit(text[i])) {
        mantissa = mantissa * 10 + (text[i++] - '0');
        ++digits;
    }
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && IsDigit(text[j])) {
            mantissa = mantissa * 10 + (text[j++] - '0');
            // Fraction digits join the mantissa and scale records the shift: "2.5E-1" gives
            // mantissa 25 and scale -1, then -2 with the exponent, hence 0.25.
            --scale;
            ++digits;
        }
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return pos;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        // Only a digit commits the exponent; otherwise i stays before the "e".
        if (j < n && IsDigit(text[j])) {
            int exponent = 0;
            while (j < n && IsDigit(text[j])) {
                // Stops the exponent growing past six digits so the int cannot overflow, while j
                // still consumes the remaining digits.
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            scale += expNegative ? -exponent : exponent;
            i = j;
        }
    }
    double v = scale == 0 ? mantissa : mantissa * std::pow(10.0, scale);
    out = negative ? -v : v;
    return i;
}

} // namespace

double LeadingNumber(std::string_view text)
{
    // Blanks, tabs and line feeds are ignored wherever they stand ("1 2" reads 12).
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c))
            compact.push_back(c);
    double v = 0;
    ParseNumber(compact, 0, v);
    return v;
}

bool IsNumeric(std::string_view text)
{
    const std::string_view core = TrimBlanks(text);
    double v = 0;
    const std::size_t after = ParseNumber(core, 0, v);
    // Empty text would also satisfy after == core.size(), with both 0, so progress is required
    // too.
    return after > 0 && after == core.size();
}

double RoundHalfEven(double value)
{
    // Halves go to even under the default floating-point rounding mode, which nearbyint follows.
    return std::nearbyint(value);
}
