// The one file of the renderer that calls the operating system directly.
#include "FileStamp.h"

#include <algorithm>
#include <filesystem>
#ifdef _WIN32
#include <filesystem>
#include <fstream>
#include <system_error>
#else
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

void ProbeMemo::Clear()
{
    mProbes.clear();
    mSpellings.clear();
}

#ifndef _WIN32
bool FolderListings::Exists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0;
}

const std::vector<std::string>* FolderListings::Names(const std::string& folder)
{
    struct stat st { };
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    const std::int64_t modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000
        + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    auto it = mFolders.find(folder);
    if (it != mFolders.end() && it->second.modified == modified)
        return &it->second.names;
    if (mFolders.size() > 1024)
        mFolders.clear();
    Listing listing;
    listing.modified = modified;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::directory_iterator d(fs::path(folder), ec), end; !ec && d != end; d.increment(ec))
        listing.names.push_back(d->path().filename().string());
    // In listing order, as the walk without the store takes the first match.
    return &(mFolders[folder] = std::move(listing)).names;
}

#else
bool FolderListings::Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}
const std::vector<std::string>* FolderListings::Names(const std::string&)
{
    return nullptr;
}
#endif
