#pragma once
// The few questions the path library asks the operating system directly.

#include <string>

// Full path of the running executable; "" when the system does not say.
std::string ExecutablePath();

// The per-user configuration folder for this program ("" when there is none).
std::string PlatformUserConfigFolder();

// True when the path names a regular file (links followed) that can be opened for reading. A pipe
// or device is never opened, so asking never blocks.
bool IsReadableRegularFile(const std::string& path);
