/*
 * Finds, reads and writes Settings.ini: the first line becomes DefaultSkinDirectory, and the later
 * ones pass through SettingsKeys when a caller hands in keys. Loading picks the newer of two
 * candidate files, while saving tries the program's folder and turns to the per-user one only on
 * failure. Both folders come from the system unless a setter has stored an override in a
 * function-local static shared by the whole process, so overrides belong before the first load or
 * save.
 */
#include "Settings.h"

#include "PathFunctions.h"
#include "platform/Platform.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr const char* kSettingsFile = "Settings.ini";

// An empty optional means no override. An override of "" still counts as one, and ProgramFolder
// then returns it as it is.
std::optional<std::string>& ProgramFolderOverride()
{
    static std::optional<std::string> folder;
    return folder;
}

std::optional<std::string>& UserFolderOverride()
{
    static std::optional<std::string> folder;
    return folder;
}

// The lines of the file (the first one even when empty), or nothing when it cannot be opened.
std::optional<std::vector<std::string>> ReadLines(const std::string& path)
{
    if (!IsReadableRegularFile(path))
        return std::nullopt;
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    // One line exists from the start, so an empty file gives one empty line and front() in
    // LoadSettings has something to return.
    std::vector<std::string> lines(1);
    char c = 0;
    bool afterCr = false;
    while (in.get(c)) {
        // CR LF counts as one break: the CR has already begun the new line, so its LF is skipped.
        // "a\r\nb" gives two lines, while "a\n\nb" gives three, the middle one empty.
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (c == '\r' || c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    // A final break has opened one line too many; dropping it keeps "a\r\n" at one line.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool WriteLines(const std::string& path, const std::string& first, const SettingsKeys* keys)
{
    std::FILE* f = std::fopen(std::filesystem::path(path).string().c_str(), "wb");
    if (!f)
        return false;
    std::string text = first + "\r\n";
    if (keys)
        for (const std::string& line : keys->Lines())
            text += line + "\r\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail to reach the file only then.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

std::string TrimSpaces(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

} // namespace

std::string ProgramFolder()
{
    if (ProgramFolderOverride())
        return *ProgramFolderOverride();
    std::string folder = GetFilePath(ExecutablePath());
    return folder;
}

void SetProgramFolder(std::string folder)
{
    ProgramFolderOverride() = std::move(folder);
}

std::string UserConfigFolder()
{
    if (UserFolderOverride())
        return *UserFolderOverride();
    return PlatformUserConfigFolder();
}

void SetUserConfigFolder(std::string folder)
{
    UserFolderOverride() = std::move(folder);
}

void LoadSettings(ApplicationValues& values, SettingsKeys* keys)
{
    // The program's folder is written first and the per-user file only when that fails, so the
    // one written last holds what the user set last.
    const std::string programFile = JoinPath(ProgramFolder(), kSettingsFile);
    std::string settingsFile = programFile;
    if (!UserConfigFolder().empty()) {
        const std::string userFile = JoinPath(UserConfigFolder(), kSettingsFile);
        std::error_code programError;
        std::error_code userError;
        const auto programTime = std::filesystem::last_write_time(programFile, programError);
        const auto userTime = std::filesystem::last_write_time(userFile, userError);
        // A file that is missing shows up as an error here. Equal times keep the program's file.
        if (!userError && (programError || userTime > programTime))
            settingsFile = userFile;
    }
    const std::optional<std::vector<std::string>> lines = ReadLines(settingsFile);
    values.DefaultSkinDirectory = TrimSpaces(lines ? lines->front() : std::string());
    if (keys) {
        // Cleared even when no file could be read, so that keys from an earlier load do not
        // linger.
        keys->Clear();
        if (lines)
            for (std::size_t i = 1; i < lines->size(); ++i)
                keys->Read((*lines)[i]);
    }
    if (values.DefaultSkinDirectory.empty())
        values.DefaultSkinDirectory = ProgramFolder();
}

void SaveSettings(const ApplicationValues& values, const SettingsKeys* keys)
{
    if (WriteLines(JoinPath(ProgramFolder(), kSettingsFile), values.DefaultSkinDirectory, keys))
        return;
    const std::string userFolder = UserConfigFolder();
    if (userFolder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(userFolder), ec);
    WriteLines(JoinPath(userFolder, kSettingsFile), values.DefaultSkinDirectory, keys);
}

std::optional<std::string> SettingsKeys::Get(std::string_view key) const
{
    for (const Line& line : mLines)
        if (line.value && line.key == key)
            return line.value;
    return std::nullopt;
}

// Changes the first entry of the key in place, which keeps the order of the file; a new key goes
// to the end.
void SettingsKeys::Set(std::string_view key, std::string_view value)
{
    for (Line& line : mLines) {
        if (line.value && line.key == key) {
            line.value = std::string(value);
            return;
        }
    }
    mLines.push_back({ std::string(key), std::string(value) });
}

// Takes out duplicates as well, so that a later entry of the same key cannot surface in Get
// afterwards.
void SettingsKeys::Remove(std::string_view key)
{
    std::erase_if(mLines, [key](const Line& line) { return line.value && line.key == key; });
}

std::vector<std::string> SettingsKeys::Lines() const
{
    std::vector<std::string> out;
    out.reserve(mLines.size());
    for (const Line& line : mLines)
        out.push_back(line.value ? line.key + "=" + *line.value : line.key);
    return out;
}

void SettingsKeys::Read(std::string_view line)
{
    if (line.empty())
        return;
    // Only the first "=" splits: "A=b=c" gives the key "A" and the value "b=c". Blanks around
    // either part are kept.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        mLines.push_back({ std::string(line), std::nullopt });
    else
        mLines.push_back({ std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)) });
}
