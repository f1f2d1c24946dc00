#pragma once
// Settings.ini: one line, the default skin directory, in the program's folder, or in a per-user
// configuration folder when the program's folder cannot be written.

#include "ApplicationValues.h"

#include <string>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The lines of Settings.ini after its first: "Key=Value", in the order they were read. Keys this
// program does not know are kept as they were, so that another version's settings survive.
class SettingsKeys {
public:
    std::optional<std::string> Get(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    void Remove(std::string_view key);
    // The lines as they are written.
    std::vector<std::string> Lines() const;
    void Clear() { mLines.clear(); }
    // Takes one line of the file: "Key=Value"; a line without "=" is kept as it is.
    void Read(std::string_view line);

private:
    struct Line {
        std::string key;
        std::optional<std::string> value; // none: a line without "="
    };
    std::vector<Line> mLines;
};

// Sets DefaultSkinDirectory from Settings.ini (the file written last of the program's folder and
// the per-user one), trimmed of blanks; the program's folder when there is no such line. The
// lines after the first go to `keys` when given. Reports nothing.
void LoadSettings(ApplicationValues& values, SettingsKeys* keys = nullptr);

// Writes DefaultSkinDirectory as the first line of Settings.ini, then the keys (when given).
// Failures are ignored.
void SaveSettings(const ApplicationValues& values, const SettingsKeys* keys = nullptr);

// The folder of the program's executable, without a trailing separator.
std::string ProgramFolder();
void SetProgramFolder(std::string folder);

// The per-user configuration folder of the program.
std::string UserConfigFolder();
void SetUserConfigFolder(std::string folder);
