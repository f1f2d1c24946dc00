#pragma once
// Reads template files into the document.

#include "clsOvrinInterface.h"

#include <string>
#include <string_view>

// Adds what the text holds to the document's collections; existing content stays. Every
// top-level container, header container, template and font created by this call is marked
// external when bExternal is true. Never fails on any text.
void ReadTemplateText(clsOvrinInterface& document, std::string_view text, bool bExternal);

// Reads the whole file as ReadTemplateText does; false (and nothing added) when the file cannot
// be read.
bool ReadTemplateFile(clsOvrinInterface& document, const std::string& fileName, bool bExternal);

// Reads a whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& fileName, std::string& bytes);
