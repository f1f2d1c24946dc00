#pragma once
// Template text is bytes of the Windows-1252 code page; the surfaces draw Unicode.

#include <QString>

#include <string_view>

QString TextFromBytes(std::string_view bytes);
