#pragma once
// The three values the whole program shares: where skins live, which skin format is shown, and
// which template file is being edited. The shell owns one instance.

#include <string>

struct ApplicationValues {
    // The skin folder holding the skin-format folders and the common folders; kept in
    // Settings.ini between runs.
    std::string DefaultSkinDirectory;
    // A skin-format folder name below the skin folder, such as 800_480.
    std::string CurrentSkinFormat;
    // Full path of the template file being edited.
    std::string CurrentTemplateFile;
};
