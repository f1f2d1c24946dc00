/*
 * Splits, joins, normalises, compares and looks up paths, and lists folders by wildcard. The
 * splitting functions work on the text alone, while FileExists, ListFolder, SamePath and the
 * case-insensitive lookup ask the file system. Letter case is folded by one shared helper, so
 * sorting, wildcards and lookup agree on which names are equal. The lookup asks its questions
 * through a PathProbe; the overload without one uses a probe that keeps no answers between calls.
 */
#include "PathFunctions.h"

#include "platform/Platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Folds A to Z only and ignores the locale, so the bytes of a multi-byte character pass through
// unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]);
        const char y = Lower(b[i]);
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case fall back to exact byte order, which gives them a fixed place
    // in a sorted list.
    return a < b;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::size_t LastSeparator(std::string_view path)
{
    return path.find_last_of("\\/");
}

// Position of the first "<sep>..<sep>" segment, npos when none.
std::size_t FindParentSegment(std::string_view path)
{
    // A separator must follow the dots, so a path that ends in "/.." has no match there.
    for (std::size_t i = 0; i + 3 < path.size(); ++i)
        if (IsPathSeparator(path[i]) && path[i + 1] == '.' && path[i + 2] == '.'
            && IsPathSeparator(path[i + 3]))
            return i;
    return std::string_view::npos;
}

} // namespace

std::string JoinPath(std::string_view a, std::string_view b)
{
    std::string out(a);
    out += kNativeSeparator;
    out += b;
    return out;
}

bool FileExists(const std::string& path)
{
    return !path.empty() && IsReadableRegularFile(path);
}

std::string GetFileExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return std::string();
    // Takes at most three characters, so "page.html" gives "htm".
    std::string ext(path.substr(dot + 1, 3));
    for (char& c : ext)
        c = Lower(c);
    return ext;
}

std::string GetFileBaseName(std::string_view path, bool keepExtension)
{
    const std::size_t sep = LastSeparator(path);
    std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    // The "#" cut comes before the search for the extension: "a$b.ui#3" becomes "a$b.ui", then
    // "ab.ui", then "ab" unless the extension is kept.
    const std::size_t hash = name.find('#');
    if (hash != std::string_view::npos)
        name = name.substr(0, hash);
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != '$')
            out.push_back(c);
    if (!keepExtension) {
        const std::size_t dot = out.rfind('.');
        if (dot != std::string::npos)
            out.erase(dot);
    }
    return out;
}

