/*
 * Puts one set of file operations over the Windows and POSIX calls; most report failure as null,
 * false or -1. On POSIX several of them check the opened descriptor, since the name may come to
 * mean another file. HoldExclusiveLock, RemoveIfUnlocked and ReleaseLock work together: a file is
 * left alone while its lock is held.
 */
#include "PlatformFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Covers only what has reached the system; bytes still in the stream's own buffer need an fflush
// first.
bool SyncFileToDisk(std::FILE* file)
{
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

std::FILE* OpenRegularFileForReading(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(std::filesystem::path(path), ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        errno = std::filesystem::is_directory(status) ? EISDIR : (ec ? ec.value() : EINVAL);
        return nullptr;
    }
#ifdef _WIN32
    return std::fopen(path.c_str(), "rb");
#else
    // Non-blocking, and checked again once open, in case the name was replaced in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
#endif
}

FileOwnership OwnershipOf(const std::string& path)
{
    FileOwnership o;
#ifdef _WIN32
    std::error_code ec;
    o.mode = static_cast<unsigned>(std::filesystem::status(path, ec).permissions());
    o.bKnown = !ec;
#else
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0) {
        o.bKnown = true;
        o.uid = st.st_uid;
        o.gid = st.st_gid;
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes
        // 0644.
        o.mode = st.st_mode & 07777;
    }
#endif
    return o;
}

void ApplyOwnership(std::FILE* file, const FileOwnership& ownership)
{
    if (!ownership.bKnown)
        return;
#ifdef _WIN32
    (void)file;
#else
    // Changing the owner usually needs privilege. When it is refused, the group alone is tried,
    // with -1 leaving the owner as it is; failures are not reported.
    const int fd = fileno(file);
    // The owner first: changing it may clear the set-id bits that the mode then restores.
    if (::fchown(fd, static_cast<uid_t>(ownership.uid), static_cast<gid_t>(ownership.gid)) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(ownership.gid));
    (void)!::fchmod(fd, static_cast<mode_t>(ownership.mode));
#endif
}

bool IsWritableByUser(const std::string& path)
{
#ifdef _WIN32
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    return !ec && (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
#else
    if (::access(path.c_str(), W_OK) != 0)
        return false;
    // Root passes the access check even on a read-only file, so for root some write bit must be
    // set: 0444 is refused, 0644 accepted.
    if (::geteuid() != 0)
        return true;
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
#endif
}

std::FILE* CreateNewFile(const std::string& path)
{
#ifdef _WIN32
    return std::fopen(path.c_str(), "wbx");
#else
    // O_EXCL makes the open fail when the name exists, even as a dangling link, so no existing
    // file is opened or truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f)
        ::close(fd);
    return f;
#endif
}

int HoldExclusiveLock(std::FILE* file)
{
#ifdef _WIN32
    (void)file;
    return -1;
#else
    // The duplicate shares the stream's open file, to which a flock belongs, so the lock outlasts
    // fclose on the stream and ends once ReleaseLock closes the duplicate.
    const int lock = ::fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    if (lock < 0)
        return -1;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return -1;
    }
    return lock;
#endif
}

void ReleaseLock(int lock)
{
#ifndef _WIN32
    if (lock >= 0)
        ::close(lock);
#else
    (void)lock;
#endif
}

bool RemoveIfUnlocked(const std::string& path)
{
#ifdef _WIN32
    // An open file cannot be removed here: a save still writing keeps its temporary.
    std::error_code ec;
    return !std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))
        && std::filesystem::is_regular_file(path, ec) && std::filesystem::remove(path, ec);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat opened { };
    struct stat named { };
    // Unlinked while the lock is held, so no saver can take the file over in between; the name is
    // checked again in case the file was renamed away and another put in its place.
    const bool removed = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
        && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
#endif
}

// Writes into the same file, so its other hard links see the new bytes. The old content is cut off
// before writing starts; a later failure leaves the file empty or short, and the caller needs a
// copy to restore from.
bool OverwriteInPlace(const std::string& path, std::string_view bytes)
{
#ifdef _WIN32
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f)
        return false;
    bool ok = _chsize_s(_fileno(f), 0) == 0;
    ok = ok && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    ok = ok && std::fflush(f) == 0 && SyncFileToDisk(f);
    // fclose stands first so that the file is closed even when an earlier step failed.
    return std::fclose(f) == 0 && ok;
#else
    // Non-blocking, so that a pipe put at the name in the meantime is refused instead of waited
    // for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        ok = false;
    }
    ok = ok && ::ftruncate(fd, 0) == 0;
    // write may take fewer bytes than offered: if 6 of 10 go out, the next turn offers the other 4
    // from offset 6.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close may change errno, so the error of an earlier failed step is put back; if only close
    // fails, its own error stays.
    const int error = errno;
    if (::close(fd) != 0 && ok)
        return false;
    errno = error;
    return ok;
#endif
}
