#pragma once
// Path functions on byte strings. Where a path is split, both "\" and "/" separate folders;
// paths the program builds use the native separator.

#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

inline bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

// a + separator + b.
std::string JoinPath(std::string_view a, std::string_view b);

// True when the path names a regular file (links followed) that can be read; a folder, pipe or
// device is not a file, and is never opened.
bool FileExists(const std::string& path);

// The up to three characters after the last "." of the path, in lower case; "" when none.
std::string GetFileExtension(std::string_view path);

// The part after the last separator, cut before its first "#", every "$" removed, and unless
// keepExtension, cut before its last ".".
std::string GetFileBaseName(std::string_view path, bool keepExtension);

// Everything before the last separator; "" when there is none.
std::string GetFilePath(std::string_view path);

// Collapses every "\..\" (or "/../") segment with the folder before it, in place; a path that
// begins with such a segment is left as it is. Returns the result.
std::string NormalizePath(std::string& path);
std::string NormalizedPath(std::string path);

// The skin format a base name ends in: the whole runs of digits on both sides of its last "_",
// each at least three long (main_800_480 gives 800_480, main_1024_600 gives 1024_600); "".
std::string SkinFormatFromName(std::string_view baseName);

// How the letter-case fallback asks the file system; a caller may keep answers between asks.
class PathProbe {
public:
    virtual ~PathProbe() = default;
    // Whether anything (file or folder) exists under the path.
    virtual bool Exists(const std::string& path) = 0;
    // Whether the path is a file that can be read.
    virtual bool IsFile(const std::string& path) = 0;
    // The names in a folder, in listing order; null when it cannot be listed.
    virtual const std::vector<std::string>* Names(const std::string& folder) = 0;
};

// The path of an existing file, matching each component without regard to letter case when the
// exact name does not exist (skins come from a platform whose names ignore case); "" when none.
std::string ResolveFileIgnoringCase(const std::string& path);
std::string ResolveFileIgnoringCase(const std::string& path, PathProbe& probe);

// True when the name matches a wildcard pattern of "*" and "?", without regard to letter case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Names in a folder that match the pattern, in name order ignoring letter case. Only files,
// unless includeFolders.
std::vector<std::string> ListFolder(
    const std::string& folder, std::string_view pattern, bool includeFolders = false);

// True when two paths name the same file: equal once normalised, or the same file on disk.
bool SamePath(const std::string& a, const std::string& b);
