#pragma once
// What a FILE|FOLDER argument names for the commands that read a skin's template files: one
// file, the .ui files of a folder, or every .ui below a skin's root folder (the one holding the
// skin-format folders and common/), each with the skin format its folder names.

#include <string>
#include <vector>

namespace cli {

struct SkinTarget {
    std::vector<std::string> files; // absolute, by path
    std::string root; // the skin's root folder, when the argument is one
};

// False, with the reason naming the argument, when it is neither a readable file nor a folder
// holding a .ui file.
bool ResolveSkinTarget(const std::string& argument, SkinTarget& target, std::string& reason);

// The skin format of a file below a skin's root: the format folder it lies in ("" for common).
std::string SkinFormatFolderOf(const std::string& file, const std::string& root);

// The skin-format folders of a skin's root (800_480, ...), by name.
std::vector<std::string> SkinFormatsOf(const std::string& root);

} // namespace cli
