/*
 * Answers the program's questions to the operating system, with one branch for Windows and one for
 * POSIX systems: opening, locking, describing and replacing files, finding the program's own
 * folders, loading modules and running other programs. On POSIX the file functions open first and
 * then ask the descriptor what it is, so that the answer holds for the file in hand and not for
 * whatever the name has come to mean. Locks are plain descriptors, with -1 for none, and closing
 * the descriptor gives up its hold. OutputFolder builds a tree below one opened folder, each level
 * reached from the handle of the level above, and puts files in place through a temporary and a
 * rename.
 */
#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <fstream>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Read once: the renderer judges every picture of every draw against it, and the program never
// changes its user.
uid_t EffectiveUserId()
{
    static const uid_t id = ::geteuid();
    return id;
}

// Non-blocking, so that a pipe or a device at the name is never waited for.
int OpenForReadingWithoutWaiting(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// The descriptor, now holding an exclusive lock taken without waiting; -1, the descriptor closed,
// when another holds a lock on the file.
int WithExclusiveLock(int fd)
{
    // A failed open or duplication comes straight through, so callers may pass its result in
    // unchecked.
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// False with errno set; a write that makes no progress counts as a failure of the device.
bool WriteAll(int handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(handle, bytes.data(), bytes.size());
        // A signal may interrupt the call before anything is written; nothing is lost, so the same
        // bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the
        // remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Describe(const struct stat& st, FileInfo& info)
{
    info.type = S_ISREG(st.st_mode) ? FileInfo::Type::Regular
        : S_ISDIR(st.st_mode)       ? FileInfo::Type::Folder
                                    : FileInfo::Type::Other;
    info.size = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds since the epoch in one number: 2 s and 5 ns become 2000000005.
    info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000
        + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    info.bIdentified = true;
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    info.owner = static_cast<unsigned long>(st.st_uid);
    // Keeps the permission, set-id and sticky bits; the file type in the upper bits has already
    // gone into info.type.
    info.mode = static_cast<unsigned>(st.st_mode & 07777);
}
#else
// The standard library's view; this system gives no identity of a file through it.
void Describe(const fs::path& p, const fs::file_status& status, FileInfo& info)
{
    info.type = fs::is_regular_file(status) ? FileInfo::Type::Regular
        : fs::is_directory(status)          ? FileInfo::Type::Folder
                                            : FileInfo::Type::Other;
    info.mode = static_cast<unsigned>(status.permissions());
    if (info.type != FileInfo::Type::Regular)
        return;
    std::error_code ec;
    info.size = static_cast<std::uint64_t>(fs::file_size(p, ec));
    // A count of the file clock's own ticks, so it is only comparable with other times taken in
    // this branch.
    info.modified
        = static_cast<std::int64_t>(fs::last_write_time(p, ec).time_since_epoch().count());
}
#endif

} // namespace

// ---- Files the document reads and writes

bool SyncFileToDisk(std::FILE* file)
{
#ifdef _WIN32
    // Only what has reached the descriptor is synced. Bytes still in the stream's buffer need an
    // fflush first, as OverwriteInPlace does.
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

std::FILE* OpenRegularFileForReading(const std::string& path)
{
    std::error_code ec;
    const auto status = fs::status(fs::path(path), ec);
    if (ec || !fs::is_regular_file(status)) {
        // Callers learn the cause from errno: EISDIR for a folder, the system's own error when the
        // query failed, and EINVAL for something that exists but is no regular file, such as a
        // pipe.
        errno = fs::is_directory(status) ? EISDIR : (ec ? ec.value() : EINVAL);
        return nullptr;
    }
#ifdef _WIN32
    return std::fopen(path.c_str(), "rb");
#else
    // Checked again once open, in case the name was replaced in between.
    const int fd = OpenForReadingWithoutWaiting(path);
    if (fd < 0)
        return nullptr;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Reads block as usual again from here. The stream takes over the descriptor, so fclose will
    // close it; only when fdopen fails must it be closed by hand.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
#endif
}

// Takes down owner, group and mode for a later ApplyOwnership on another file. When the path
// cannot be queried, bKnown is not set and ApplyOwnership leaves its file alone.
FileOwnership OwnershipOf(const std::string& path)
{
    FileOwnership o;
#ifdef _WIN32
    std::error_code ec;
    o.mode = static_cast<unsigned>(fs::status(path, ec).permissions());
    o.bKnown = !ec;
#else
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0) {
        o.bKnown = true;
        o.uid = st.st_uid;
        o.gid = st.st_gid;
        o.mode = st.st_mode & 07777;
    }
#endif
    return o;
}

// Works as far as the user's rights allow and reports nothing. An ordinary user may usually not
// give a file away, so when setting owner and group together fails, the group is tried alone; an
// owner of -1 means "leave unchanged".
void ApplyOwnership(std::FILE* file, const FileOwnership& ownership)
{
    if (!ownership.bKnown)
        return;
#ifdef _WIN32
    (void)file;
#else
    const int fd = fileno(file);
    // The owner first: changing it may clear the set-id bits that the mode then restores.
    if (::fchown(fd, static_cast<uid_t>(ownership.uid), static_cast<gid_t>(ownership.gid)) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(ownership.gid));
    (void)!::fchmod(fd, static_cast<mode_t>(ownership.mode));
#endif
}

bool IsWritableByUser(const std::string& path)
{
#ifdef _WIN32
    std::error_code ec;
    const auto perms = fs::status(path, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) != fs::perms::none;
#else
    if (::access(path.c_str(), W_OK) != 0)
        return false;
    // The superuser passes the access check whatever the mode says, so for that user the write
    // bits decide instead: 0444 counts as not writable, 0644 as writable.
    if (::geteuid() != 0)
        return true;
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
#endif
}

std::FILE* CreateNewFile(const std::string& path)
{
#ifdef _WIN32
    return std::fopen(path.c_str(), "wbx");
#else
    // O_EXCL makes the call fail with EEXIST when anything already has the name, even a link that
    // leads nowhere, so an existing file is not truncated. The 0666 is cut down by the process's
    // umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f)
        ::close(fd);
    return f;
#endif
}

int HoldExclusiveLock(std::FILE* file)
{
#ifdef _WIN32
    (void)file;
    return -1;
#else
    // The lock belongs to the open file that both descriptors share, not to one of them. It
    // therefore outlasts an fclose of the stream, and ends once the stream and the returned
    // descriptor are both closed.
    return WithExclusiveLock(::fcntl(fileno(file), F_DUPFD_CLOEXEC, 0));
#endif
}

void ReleaseLock(int lock)
{
    UnlockFile(lock);
}

bool RemoveIfUnlocked(const std::string& path)
{
#ifdef _WIN32
    // An open file cannot be removed here: a save still writing keeps its temporary.
    std::error_code ec;
    // The link check comes first because is_regular_file follows links and would answer for the
    // target.
    return !fs::is_symlink(fs::symlink_status(path, ec)) && fs::is_regular_file(path, ec)
        && fs::remove(path, ec);
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // One is filled from the descriptor, the other from the path as it stands now; equal device
    // and inode numbers mean that both are the same file. The chain below stops at the first step
    // that fails, so nothing is unlinked without the lock, and closing the descriptor drops the
    // lock either way.
    struct stat opened { };
    struct stat named { };
    // Unlinked while the lock is held, so no saver can take the file over in between; the name is
    // checked again in case the file was renamed away and another put in its place.
    const bool removed = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
        && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
#endif
}

// Rewrites the existing file instead of replacing it, so its identity, and with it any hard links,
// stays. A missing file is not created but gives false. The old content is gone from the moment of
// truncation, so a failure after that leaves the file short.
bool OverwriteInPlace(const std::string& path, std::string_view bytes)
{
#ifdef _WIN32
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f)
        return false;
    bool ok = _chsize_s(_fileno(f), 0) == 0;
    // An empty view may hold a null pointer, so fwrite is skipped when there is nothing to write.
    ok = ok && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    ok = ok && std::fflush(f) == 0 && SyncFileToDisk(f);
    return std::fclose(f) == 0 && ok;
#else
    // Non-blocking, so that a pipe put at the name in the meantime is refused instead of waited
    // for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        ok = false;
    }
    // The order matters: nothing is cut before the file is known to be regular, and the sync comes
    // last so that true means the bytes were handed to the disk.
    ok = ok && ::ftruncate(fd, 0) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close may change errno, so the earlier failure's code is kept and put back. If only close
    // fails, its own code stands.
    const int error = errno;
    if (::close(fd) != 0 && ok)
        return false;
    errno = error;
    return ok;
#endif
}

