#pragma once
// The one place of the shell that asks the operating system for a lock: an editor holds one on a
// file of its own while it runs, so that another editor can tell a live editor's files from those
// of one that ended without cleaning up.

#include <string>

// Takes an exclusive lock on the file, made when it is missing, without waiting. The lock lasts
// until UnlockFile, or until the process ends however it ends (a killed process holds none). -1
// when another holds it or the file cannot be opened.
int TryLockFile(const std::string& path);
void UnlockFile(int lock);

// Removes the locked file and lets its lock go, so that no other editor can take the lock on the
// file before it is gone.
void RemoveLockedFile(const std::string& path, int lock);
