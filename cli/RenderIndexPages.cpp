/*
 * Encodes arbitrary bytes for file names, page text and links, and supplies the frame of an HTML
 * page. The name and link encoders share one test for plain characters and one percent escape.
 * PageStart opens the body and PageEnd closes it, so a caller puts its content between the two.
 * The title is escaped there, but the style goes in as given.
 */
#include "RenderIndexPages.h"

#include "text/Cp1252Text.h"

#include <QString>

#include <cstdint>

namespace cli {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Plain comparisons, so the locale has no say and bytes from 0x80 up are never plain.
bool IsPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_';
}

void AppendEscaped(std::string& out, unsigned char c)
{
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// The lead byte tells the length, and the bytes after it must start with the bits 10. C3 A9
// passes; a lone E9 announces three bytes, runs past the end and fails.
bool IsUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = c < 0x80 ? 1
            : (c >> 5) == 6            ? 2
            : (c >> 4) == 14           ? 3
            : (c >> 3) == 30           ? 4
                                       : 0;
        if (n == 0 || i + n > bytes.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2)
                return false;
        i += n;
    }
    return true;
}

} // namespace

std::string SafeFileName(std::string_view bytes)
{
    // Whole escapes only, up to the limit.
    auto encode = [](std::string_view text, std::size_t limit) {
        std::string name;
        for (char c : text) {
            // An escape is never cut: at 118 characters, one more would make 121, so a limit of
            // 120 stops there.
            if (name.size() + (IsPlain(c) ? 1 : 3) > limit)
                break;
            if (IsPlain(c))
                name += c;
            else
                AppendEscaped(name, static_cast<unsigned char>(c));
        }
        return name;
    };
    std::string name = encode(bytes, std::string::npos);
    if (name.size() <= kSafeNameLimit)
        return name;
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    name = encode(bytes, 120);
    // encode never yields a bare "~", so a shortened name cannot equal a full one. The longest is
    // 120 + 1 + 16 = 137 characters.
    name += '~';
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kHex[(hash >> shift) & 15];
    return name;
}

std::string HtmlText(std::string_view bytes)
{
    const std::string text
        = IsUtf8(bytes) ? std::string(bytes) : TextFromBytes(bytes).toUtf8().toStdString();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            break; // the reports' lines end in CR LF
        default:
            out += c;
        }
    }
    return out;
}

// "%" is encoded too, so a file named "a%20b" is linked as "a%2520b", which a browser decodes back
// to the name on disk.
std::string UrlPath(std::string_view relative)
{
    std::string out;
    for (char c : relative) {
        if (IsPlain(c) || c == '.' || c == '~' || c == '/')
            out += c;
        else
            AppendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string PageStart(std::string_view title, std::string_view style)
{
    std::string page
        = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>";
    page += HtmlText(title);
    page += "</title>\n<style>\n";
    page += style;
    page += "</style>\n</head>\n<body>\n<h1>";
    page += HtmlText(title);
    page += "</h1>\n";
    return page;
}

std::string PageEnd()
{
    return "</body>\n</html>\n";
}

} // namespace cli