// ---- The editor's lock on a file of its own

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
    // The file is created when absent, readable and writable by its owner only. Its presence alone
    // says nothing; the lock on the returned descriptor does, and the system drops that when the
    // process ends, so a file left by a crash blocks nobody.
    return WithExclusiveLock(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
#endif
}

// Takes -1 without complaint, so the result of a failed TryLockFile or HoldExclusiveLock can be
// passed in as it is.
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
    // Released only after the unlink. The other way round, another process could take the lock in
    // between and have its file removed from under it.
    UnlockFile(lock);
#endif
}

// ---- The program and its user

std::string ExecutablePath()
{
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A path too long for the buffer is cut off and n then equals the buffer's size, 1040 with a
    // MAX_PATH of 260. That counts as unknown, since a cut path would name something else.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
#else
    std::error_code ec;
    // On Linux this link leads to the running program's file. Where it cannot be read, the caller
    // gets "".
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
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
    // A variable that is set but empty counts as unset, and the search goes on to HOME. The folder
    // is only named here; SaveSettings creates it when it needs it.
    if (xdg && *xdg)
        return std::string(xdg) + "/ovrin8";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.config/ovrin8" : std::string();
#endif
}

bool IsReadableRegularFile(const std::string& path)
{
    // The check by name runs first and ends the chain for anything but a regular file.
    // StatOpenedFile then shows by a real open that reading is permitted.
    std::error_code ec;
    FileInfo opened;
    // Checked again once open, in case the name was replaced in between.
    return fs::is_regular_file(fs::path(path), ec)
        && StatOpenedFile(path, opened) == StatResult::Found
        && opened.type == FileInfo::Type::Regular;
}

