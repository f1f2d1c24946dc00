#pragma once
// Every call the program makes to the operating system, for every library above: the rest of the
// code reaches files through the standard library or through these functions, so that a port to
// another system touches this file and its source only.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---- Files the document reads and writes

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

// ---- The editor's lock on a file of its own: another editor can then tell a live editor's files
// from those of one that ended without cleaning up.

// Takes an exclusive lock on the file, made when it is missing, without waiting. The lock lasts
// until UnlockFile, or until the process ends however it ends (a killed process holds none). -1
// when another holds it or the file cannot be opened.
int TryLockFile(const std::string& path);
void UnlockFile(int lock);

// Removes the locked file and lets its lock go, so that no other editor can take the lock on the
// file before it is gone.
void RemoveLockedFile(const std::string& path, int lock);

// ---- The program and its user

// Full path of the running executable; "" when the system does not say.
std::string ExecutablePath();

// The per-user configuration folder for this program ("" when there is none).
std::string PlatformUserConfigFolder();

// True when the path names a regular file (links followed) that can be opened for reading. A pipe
// or device is never opened, so asking never blocks.
bool IsReadableRegularFile(const std::string& path);

// ---- What the system says of a path: the renderer asks for every picture on every draw, so
// each of these is one call to the system at the most.

struct FileInfo {
    enum class Type { Regular, Folder, Other };
    Type type = Type::Other;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // modification time in the system's finest unit
    // The file's identity on disk, where the system gives one (a file put in its place by a
    // rename is another file, whatever its size and time).
    bool bIdentified = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    unsigned long owner = 0; // the user who owns it, where the system has owners
    unsigned mode = 0; // permission bits
};

// Missing: nothing is at the path, or a part of it is not a folder. Failed: the system cannot
// say, for the reason given.
enum class StatResult { Found, Missing, Failed };

// Describes what the path names, links followed; the reason is filled when asked for and Failed.
StatResult StatPath(const std::string& path, FileInfo& info, std::string* reason = nullptr);

// Opens the path for reading, never waiting on a pipe, and describes what was opened: the name
// may have been given to another file since it was last described. Failed, with the reason, when
// it cannot be opened; a file the system cannot describe is of type Other.
StatResult StatOpenedFile(const std::string& path, FileInfo& info, std::string* reason = nullptr);

// Whether this process may read the regular file described: where files have owners, judged from
// the permission bits without asking the system again (a file they wrongly promise fails when it
// is read); elsewhere by opening it.
bool MayRead(const std::string& path, const FileInfo& info);

// True when the path itself is a folder, not a link: then "path/.." is the folder holding it.
bool IsRealFolder(const std::string& path);

// ---- The command-line tool

// True when stderr is a terminal (a person watches the run).
bool StderrIsTerminal();

// Lets stdout pass bytes as they are, where the system would otherwise change line breaks.
void UseBinaryStdout();

// Lets the memory of freed pictures serve the next ones instead of going back to the system:
// a run that draws a screen after another would otherwise have every new screen's pages
// cleared by the system first.
void KeepPictureMemory();

// The cores this process may run on (fewer than the machine has under an affinity mask).
unsigned UsableCores();

// A function that a module (a shared library) exports, the module loaded for the rest of the
// run; null with the reason.
using ModuleFunction = void (*)();
ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& reason);

// A folder the tool writes its output into, held open: below it nothing is reached through a
// link, so a link planted there cannot send a picture or a page elsewhere. Safe to use from
// several threads at once.
class OutputFolder {
public:
    // The folder at the path, made with its parents when missing. The path itself may go
    // through links: the user named it. Null with the reason when it cannot be opened.
    static std::shared_ptr<OutputFolder> Open(const std::string& path, std::string& reason);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // The folder below this one at a relative path ("a/b", "/" separated), each part made when
    // missing. A link or a file where a folder must be is refused: null with the reason.
    std::shared_ptr<OutputFolder> Folder(std::string_view relative, std::string& reason) const;
    // Writes the bytes to a fresh file beside the name and renames it over whatever stands
    // there: a link of that name is replaced, its target left as it was. False with the reason.
    bool Write(const std::string& name, std::string_view bytes, std::string& reason) const;
    // The path as the user would name it, for messages.
    const std::string& Path() const { return mPath; }

private:
    OutputFolder(int handle, std::string path);
    std::string Child(std::string_view name) const;
    int mHandle = -1;
    std::string mPath;
};

// ---- Whole runs of another program, for measuring them

struct FinishedRun {
    // 127 when the program cannot be started; -1 when it did not exit by itself, or where this
    // system runs no programs for us
    int exitStatus = -1;
    double peakResidentBytes = 0; // the most memory it held at once; 0 when the system does not say
};

// Runs the program with the arguments, its stdout and stderr thrown away, and waits for its end.
// The program is started directly, never through a shell.
FinishedRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments);

// This process's number, for names that another process running the same code must not share.
unsigned long ProcessId();
