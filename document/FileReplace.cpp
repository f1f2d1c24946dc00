#include "FileReplace.h"

#include "PlatformFile.h"
#include "TemplateReader.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameLimit = 255;
constexpr std::string_view kTemporaryMark = ".saving";
constexpr std::size_t kUniqueLength = 8;
// A temporary this old belongs to a save that was killed: no save takes a minute.
constexpr auto kStaleAge = std::chrono::minutes(1);

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

std::string UniquePart()
{
    static thread_local std::mt19937_64 random { std::random_device {}() };
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string part(kUniqueLength, '0');
    for (char& c : part)
        c = kDigits[random() % 36];
    return part;
}

// Creates a new temporary file beside `beside` (in its folder), exclusively: a name that exists
// already, even as a dangling link, is never opened, and another name is tried.
std::FILE* CreateTemporary(const fs::path& beside, fs::path& created, std::string& reason)
{
    const fs::path folder = beside.parent_path();
    const std::string name = beside.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = folder / TemporaryName(name, UniquePart());
        errno = 0;
        if (std::FILE* f = CreateNewFile(created.string()))
            return f;
        if (errno != EEXIST) {
            reason = ErrnoText(errno ? errno : EACCES);
            return nullptr;
        }
    }
    reason = ErrnoText(EEXIST);
    return nullptr;
}

// Writes, flushes to the disk and closes; the file is removed when anything fails.
bool FinishTemporary(std::FILE* f, const fs::path& path, std::string_view bytes,
    const FileOwnership& ownership, std::string& reason)
{
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int error = ok ? 0 : errno;
    if (ok && std::fflush(f) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        ApplyOwnership(f, ownership);
    if (ok && !SyncFileToDisk(f)) {
        ok = false;
        error = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        reason = ErrnoText(error ? error : EIO);
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    return ok;
}

// Puts bytes at `target` through a temporary beside it; the target is as it was on failure.
bool WriteThroughTemporary(const fs::path& target, std::string_view bytes,
    const FileOwnership& ownership, std::string& reason)
{
    fs::path temporary;
    std::FILE* f = CreateTemporary(target, temporary, reason);
    if (!f)
        return false;
    if (!FinishTemporary(f, temporary, bytes, ownership, reason))
        return false;
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        reason = ec.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

// Removes what killed saves of this name left behind.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string prefix = TemporaryPrefix(target.filename().string());
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError))
            continue;
        const auto written = it->last_write_time(entryError);
        if (!entryError && now - written > kStaleAge)
            fs::remove(it->path(), entryError);
    }
}

} // namespace

std::string TemporaryPrefix(std::string_view targetName)
{
    // "." + name + ".saving" + "-" + unique part must fit the limit.
    const std::size_t room = kNameLimit - 1 - kTemporaryMark.size() - 1 - kUniqueLength;
    std::string prefix = ".";
    prefix += targetName.substr(0, room);
    prefix += kTemporaryMark;
    return prefix;
}

std::string TemporaryName(std::string_view targetName, std::string_view unique)
{
    std::string name = TemporaryPrefix(targetName);
    name += '-';
    name += unique;
    return name;
}

std::string ResolveLinks(const std::string& path, std::string& reason)
{
    fs::path p(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p.string();
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) {
            reason = ec.message();
            return {};
        }
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    reason = ErrnoText(ELOOP);
    return {};
}

bool ReplaceFileKeepingBackup(const std::string& path, std::string_view bytes,
    std::string (*backupPath)(const std::string&), std::string& reason)
{
    const std::string resolved = ResolveLinks(path, reason);
    if (resolved.empty())
        return false;
    const fs::path target(resolved);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    FileOwnership ownership;
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            reason = fs::is_directory(status) ? ErrnoText(EISDIR) : "not a regular file";
            return false;
        }
        if (!IsWritableByUser(resolved)) {
            reason = ErrnoText(EACCES);
            return false;
        }
        ownership = OwnershipOf(resolved);
        std::string backup = backupPath(resolved);
        if (backup == resolved)
            backup += ".bak";
        std::string old;
        if (!ReadFileBytes(resolved, old)) {
            reason = "cannot read " + resolved + ": " + ErrnoText(errno ? errno : EIO);
            return false;
        }
        // Copied beside the backup first, so that an older backup stays when the copy fails.
        if (!WriteThroughTemporary(fs::path(backup), old, ownership, reason)) {
            reason = "cannot make the backup copy " + backup + ": " + reason;
            return false;
        }
    }
    if (!WriteThroughTemporary(target, bytes, ownership, reason))
        return false;
    RemoveStaleTemporaries(target);
    return true;
}
