#pragma once
// Turns a picture reference into an existing file by trying the skin's folders in a fixed order,
// and tells the information box every place it looked when nothing is found.

#include "FileStamp.h"
#include "RenderSink.h"
#include "paths/ApplicationValues.h"

#include <string>
#include <string_view>
#include <vector>

// The line break of every line the renderer adds to the information box.
inline constexpr std::string_view kInfoLineBreak = "\r\n";

// Appends "Unable to locate <name> in <candidate>" and a line break to the message; the candidate
// is normalised in place.
void MissingFileMessage(std::string& message, std::string_view name, std::string& candidate);

// True when the file exists under its name or, on a file system whose names keep letter case,
// under a spelling that differs only in case; then path becomes the spelling on disk.
bool SkinFileExists(std::string& path, FileStamp* stamp = nullptr, ProbeMemo* memo = nullptr);

// The first candidate folder holding the referenced file (reference as written: a folder part, a
// "#" suffix and "$" are allowed), or, when none does, the last candidate tried, normalised; in
// that case the "Unable to locate" lines and an empty line go to the sink. When asked for, found
// tells which of the two it was, the stamp of a found file is filled, and tried gets every
// candidate tested, in order, as it was tested.
std::string FindSkinFile(std::string_view reference, bool commonFirst,
    const ApplicationValues& values, RenderSink& sink, FileStamp* stamp = nullptr,
    bool* found = nullptr, ProbeMemo* memo = nullptr, std::vector<std::string>* tried = nullptr);
