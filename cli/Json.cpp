/*
 * Turns raw bytes into a quoted JSON string, escaping what JSON requires and writing each byte
 * from 0x80 up as two bytes of UTF-8.
 */
#include "Json.h"

#include <cstdio>

namespace cli {

void AppendJsonString(std::string& out, std::string_view bytes)
{
    out += '"';
    for (char ch : bytes) {
        // Unsigned, or bytes from 0x80 up could compare as less than 0x20.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // 0xE9 gives 0xC3 and 0xA9: the top two bits, then the low six.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    out += '"';
}

} // namespace cli
