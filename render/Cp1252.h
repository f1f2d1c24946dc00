#pragma once
// Template text is bytes of the Windows-1252 code page; the surfaces draw Unicode.

#include <QString>

#include <string>
#include <string_view>

// The one pair between template bytes and the widgets' text.
QString TextFromBytes(std::string_view bytes);
// Characters the code page cannot hold become "?".
std::string BytesFromText(const QString& text);
