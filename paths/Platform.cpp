/*
 * Answers the questions whose means differ between Windows and other systems: where the program
 * is, where user settings go and whether a file can be read. Failure is reported as an empty
 * string or false.
 */
#include "Platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::string ExecutablePath()
{
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A path too long for the buffer is cut and n equals the buffer size, so that case gives ""
    // instead of a partial path.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
#else
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
#endif
}

std::string PlatformUserConfigFolder()
{
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    return appData && *appData ? std::string(appData) + "\\Ovrin8" : std::string();
#else
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset, and HOME is tried next.
    if (xdg && *xdg)
        return std::string(xdg) + "/ovrin8";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.config/ovrin8" : std::string();
#endif
}

bool IsReadableRegularFile(const std::string& path)
{
    std::error_code ec;
    // The type is checked before opening, because opening a pipe or device can block or have side
    // effects.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec))
        return false;
#ifdef _WIN32
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
#else
    // Non-blocking, and checked again once open, in case the name was replaced in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st { };
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
#endif
}
