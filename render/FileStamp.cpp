// The one file of the renderer that calls the operating system directly.
#include "FileStamp.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#ifdef _WIN32
#include <filesystem>
#include <fstream>
#include <system_error>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "paths/PathFunctions.h"

bool ProbeFile(const std::string& path, FileStamp* stamp)
{
    if (path.empty())
        return false;
#ifdef _WIN32
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    if (!fs::is_regular_file(p, ec))
        return false;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    if (stamp) {
        stamp->size = static_cast<std::uint64_t>(fs::file_size(p, ec));
        stamp->modified
            = static_cast<std::int64_t>(fs::last_write_time(p, ec).time_since_epoch().count());
    }
    return true;
#else
    // One stat instead of open, fstat and close: every draw asks for every picture. Readable is
    // judged from the permission bits; a file they wrongly promise fails when it is read, and the
    // load says so.
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const bool readable = ::geteuid() == 0
        || (st.st_uid == ::geteuid() ? (st.st_mode & S_IRUSR) != 0
                                     : (st.st_mode & (S_IRGRP | S_IROTH)) != 0);
    if (!readable)
        return false;
    const bool ok = true;
    if (ok && stamp) {
        stamp->size = static_cast<std::uint64_t>(st.st_size);
        stamp->modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000
            + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    }
    return ok;
#endif
}

FileState ProbeFileState(const std::string& path)
{
    FileState state;
#ifdef _WIN32
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    const fs::file_status status = fs::status(p, ec);
    if (status.type() == fs::file_type::not_found)
        return state;
    state.kind = FileState::Kind::Unreadable;
    if (ec) {
        state.reason = ec.message();
        return state;
    }
    if (!fs::is_regular_file(status)) {
        state.reason = "not a regular file";
        return state;
    }
    if (!std::ifstream(p, std::ios::binary)) {
        state.reason = "it cannot be opened for reading";
        return state;
    }
    state.kind = FileState::Kind::Readable;
    state.stamp.size = static_cast<std::uint64_t>(fs::file_size(p, ec));
    state.stamp.modified
        = static_cast<std::int64_t>(fs::last_write_time(p, ec).time_since_epoch().count());
    return state;
#else
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            state.kind = FileState::Kind::Unreadable;
            state.reason = std::strerror(errno);
        }
        return state;
    }
    state.kind = FileState::Kind::Unreadable;
    if (!S_ISREG(st.st_mode)) {
        state.reason = "not a regular file";
        return state;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        state.reason = std::strerror(errno);
        return state;
    }
    // The stamp of what was opened, in case the name was replaced in between.
    const bool known = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!known) {
        state.reason = "not a regular file";
        return state;
    }
    state.kind = FileState::Kind::Readable;
    state.stamp.size = static_cast<std::uint64_t>(st.st_size);
    state.stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000
        + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    return state;
#endif
}

std::uint64_t ContentHash(std::string_view bytes)
{
    // Four lanes of 8-byte words, each step a bijection of its lane for a given word, so that a
    // word that differs always leaves its lane different; the lanes keep the multiplier busy.
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kWordMul = 0xC2B2AE3D27D4EB4Full;
    auto step = [](std::uint64_t lane, std::uint64_t word) {
        lane ^= word * kWordMul;
        lane = (lane << 31) | (lane >> 33);
        return lane * kMul;
    };
    auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    std::uint64_t lanes[4] = { kMul, kWordMul, ~kMul, ~kWordMul };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 32; p += 32, left -= 32) {
        lanes[0] = step(lanes[0], word(p));
        lanes[1] = step(lanes[1], word(p + 8));
        lanes[2] = step(lanes[2], word(p + 16));
        lanes[3] = step(lanes[3], word(p + 24));
    }
    for (int lane = 0; left >= 8; p += 8, left -= 8, ++lane)
        lanes[lane] = step(lanes[lane], word(p));
    char tail[8] = {};
    std::memcpy(tail, p, left);
    std::uint64_t hash = step(static_cast<std::uint64_t>(bytes.size()), word(tail));
    for (std::uint64_t lane : lanes)
        hash = step(hash, lane);
    hash ^= hash >> 29;
    return hash;
}

