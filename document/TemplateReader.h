#pragma once
// Reads template files into the document.

#include "clsOvrinInterface.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a read left out: the lines whose content has no place in the document (an element outside
// every container, attributes or script lines with no element to take them, text outside tags and
// script blocks). A save would lose them, so the user is told.
struct ReadReport {
    std::vector<std::int64_t> notKept; // 1-based line numbers, rising
};

// "N lines of FILE are not kept: lines 12, 40, …" (at most ten numbers), or "" when every line
// was kept. UTF-8, with FILE as given.
std::string NotKeptMessage(std::string_view fileName, const ReadReport& report);

// Adds what the text holds to the document's collections; existing content stays. Every
// top-level container, header container, template and font created by this call is marked
// external when bExternal is true. Never fails on any text.
void ReadTemplateText(clsOvrinInterface& document, std::string_view text, bool bExternal,
    ReadReport* report = nullptr);

// Reads the whole file as ReadTemplateText does; false (and nothing added) when the file cannot
// be read.
bool ReadTemplateFile(clsOvrinInterface& document, const std::string& fileName, bool bExternal,
    ReadReport* report = nullptr);

// Reads a whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& fileName, std::string& bytes);
