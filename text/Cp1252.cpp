/*
 * Converts text one unit at a time in both directions, so the output has as many units as the
 * input.
 */
#include "Cp1252.h"

char ByteOfChar(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // An undefined slot holds 0 and matches only its own control character: 0x81 comes back as
    // byte 0x81.
    for (int i = 0; i < 32; ++i)
        if (cp1252::kHigh[i] == u || (cp1252::kHigh[i] == 0 && u == 0x80 + i))
            return static_cast<char>(0x80 + i);
    return '?';
}

std::u16string Utf16FromBytes(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = CharOfByte(bytes[i]);
    return out;
}

std::string BytesFromUtf16(std::u16string_view text)
{
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = ByteOfChar(text[i]);
    return out;
}
