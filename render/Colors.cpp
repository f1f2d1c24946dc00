#include "Colors.h"

#include "text/Numbers.h"

#include <string>

double HexToValue(std::string_view text)
{
    if (text.empty())
        return 0;
    std::string padded((4 - text.size() % 4) % 4, '0');
    padded += text;
    double value = 0;
    double scale = 1;
    for (std::size_t end = padded.size(); end > 0; end -= 4) {
        const std::string_view group = std::string_view(padded).substr(end - 4, 4);
        unsigned g = 0;
        for (char c : group) {
            const int d = HexDigit(c);
            if (d < 0)
                break;
            g = g * 16 + static_cast<unsigned>(d);
        }
        value += g * scale;
        scale *= 65536.0;
    }
    return value;
}

ColorValue ParseColor(std::string_view text)
{
    if (text.empty())
        return kBlackColor;
    auto part = [&](std::size_t from) {
        const std::string_view digits
            = from < text.size() ? text.substr(from, 2) : std::string_view();
        const double v = HexToValue(digits);
        return static_cast<int>(v > 255 ? 255 : v);
    };
    return ColorFromRgb(part(1), part(3), part(5));
}
