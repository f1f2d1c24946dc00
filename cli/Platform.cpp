// The one file of the command-line tool that calls the operating system directly.
#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <fstream>
#include <io.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cli {

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

void KeepPictureMemory()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Free memory at the top of the heap goes back to the system only above 256 MiB, so large
    // buffers freed and taken again need not be fetched anew.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

// Counts the cores this process may run on, not those of the machine: pinned to 2 of 8, it gives
// 2. The fallback is at least 1, since hardware_concurrency() may be 0 when the number is unknown.
unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Gives an empty string when the link cannot be read or the system is not Linux, so callers have
// to expect that.
std::string ProgramFolder()
{
    std::error_code ec;
#ifdef __linux__
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path().string();
#endif
    return std::string();
}

ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& reason)
{
#ifdef _WIN32
    reason = "cannot load " + path + ": modules are not loaded on this system";
    return nullptr;
#else
    // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a reason
    // instead of at a later call. After success the module stays loaded, because the returned
    // pointer leads into it.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = module ? ::dlsym(module, name) : nullptr;
    if (!symbol) {
        const char* why = ::dlerror();
        reason = "cannot load " + path + ": " + (why ? why : "no such function in it");
        return nullptr;
    }
    ModuleFunction function = nullptr;
    // The bytes are copied because C++ does not guarantee a cast from void* to a function pointer;
    // the copy needs both to be the same size.
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
#endif
}

namespace {

namespace fs = std::filesystem;

// A name of one entry: no separator of the system, not "." or "..".
bool IsEntryName(std::string_view name)
{
#ifdef _WIN32
    // Folder() splits only at '/', so a backslash is still in the name here and is refused.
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
    static std::atomic<unsigned> counter { 0 };
    thread_local std::minstd_rand engine { std::random_device {}() };
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tmp = "." + name + ".";
    // The counter is shared by all threads, so two threads whose engines give the same number
    // still end up with different values. The letters are base 36 digits, lowest first: n = 37
    // gives "bbaaaaaa".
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

// A handle of -1 stands for a folder known only by its path. Otherwise the object owns the handle
// and its destructor closes it.
OutputFolder::OutputFolder(int handle, std::string path)
    : mHandle(handle)
    , mPath(std::move(path))
{
}

std::string OutputFolder::Child(std::string_view name) const
{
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

bool IsFolderHandle(int handle)
{
    struct stat st { };
    return ::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int handle, std::string_view bytes)
{
    // write() may take fewer bytes than offered, so the loop goes on with the rest.
    while (!bytes.empty()) {
        const ssize_t n = ::write(handle, bytes.data(), bytes.size());
        // A signal interrupted the call before anything was written, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

OutputFolder::~OutputFolder()
{
    if (mHandle >= 0)
        ::close(mHandle);
}

std::shared_ptr<OutputFolder> OutputFolder::Open(const std::string& path, std::string& reason)
{
    std::error_code made;
    fs::create_directories(fs::path(path), made);
    // The result of create_directories() is not tested: this open decides, and made only improves
    // the message. Unlike in Folder(), a link is followed here, so the output folder itself may be
    // one.
    const int handle = ::open(path.c_str(), kFolderFlags);
    if (handle < 0) {
        reason = "cannot make the folder " + path + ": "
            + (made ? made.message() : std::string(std::strerror(errno)));
        return nullptr;
    }
    return std::shared_ptr<OutputFolder>(new OutputFolder(handle, path));
}

// Takes one name off the front and lets the new folder handle the rest: "a/b/c" makes a, then
// calls Folder("b/c") on it. An empty step, as in "a//b" or "a/", is refused by IsEntryName().
std::shared_ptr<OutputFolder> OutputFolder::Folder(
    std::string_view relative, std::string& reason) const
{
    const std::size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    const std::string path = Child(name);
    if (!IsEntryName(name)) {
        reason = "cannot make the folder " + path + ": not a name of one folder";
        return nullptr;
    }
    const std::string entry(name);
    // An existing entry is no error yet; the open below finds out whether it is a folder.
    if (::mkdirat(mHandle, entry.c_str(), 0777) != 0 && errno != EEXIST) {
        reason = "cannot make the folder " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Opened relative to mHandle, so a change to the path above it does not lead elsewhere, and
    // O_NOFOLLOW refuses a link at this step.
    const int handle = ::openat(mHandle, entry.c_str(), kFolderFlags | O_NOFOLLOW);
    // Saved before the calls below can overwrite errno.
    const int openError = errno;
    if (handle >= 0 && IsFolderHandle(handle)) {
        std::shared_ptr<OutputFolder> folder(new OutputFolder(handle, path));
        if (slash == std::string_view::npos)
            return folder;
        return folder->Folder(relative.substr(slash + 1), reason);
    }
    if (handle >= 0)
        ::close(handle);
    struct stat st { };
    // Looks at the entry again only to choose the message; the folder has been refused already.
    const bool known = ::fstatat(mHandle, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (known && S_ISLNK(st.st_mode))
        reason = LinkRefused(path);
    else if (known && !S_ISDIR(st.st_mode))
        reason = path + " is not a folder";
    else
        reason = "cannot open the folder " + path + ": " + std::strerror(openError);
    return nullptr;
}

// The bytes go to a temporary in the same folder, which takes the final name only once it has been
// written and closed without error, so a failed write leaves no half-written file under that name.
bool OutputFolder::Write(const std::string& name, std::string_view bytes, std::string& reason) const
{
    const std::string path = Child(name);
    if (!IsEntryName(name)) {
        reason = "cannot write " + path + ": not a name of one file";
        return false;
    }
    std::string tmp;
    int handle = -1;
    // Only a taken name is worth another try; O_EXCL makes the open fail instead of reusing an
    // existing file.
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
    // errno is read before close() can change it.
    int error = errno;
    // close() may be the first to report that data could not be stored; an earlier write error
    // keeps precedence.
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
    if (fs::is_symlink(fs::path(path), ec)) {
        reason = LinkRefused(path);
        return nullptr;
    }
    fs::create_directory(fs::path(path), ec);
    // symlink_status() does not follow a link, so one that appeared since the check above is
    // refused too.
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
    // Closing flushes the remaining bytes, so fail() is conclusive only afterwards.
    out.close();
    std::error_code ec;
    // The comma expression renames only when the writing succeeded, then tests the ec it left.
    if (out.fail() || (fs::rename(fs::path(tmp), fs::path(path), ec), ec)) {
        fs::remove(fs::path(tmp), ec);
        reason = "cannot write " + path;
        return false;
    }
    return true;
}

#endif

} // namespace cli
