#include "PlatformFile.h"

#include <cerrno>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f)
        ::close(fd);
    return f;
#endif
}
