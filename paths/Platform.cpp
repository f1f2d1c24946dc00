#include "Platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

std::string ExecutablePath()
{
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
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
    if (xdg && *xdg)
        return std::string(xdg) + "/ovrin8";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.config/ovrin8" : std::string();
#endif
}
