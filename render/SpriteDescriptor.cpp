/*
 * Builds a SpriteDescriptor by cutting the text into lines and letting each line update the same
 * result, so a line that holds no known word changes nothing and empty text gives the defaults.
 */
#include "SpriteDescriptor.h"

#include "text/Numbers.h"
#include "text/Text.h"

namespace {

bool ContainsIgnoreCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (StartsWithIgnoreCase(text.substr(i), word))
            return true;
    return false;
}

void ReadLine(std::string_view line, SpriteDescriptor& d)
{
    if (ContainsIgnoreCase(line, "Stripes")) {
        const std::size_t eq = line.find('=');
        // Without an equals sign the number is sought at the start of the line itself.
        const std::string_view number = eq == std::string_view::npos ? line : line.substr(eq + 1);
        d.stripeHeight = RoundToInt<std::int32_t>(LeadingNumber(number));
    }
    if (ContainsIgnoreCase(line, "DefFlags") && ContainsIgnoreCase(line, "GRAB_CENTER"))
        d.grabCenter = true;
}

} // namespace

SpriteDescriptor ParseSpriteDescriptor(std::string_view text)
{
    SpriteDescriptor d;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        ReadLine(text.substr(start, end - start), d);
        // Steps over the second half of a CR LF pair, so that it counts as one line break.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size()
            && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return d;
}
