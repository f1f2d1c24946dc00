#pragma once
// The one place of the document library that calls the operating system directly.

#include <cstdio>
#include <string>
#include <string_view>

// Asks the system to put a written file's data on the disk; true on success.
bool SyncFileToDisk(std::FILE* file);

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

// An advisory lock that keeps the clean-up of stale temporaries (RemoveIfUnlocked) away from a
// file while it is written. It is held by a descriptor of its own, so it outlasts closing the
// file and lasts until ReleaseLock; -1 when the system gives none.
int HoldExclusiveLock(std::FILE* file);
void ReleaseLock(int lock);

// Removes a regular file, never a link, when nobody holds a lock on it and its name still names
// the file that was checked; false otherwise.
bool RemoveIfUnlocked(const std::string& path);

// Writes bytes into an existing regular file itself, so that every hard link to it sees them:
// truncated, written and put on the disk. A link at the path is not followed. False with errno
// set when anything fails; the file may then hold part of the bytes.
bool OverwriteInPlace(const std::string& path, std::string_view bytes);
