#include "Settings.h"

#include "PathFunctions.h"
#include "Platform.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr const char* kSettingsFile = "Settings.ini";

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

// The first line of the file, or nothing when the file cannot be opened.
std::optional<std::string> ReadFirstLine(const std::string& path)
{
    if (!IsReadableRegularFile(path))
        return std::nullopt;
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    char c = 0;
    while (in.get(c) && c != '\r' && c != '\n')
        line.push_back(c);
    return line;
}

bool WriteLine(const std::string& path, const std::string& line)
{
    std::FILE* f = std::fopen(std::filesystem::path(path).string().c_str(), "wb");
    if (!f)
        return false;
    const std::string text = line + "\r\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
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

void LoadSettings(ApplicationValues& values)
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
        if (!userError && (programError || userTime > programTime))
            settingsFile = userFile;
    }
    std::optional<std::string> line = ReadFirstLine(settingsFile);
    values.DefaultSkinDirectory = TrimSpaces(line.value_or(std::string()));
    if (values.DefaultSkinDirectory.empty())
        values.DefaultSkinDirectory = ProgramFolder();
}

void SaveSettings(const ApplicationValues& values)
{
    if (WriteLine(JoinPath(ProgramFolder(), kSettingsFile), values.DefaultSkinDirectory))
        return;
    const std::string userFolder = UserConfigFolder();
    if (userFolder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(userFolder), ec);
    WriteLine(JoinPath(userFolder, kSettingsFile), values.DefaultSkinDirectory);
}