bool ProbeMemo::Probe(const std::string& path, FileStamp* stamp)
{
    auto it = mProbes.find(path);
    if (it == mProbes.end()) {
        Answer a;
        a.exists = ProbeFile(path, &a.stamp);
        it = mProbes.emplace(path, a).first;
    }
    if (it->second.exists && stamp)
        *stamp = it->second.stamp;
    return it->second.exists;
}

const std::string& ProbeMemo::ResolveIgnoringCase(const std::string& path)
{
    auto it = mSpellings.find(path);
    if (it == mSpellings.end())
        it = mSpellings
                 .emplace(path,
                     listings ? listings->ResolveIgnoringCase(path) : ResolveFileIgnoringCase(path))
                 .first;
    return it->second;
}

bool ProbeMemo::SurelyAbsent(const std::string& path)
{
    if (!listings)
        return false;
    auto it = mAbsent.find(path);
    if (it == mAbsent.end())
        it = mAbsent.emplace(path, listings->SurelyAbsent(path)).first;
    return it->second;
}

void ProbeMemo::Clear()
{
    mProbes.clear();
    mSpellings.clear();
    mAbsent.clear();
    if (listings)
        listings->NewLook();
}

namespace {

std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

// The folder and the name of a path whose folder can be listed as it is spelled.
bool SplitFolder(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (path.find('\\') != std::string::npos || slash == std::string::npos || slash == 0)
        return false;
    name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    folder = path.substr(0, slash);
    return true;
}

} // namespace

bool FolderListings::HoldsNameLike(Listing& listing, const std::string& name)
{
    if (listing.lowered.empty())
        for (const std::string& n : listing.names)
            listing.lowered.insert(Lowered(n));
    return listing.lowered.count(Lowered(name)) > 0;
}

std::string FolderListings::ResolveIgnoringCase(const std::string& path)
{
    // When the folder exists as spelled and holds no name like the file's, the walk would list
    // it only to find nothing: a missing picture costs one look in a hashed set instead.
    std::string folder;
    std::string name;
    if (SplitFolder(path, folder, name))
        if (Listing* listing = ListingOf(folder); listing && !HoldsNameLike(*listing, name))
            return std::string();
    return ResolveFileIgnoringCase(path, *this);
}

bool FolderListings::SurelyAbsent(const std::string& path)
{
    std::string folder;
    std::string name;
    if (!SplitFolder(path, folder, name))
        return false;
    Listing* listing = ListingOf(folder, true);
    return listing && listing->settled && !HoldsNameLike(*listing, name);
}

const std::vector<std::string>* FolderListings::Names(const std::string& folder)
{
    Listing* listing = ListingOf(folder);
    return listing ? &listing->names : nullptr;
}

#ifndef _WIN32
bool FolderListings::Exists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0;
}

FolderListings::Listing* FolderListings::ListingOf(const std::string& folder, bool wantSettled)
{
    if (const auto looked = mLooked.find(folder); looked != mLooked.end())
        return looked->second;
    struct stat st { };
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        mLooked.emplace(folder, nullptr);
        return nullptr;
    }
    const std::int64_t modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000
        + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    // Changes within one tick of the file system's clock share a modification time; some file
    // systems count in two seconds.
    constexpr std::int64_t kSettleNs = 3'000'000'000;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const bool settledNow = modified + kSettleNs < now;
    const FolderId id { static_cast<std::uint64_t>(st.st_dev),
        static_cast<std::uint64_t>(st.st_ino) };
    auto it = mFolders.find(id);
    if (it != mFolders.end() && it->second.modified == modified
        && (it->second.settled || !wantSettled || !settledNow))
        return mLooked.emplace(folder, &it->second).first->second;
    if (mFolders.size() > 1024) {
        mFolders.clear();
        mLooked.clear();
    }
    Listing listing;
    listing.modified = modified;
    listing.settled = settledNow;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::directory_iterator d(fs::path(folder), ec), end; !ec && d != end; d.increment(ec))
        listing.names.push_back(d->path().filename().string());
    // In listing order, as the walk without the store takes the first match.
    Listing* listed = &(mFolders[id] = std::move(listing));
    mLooked[folder] = listed;
    return listed;
}

#else
bool FolderListings::Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}
FolderListings::Listing* FolderListings::ListingOf(const std::string&, bool)
{
    return nullptr;
}
#endif
