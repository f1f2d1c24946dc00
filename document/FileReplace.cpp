#include "FileReplace.h"

#include "TemplateReader.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameLimit = 255;
constexpr std::string_view kTemporaryMark = ".saving";
constexpr std::size_t kUniqueLength = 8;
constexpr std::string_view kUniqueAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
// A save still writing holds its temporary's lock; an unlocked one this old was left by a save
// that was killed. The age spares a save on a system whose locks do not reach the folder.
constexpr auto kStaleAge = std::chrono::minutes(10);
// What is kept of a file name when its backup's usual name does not fit: the rest of the limit
// takes "~", the hash's hex digits and ".bak".
constexpr std::size_t kHashDigits = 8;
constexpr std::string_view kBackupExtension = ".bak";

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

std::string UniquePart()
{
    static thread_local std::mt19937_64 random { std::random_device {}() };
    std::string part(kUniqueLength, '0');
    for (char& c : part)
        c = kUniqueAlphabet[random() % kUniqueAlphabet.size()];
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

// Puts bytes at `target` through a temporary beside it; the target is as it was on failure. The
// temporary is locked from its creation until it has taken the target's place.
bool WriteThroughTemporary(const fs::path& target, std::string_view bytes,
    const FileOwnership& ownership, std::string& reason)
{
    fs::path temporary;
    std::FILE* f = CreateTemporary(target, temporary, reason);
    if (!f)
        return false;
    const int lock = HoldExclusiveLock(f);
    bool ok = FinishTemporary(f, temporary, bytes, ownership, reason);
    if (ok) {
        std::error_code ec;
        fs::rename(temporary, target, ec);
        if (ec) {
            reason = ec.message();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            ok = false;
        }
    }
    ReleaseLock(lock);
    return ok;
}

// Whether a name in the target's folder is exactly one of the temporaries made for it: the
// prefix, "-" and the unique part, nothing before or after. A user's ".a.ui.saving-notes.txt"
// is not one.
bool IsTemporaryOf(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 1 + kUniqueLength || !name.starts_with(prefix)
        || name[prefix.size()] != '-')
        return false;
    for (char c : name.substr(prefix.size() + 1))
        if (kUniqueAlphabet.find(c) == std::string_view::npos)
            return false;
    return true;
}

// Removes what killed saves of this name left behind: temporaries of exactly our pattern, old,
// and locked by no save.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string prefix = TemporaryPrefix(target.filename().string());
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!IsTemporaryOf(it->path().filename().string(), prefix))
            continue;
        std::error_code entryError;
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError))
            continue;
        const auto written = it->last_write_time(entryError);
        if (!entryError && now - written > kStaleAge)
            RemoveIfUnlocked(it->path().string());
    }
}

// 32-bit FNV-1a: the same on every platform, so a backup keeps its name from one save to the
// next.
std::uint32_t NameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// Writes bytes into the file itself, for a file with more than one name: a new file renamed in
// would be seen under this name only. On failure the old bytes are put back if they can be; the
// backup holds them in any case.
bool WriteIntoTheFile(const std::string& file, std::string_view bytes, std::string_view old,
    const std::string& backup, std::string& reason)
{
    if (OverwriteInPlace(file, bytes))
        return true;
    reason = ErrnoText(errno ? errno : EIO);
    if (!OverwriteInPlace(file, old))
        reason += "; the previous content is in " + backup;
    return false;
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

std::string BackupThatFits(const std::string& backup, std::string_view fileName)
{
    const std::size_t slash = backup.find_last_of("\\/");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (backup.size() - nameStart <= kNameLimit)
        return backup;
    std::size_t keep
        = std::min(fileName.size(), kNameLimit - 1 - kHashDigits - kBackupExtension.size());
    // A name in UTF-8 is not cut inside a character.
    for (int back = 0; back < 3 && keep > 0 && keep < fileName.size()
         && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80;
         ++back)
        --keep;
    static constexpr char kHex[] = "0123456789abcdef";
    const std::uint32_t hash = NameHash(fileName);
    std::string name(fileName.substr(0, keep));
    name += '~';
    for (int shift = 28; shift >= 0; shift -= 4)
        name += kHex[(hash >> shift) & 15];
    name += kBackupExtension;
    return backup.substr(0, nameStart) + name;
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
    std::string (*backupPath)(const std::string&), std::string& reason, ReplaceResult* result)
{
    const std::string resolved = ResolveLinks(path, reason);
    if (resolved.empty())
        return false;
    const fs::path target(resolved);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    FileOwnership ownership;
    std::string backup;
    bool shortened = false;
    bool inPlace = false;
    std::string old;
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
        backup = backupPath(resolved);
        if (backup == resolved)
            backup += kBackupExtension;
        const std::string usual = backup;
        backup = BackupThatFits(usual, target.filename().string());
        shortened = backup != usual;
        if (!ReadFileBytes(resolved, old)) {
            reason = "cannot read " + resolved + ": " + ErrnoText(errno ? errno : EIO);
            return false;
        }
        // Copied beside the backup first, so that an older backup stays when the copy fails.
        if (!WriteThroughTemporary(fs::path(backup), old, ownership, reason)) {
            reason = "cannot make the backup copy " + backup + ": " + reason;
            return false;
        }
        inPlace = fs::hard_link_count(target, ec) > 1 && !ec;
    }
    if (inPlace ? !WriteIntoTheFile(resolved, bytes, old, backup, reason)
                : !WriteThroughTemporary(target, bytes, ownership, reason))
        return false;
    if (result)
        *result = { backup, shortened };
    RemoveStaleTemporaries(target);
    if (!backup.empty())
        RemoveStaleTemporaries(fs::path(backup));
    return true;
}