// ---- What the system says of a path

StatResult StatPath(const std::string& path, FileInfo& info, std::string* reason)
{
    // Reset first, so that a caller reusing one FileInfo sees nothing of an earlier path.
    info = FileInfo();
#ifdef _WIN32
    std::error_code ec;
    const fs::path p(path);
    const fs::file_status status = fs::status(p, ec);
    // Tested before ec, because a missing file may set ec too and must come out as Missing, not
    // Failed.
    if (status.type() == fs::file_type::not_found)
        return StatResult::Missing;
    if (ec) {
        if (reason)
            *reason = ec.message();
        return StatResult::Failed;
    }
    Describe(p, status, info);
#else
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR is a missing file as well: "a/b" cannot exist while "a" is a plain file. The
        // reason is written only for Failed.
        if (errno == ENOENT || errno == ENOTDIR)
            return StatResult::Missing;
        if (reason)
            *reason = std::strerror(errno);
        return StatResult::Failed;
    }
    Describe(st, info);
#endif
    return StatResult::Found;
}

// Describes the file through an actual open, so success also shows that the user may read it.
// Unlike StatPath it does not return Missing: a name that does not exist gives Failed, with the
// system's words as the reason.
StatResult StatOpenedFile(const std::string& path, FileInfo& info, std::string* reason)
{
    info = FileInfo();
#ifdef _WIN32
    const fs::path p(path);
    if (!std::ifstream(p, std::ios::binary)) {
        if (reason)
            *reason = "it cannot be opened for reading";
        return StatResult::Failed;
    }
    std::error_code ec;
    Describe(p, fs::status(p, ec), info);
#else
    const int fd = OpenForReadingWithoutWaiting(path);
    if (fd < 0) {
        if (reason)
            *reason = std::strerror(errno);
        return StatResult::Failed;
    }
    struct stat st { };
    if (::fstat(fd, &st) == 0)
        Describe(st, info);
    ::close(fd);
#endif
    return StatResult::Found;
}

