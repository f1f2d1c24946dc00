#include "FileLock.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

int TryLockFile(const std::string& path)
{
#ifdef _WIN32
    // A file opened without sharing is this system's lock: nobody else can open it meanwhile.
    int fd = -1;
    if (_sopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_NOINHERIT | _O_BINARY, _SH_DENYRW,
            _S_IREAD | _S_IWRITE)
        != 0)
        return -1;
    return fd;
#else
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

void UnlockFile(int lock)
{
    if (lock < 0)
        return;
#ifdef _WIN32
    _close(lock);
#else
    ::close(lock);
#endif
}

void RemoveLockedFile(const std::string& path, int lock)
{
#ifdef _WIN32
    // An open file cannot be removed here.
    UnlockFile(lock);
    std::remove(path.c_str());
#else
    ::unlink(path.c_str());
    UnlockFile(lock);
#endif
}
