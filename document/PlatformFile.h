#pragma once
// The one place of the document library that calls the operating system directly.

#include <cstdio>

// Asks the system to put a written file's data on the disk; true on success.
bool SyncFileToDisk(std::FILE* file);

#include <string>

// Opens a regular file (links followed) for reading; null, with errno set, for anything else. A
// pipe or a device is never opened, so this never blocks.
std::FILE* OpenRegularFileForReading(const std::string& path);

// Who owns a file and its mode bits, as far as the system says.
struct FileOwnership {
    bool bKnown = false;
    unsigned long uid = 0;
    unsigned long gid = 0;
    unsigned mode = 0; // permission bits
};
FileOwnership OwnershipOf(const std::string& path);
// Gives an open file the owner, group and mode, where the system allows it; refusals are ignored.
void ApplyOwnership(std::FILE* file, const FileOwnership& ownership);

// Whether the user may write over the file: the system's answer, and for an administrator (who
// may write anything) whether the file's mode has any write bit, so a file marked read-only stays
// so.
bool IsWritableByUser(const std::string& path);

// Creates a file that must not exist yet (not even as a dangling link), for writing; null with
// errno set on failure.
std::FILE* CreateNewFile(const std::string& path);