bool MayRead(const std::string& path, const FileInfo& info)
{
#ifdef _WIN32
    (void)info;
    return static_cast<bool>(std::ifstream(fs::path(path), std::ios::binary));
#else
    (void)path;
    const uid_t user = EffectiveUserId();
    // Decided from the owner and mode already in info, without touching the file. The owner is
    // judged by the owner's bit alone, so 0040 refuses the owner. For others either remaining bit
    // is enough: 0640 gives true and 0600 false, and group membership is not looked up.
    return user == 0
        || (info.owner == user ? (info.mode & S_IRUSR) != 0
                               : (info.mode & (S_IRGRP | S_IROTH)) != 0);
#endif
}

// Looks at the entry itself, so a link to a folder gives false.
bool IsRealFolder(const std::string& path)
{
#ifdef _WIN32
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(fs::path(path), ec));
#else
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

// ---- The command-line tool

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

void UseBinaryStdout()
{
#ifdef _WIN32
    // In text mode each "\n" would go out as "\r\n", which damages binary output; call this before
    // anything is written.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

void KeepPictureMemory()
{
#ifdef __GLIBC__
    // The shifts give 64 MiB and 256 MiB. The first asks malloc to serve smaller blocks from its
    // heap instead of from mappings of their own, the second to keep free memory at the heap's top
    // up to that size, so that large buffers can be reused without fetching pages anew.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the cores this process may run on, not those of the machine: bound to 2 of 16, it
    // gives 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the number is unknown, so the result is raised to at
    // least 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& reason)
{
#ifdef _WIN32
    (void)name;
    reason = "cannot load " + path + ": modules are not loaded on this system";
    return nullptr;
#else
    // RTLD_NOW resolves the module's symbols at once, so a missing one fails here with a reason
    // and not at some later call. The module stays loaded, because the returned function lives in
    // it.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = module ? ::dlsym(module, name) : nullptr;
    if (!symbol) {
        const char* why = ::dlerror();
        reason = "cannot load " + path + ": " + (why ? why : "no such function in it");
        return nullptr;
    }
    ModuleFunction function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    // C++ does not promise a cast from an object pointer to a function pointer, so the bytes are
    // copied; the assertion makes sure that both have the same size.
    std::memcpy(&function, &symbol, sizeof function);
    return function;
#endif
}

namespace {

// A name of one entry: no separator of the system, not "." or "..".
bool IsEntryName(std::string_view name)
{
#ifdef _WIN32
    constexpr std::string_view kSeparators = "/\\";
#else
    constexpr std::string_view kSeparators = "/";
#endif
    return !name.empty() && name != "." && name != ".."
        && name.find_first_of(kSeparators) == std::string_view::npos;
}

// A temporary's name beside the file: hidden, and unlikely to be taken already.
std::string TemporaryName(const std::string& name)
{
    // The counter is shared by all threads and the engine belongs to one thread, so two threads
    // whose engines give the same number still tend to get different names.
    static std::atomic<unsigned> counter { 0 };
    thread_local std::minstd_rand engine { std::random_device {}() };
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tmp = "." + name + ".";
    // The counter goes into the upper bits, so successive calls differ there. The loop then writes
    // the number in base 36, lowest digit first: 37 gives "bb" followed by six times "a". Write
    // tries again if the name is taken after all.
    unsigned n = static_cast<unsigned>(engine()) ^ (counter++ << 20);
    for (int i = 0; i < 8; ++i, n /= 36)
        tmp += kLetters[n % 36];
    return tmp;
}

std::string LinkRefused(const std::string& path)
{
    return path
        + " is a link where a folder must be: nothing below the output folder is written"
          " through a link";
}

} // namespace

// Takes over the handle, which the destructor closes; -1 stands for a folder known by its path
// alone.
OutputFolder::OutputFolder(int handle, std::string path)
    : mHandle(handle)
    , mPath(std::move(path))
{
}

std::string OutputFolder::Child(std::string_view name) const
{
    // Adds a slash only where one is needed: "out" gives "out/a", "/" gives "/a" and an empty path
    // gives "a".
    return mPath + (mPath.empty() || mPath.back() == '/' ? "" : "/") + std::string(name);
}

#ifndef _WIN32

namespace {

// A handle that serves only as the folder of later calls, so that a folder the user may not
// list can still be written into.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Asks the handle itself, so the answer cannot be changed by what happens to the name meanwhile.
bool IsFolderHandle(int handle)
{
    struct stat st { };
    return ::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Each folder owns a handle of its own, so one obtained from Folder stays usable after its parent
// is gone.
OutputFolder::~OutputFolder()
{
    if (mHandle >= 0)
        ::close(mHandle);
}

std::shared_ptr<OutputFolder> OutputFolder::Open(const std::string& path, std::string& reason)
{
    std::error_code made;
    fs::create_directories(fs::path(path), made);
    // The open decides, not the result of creating: a folder that already exists is fine, and the
    // creation error only supplies the message. Links in this path are followed, unlike those met
    // in Folder.
    const int handle = ::open(path.c_str(), kFolderFlags);
    if (handle < 0) {
        reason = "cannot make the folder " + path + ": "
            + (made ? made.message() : std::string(std::strerror(errno)));
        return nullptr;
    }
    return std::shared_ptr<OutputFolder>(new OutputFolder(handle, path));
}

std::shared_ptr<OutputFolder> OutputFolder::Folder(
    std::string_view relative, std::string& reason) const
{
    // Handles one name per call and passes the rest on to the new folder: "a/b" makes "a" here and
    // then asks "a" for "b". An empty part, as after the slash in "a/", is refused, and folders
    // made before a refusal stay.
    const std::size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    const std::string path = Child(name);
    if (!IsEntryName(name)) {
        reason = "cannot make the folder " + path + ": not a name of one folder";
        return nullptr;
    }
    const std::string entry(name);
    // EEXIST is no failure, since the open that follows checks what stands there.
    if (::mkdirat(mHandle, entry.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = "cannot make the folder " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    const int handle = ::openat(mHandle, entry.c_str(), kFolderFlags | O_NOFOLLOW);
    // Kept because the close and the query below may overwrite errno before the message is put
    // together.
    const int openError = errno;
    if (handle >= 0 && IsFolderHandle(handle)) {
        std::shared_ptr<OutputFolder> folder(new OutputFolder(handle, path));
        if (slash == std::string_view::npos)
            return folder;
        return folder->Folder(relative.substr(slash + 1), reason);
    }
    if (handle >= 0)
        ::close(handle);
    // The open has already failed; this look at the entry only chooses the message that fits.
    struct stat st { };
    const bool known = ::fstatat(mHandle, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (known && S_ISLNK(st.st_mode))
        reason = LinkRefused(path);
    else if (known && !S_ISDIR(st.st_mode))
        reason = path + " is not a folder";
    else
        reason = "cannot open the folder " + path + ": " + std::strerror(openError);
    return nullptr;
}

bool OutputFolder::Write(const std::string& name, std::string_view bytes, std::string& reason) const
{
    const std::string path = Child(name);
    if (!IsEntryName(name)) {
        reason = "cannot write " + path + ": not a name of one file";
        return false;
    }
    std::string tmp;
    int handle = -1;
    // Only a name already taken is worth another attempt; any other error would come back each
    // time and ends the loop at once.
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
        tmp = TemporaryName(name);
        handle = ::openat(
            mHandle, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0) {
        reason = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(handle, bytes);
    int error = errno;
    // Some file systems report a failed write only on close, so an error here counts as one. The
    // errno of an earlier failure is kept in preference to it.
    if (::close(handle) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // A file replaced by a rename is written out to the disk at once by some file systems (their
    // guard for editors that save so), which would cost a review run that much a picture; the
    // rename still replaces whatever stands there by then.
    if (ok)
        ::unlinkat(mHandle, name.c_str(), 0);
    if (ok && ::renameat(mHandle, tmp.c_str(), mHandle, name.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // Whatever went wrong, the temporary is removed, so a failed write leaves no stray file beside
    // the target.
    if (!ok) {
        ::unlinkat(mHandle, tmp.c_str(), 0);
        reason = "cannot write " + path + ": " + std::strerror(error);
    }
    return ok;
}

#else

// Without the calls relative to an open folder, each step checks what stands at the path.
OutputFolder::~OutputFolder() = default;

std::shared_ptr<OutputFolder> OutputFolder::Open(const std::string& path, std::string& reason)
{
    std::error_code ec;
    fs::create_directories(fs::path(path), ec);
    // The folder itself is the test, not the creation, so one that already existed is accepted.
    if (!fs::is_directory(fs::path(path), ec)) {
        reason = "cannot make the folder " + path + ": "
            + (ec ? ec.message() : std::string("not a folder"));
        return nullptr;
    }
    return std::shared_ptr<OutputFolder>(new OutputFolder(-1, path));
}

std::shared_ptr<OutputFolder> OutputFolder::Folder(
    std::string_view relative, std::string& reason) const
{
    const std::size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    const std::string path = Child(name);
    std::error_code ec;
    if (!IsEntryName(name)) {
        reason = "cannot make the folder " + path + ": not a name of one folder";
        return nullptr;
    }
    // Looked at before anything is created, because the later steps would otherwise work on the
    // link's target.
    if (fs::is_symlink(fs::path(path), ec)) {
        reason = LinkRefused(path);
        return nullptr;
    }
    fs::create_directory(fs::path(path), ec);
    if (!fs::is_directory(fs::symlink_status(fs::path(path), ec))) {
        reason = path + " is not a folder";
        return nullptr;
    }
    std::shared_ptr<OutputFolder> folder(new OutputFolder(-1, path));
    if (slash == std::string_view::npos)
        return folder;
    return folder->Folder(relative.substr(slash + 1), reason);
}

bool OutputFolder::Write(const std::string& name, std::string_view bytes, std::string& reason) const
{
    const std::string path = Child(name);
    const std::string tmp = Child(TemporaryName(name));
    std::ofstream out(fs::path(tmp), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that errors from the last flush show in fail(), and before the
    // rename, which this system may refuse for an open file.
    out.close();
    std::error_code ec;
    // The comma makes the rename's error the value tested, and the rename runs only when the
    // writing went well.
    if (out.fail() || (fs::rename(fs::path(tmp), fs::path(path), ec), ec)) {
        fs::remove(fs::path(tmp), ec);
        reason = "cannot write " + path;
        return false;
    }
    return true;
}

#endif

// ---- Whole runs of another program

FinishedRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments)
{
    FinishedRun run;
#ifdef _WIN32
    (void)program;
    (void)arguments;
#else
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in a copy of a process that may run other threads.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Closed on exec by its flag, whereas the copies dup2 makes do not inherit that flag and so
    // serve the new program as its outputs. If the open fails, the child keeps the parent's
    // outputs.
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    // Only the child enters here. execv returns only on failure, and _exit then ends the copy
    // without running the parent's exit handlers or flushing its buffers a second time; the caller
    // sees exit status 127.
    if (pid == 0) {
        if (nothing >= 0) {
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (nothing >= 0)
        ::close(nothing);
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage {};
    // wait4 reports the usage of this one child. A signal may cut the wait short, which would
    // leave the child uncollected if it were not repeated.
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return run;
    // A program ended by a signal has no exit status and gives -1; one that exits with 3 gives 3.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakResidentBytes = static_cast<double>(usage.ru_maxrss) * 1024.0; // kilobytes on Linux
#endif
    return run;
}

unsigned long ProcessId()
{
#ifdef _WIN32
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(::getpid());
#endif
}
