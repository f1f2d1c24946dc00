#pragma once
// The index pages of render --all and compare: file names made of any bytes, text and links for
// HTML, and the frame of a page.

#include <string>
#include <string_view>

namespace cli {

// A file name for any bytes: ASCII letters, digits, "-" and "_" stay; every other byte becomes
// "%" and two capital hex digits (so two different texts never give the same name). A name longer
// than kSafeNameLimit keeps its first 120 bytes and gains "~" and 16 hex digits of a hash of the
// whole text.
inline constexpr std::size_t kSafeNameLimit = 150;
std::string SafeFileName(std::string_view bytes);

// Text for a page: as it is when it is valid UTF-8, else read as Windows-1252; &, <, > and "
// escaped.
std::string HtmlText(std::string_view bytes);

// A relative path with "/" separators as a link: every byte but ASCII letters, digits, "-", "_",
// ".", "~" and "/" percent-encoded.
std::string UrlPath(std::string_view relative);

// The start of a page up to its body, and its end.
std::string PageStart(std::string_view title, std::string_view style);
std::string PageEnd();

} // namespace cli
