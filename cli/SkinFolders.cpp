/*
 * Turns one path argument into the .ui files a command is to read, and works out skin formats from
 * folder names. ResolveSkinTarget tries the path as a file, then as a folder with .ui files
 * directly in it, and last as a skin root searched in depth, so the root is set only in that last
 * case. A folder name counts as a skin format when SkinFormatFromName gives it back unchanged.
 */
#include "SkinFolders.h"

#include "Command.h"
#include "DocumentLoading.h"
#include "paths/PathFunctions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace cli {
namespace {

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(path), ec);
}

// A skin's root folder holds no template file of its own, and a common folder or a skin-format
// folder (800_480).
bool IsSkinRoot(const std::string& folder)
{
    for (const std::string& name : ListFolder(folder, "*", true))
        if (IsFolder(JoinPath(folder, name))
            && (MatchesWildcard(name, "common") || SkinFormatFromName(name) == name))
            return true;
    return false;
}

// Every .ui below the folder, by path.
std::vector<std::string> TemplatesBelow(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // With an error_code these calls report failure through ec instead of throwing. An unreadable
    // root or a failed step ends the walk, and the files found up to then are kept.
    for (fs::recursive_directory_iterator it(fs::path(root), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (!it->is_directory(typeError) && MatchesWildcard(name, "*.ui"))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool ResolveSkinTarget(const std::string& argument, SkinTarget& target, std::string& reason)
{
    target = {};
    const std::string absolute = AbsolutePath(argument);
    if (FileExists(absolute)) {
        target.files.push_back(absolute);
        return true;
    }
    if (!IsFolder(absolute)) {
        reason = CannotReadReason(argument);
        return false;
    }
    for (const std::string& name : ListFolder(absolute, "*.ui"))
        target.files.push_back(JoinPath(absolute, name));
    // A .ui file directly in the folder decides the matter, so such a folder is not searched in
    // depth even if it also holds format folders.
    if (target.files.empty() && IsSkinRoot(absolute)) {
        target.root = absolute;
        target.files = TemplatesBelow(absolute);
    }
    if (target.files.empty()) {
        reason = argument + " holds no .ui file";
        return false;
    }
    return true;
}

std::string SkinFormatFolderOf(const std::string& file, const std::string& root)
{
    std::error_code ec;
    const std::filesystem::path relative
        = std::filesystem::relative(std::filesystem::path(file), std::filesystem::path(root), ec);
    if (ec || relative.empty())
        return std::string();
    // For root/800_480/a.ui the relative path is 800_480/a.ui, and its first part is the
    // candidate.
    const std::string first = relative.begin()->string();
    return SkinFormatFromName(first) == first ? first : std::string();
}

std::vector<std::string> SkinFormatsOf(const std::string& root)
{
    std::vector<std::string> formats;
    for (const std::string& name : ListFolder(root, "*", true))
        if (SkinFormatFromName(name) == name && IsFolder(JoinPath(root, name)))
            formats.push_back(name);
    return formats;
}

} // namespace cli
