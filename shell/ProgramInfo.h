#pragma once
// The program's name, version and author line.

inline constexpr const char* kApplicationTitle = "Ovrin8 Template Editor";
inline constexpr int kVersionMajor = OVRIN8_VERSION_MAJOR;
inline constexpr int kVersionMinor = OVRIN8_VERSION_MINOR;
inline constexpr int kVersionRevision = OVRIN8_VERSION_PATCH;
inline constexpr const char* kAuthorLine = "the Ovrin8 skin tools team";
