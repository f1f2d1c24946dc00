#pragma once
// The one place of the document library that calls the operating system directly.

#include <cstdio>

// Asks the system to put a written file's data on the disk; true on success.
bool SyncFileToDisk(std::FILE* file);
