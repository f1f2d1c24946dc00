#pragma once
// Template text is bytes of the Windows-1252 code page; widgets and surfaces draw UTF-16.

#include <string>
#include <string_view>

namespace cp1252 {
// 0x80-0x9F; 0 where the code page leaves the byte undefined (it stays the control character).
inline constexpr char16_t kHigh[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };
} // namespace cp1252

inline char16_t CharOfByte(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 && b < 0xA0 && cp1252::kHigh[b - 0x80] != 0)
        return cp1252::kHigh[b - 0x80];
    return b;
}
// A character the code page cannot hold is "?".
char ByteOfChar(char16_t u);

std::u16string Utf16FromBytes(std::string_view bytes);
std::string BytesFromUtf16(std::u16string_view text);
