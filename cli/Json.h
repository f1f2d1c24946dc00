#pragma once
// JSON text for the dump: bytes mapped to the code points of the same number, then escaped.

#include <string>
#include <string_view>

namespace cli {

// Appends the bytes as a JSON string (quotes included), each byte read as Latin-1.
void AppendJsonString(std::string& out, std::string_view bytes);

} // namespace cli