std::string GetFilePath(std::string_view path)
{
    const std::size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

std::string NormalizePath(std::string& path)
{
    for (;;) {
        const std::size_t p = FindParentSegment(path);
        if (p == std::string::npos || p == 0)
            break;
        const std::size_t before = std::string_view(path).substr(0, p).find_last_of("\\/");
        const std::size_t keep = before == std::string::npos ? 0 : before + 1;
        // Drops the folder before the segment and the four characters of the segment. In
        // "a/b/../c", p is 3 and keep is 2, so "a/" and "c" join to "a/c". The path gets shorter
        // on each pass, so the loop ends.
        path = path.substr(0, keep) + path.substr(p + 4);
    }
    return path;
}

// Takes its own copy, so the caller's string stays as it was, unlike with NormalizePath.
std::string NormalizedPath(std::string path)
{
    return NormalizePath(path);
}

std::string SkinFormatFromName(std::string_view baseName)
{
    const std::size_t underscore = baseName.rfind('_');
    if (underscore == std::string_view::npos)
        return std::string();
    const std::string_view right = baseName.substr(underscore + 1);
    if (right.size() < 3
        || !std::all_of(right.begin(), right.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string();
    // Walks back over the digits left of the underscore. "v1024_600" gives "1024_600", while
    // "page12_480" gives "" because its left run has only two digits.
    std::size_t start = underscore;
    while (start > 0 && baseName[start - 1] >= '0' && baseName[start - 1] <= '9')
        --start;
    if (underscore - start < 3)
        return std::string();
    return std::string(baseName.substr(start));
}

namespace {

// Asks the file system itself every time.
class DirectProbe : public PathProbe {
public:
    bool Exists(const std::string& path) override
    {
        std::error_code ec;
        return fs::exists(fs::path(path), ec);
    }
    bool IsFile(const std::string& path) override { return FileExists(path); }
    const std::vector<std::string>* Names(const std::string& folder) override
    {
        // The returned pointer refers to this member, so the next call overwrites the names; a
        // caller must be done with them by then.
        mNames.clear();
        std::error_code ec;
        fs::directory_iterator it(fs::path(folder), ec);
        if (ec)
            return nullptr;
        // An error part way ends the listing, and the names read so far are still returned.
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec))
            mNames.push_back(it->path().filename().string());
        return &mNames;
    }

private:
    std::vector<std::string> mNames;
};

} // namespace

std::string ResolveFileIgnoringCase(const std::string& path)
{
    DirectProbe probe;
    return ResolveFileIgnoringCase(path, probe);
}

std::string ResolveFileIgnoringCase(const std::string& path, PathProbe& probe)
{
    if (path.empty())
        return std::string();
    // The exact spelling wins and spares the folder listings below.
    if (probe.IsFile(path))
        return path;
#ifndef _WIN32
    // Walk the components; where one does not exist under its spelling, look for it among the
    // names of its folder without regard to case.
    std::string work = path;
    // Skins may carry backslashes in their paths, which are ordinary name characters here, so they
    // become separators before the walk.
    std::replace(work.begin(), work.end(), '\\', '/');
    std::string resolved;
    std::size_t pos = 0;
    if (work[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    // After the last component pos is size + 1, which ends the loop.
    while (pos <= work.size()) {
        std::size_t next = work.find('/', pos);
        if (next == std::string::npos)
            next = work.size();
        const std::string component = work.substr(pos, next - pos);
        pos = next + 1;
        if (component.empty())
            continue;
        std::string candidate = resolved;
        if (!candidate.empty() && candidate.back() != '/')
            candidate += '/';
        // "." and ".." are taken as they stand, since a directory listing does not contain them.
        if (component == "." || component == ".." || probe.Exists(candidate + component)) {
            resolved = candidate + component;
            continue;
        }
        const std::vector<std::string>* names
            = probe.Names(resolved.empty() ? std::string(".") : resolved);
        if (!names)
            return std::string();
        // When several names differ only in case, the first in listing order is taken. With
        // skins/main.ui on disk, "Skins\Main.ui" resolves to "skins" and then to "skins/main.ui".
        const auto match = std::find_if(names->begin(), names->end(),
            [&](const std::string& n) { return EqualIgnoringCase(n, component); });
        if (match == names->end())
            return std::string();
        resolved = candidate + *match;
    }
    // The walk accepts folders as well, so the end result must still prove to be a readable file.
    return probe.IsFile(resolved) ? resolved : std::string();
#else
    return std::string();
#endif
}

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    // Iterative matching with one back-track point for the last "*".
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and tries again from there. For "aab"
            // against "*b" the star grows to "aa" before "b" matches.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over at the end match nothing at all, so they do not spoil a match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> ListFolder(
    const std::string& folder, std::string_view pattern, bool includeFolders)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so that one entry whose type cannot be read does not end the loop;
        // such an entry counts as no folder.
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        if (isFolder && !includeFolders)
            continue;
        const std::string name = it->path().filename().string();
        if (MatchesWildcard(name, pattern))
            names.push_back(name);
    }
    // Directory order is unspecified; sorting gives callers that read the files in turn a
    // repeatable order.
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

bool SamePath(const std::string& a, const std::string& b)
{
    std::string x = a;
    std::string y = b;
    NormalizePath(x);
    NormalizePath(y);
    if (x == y)
        return true;
    std::error_code ec;
    // Catches links and other spellings of one file. It needs the disk, so paths that do not exist
    // are the same only when their normalised texts are equal.
    return fs::equivalent(fs::path(x), fs::path(y), ec) && !ec;
}
