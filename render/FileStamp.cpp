#include "FileStamp.h"

#include "paths/PathFunctions.h"
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace {

FileStamp StampOf(const FileInfo& info)
{
    return FileStamp { info.size, info.modified };
}

} // namespace

bool ProbeFile(const std::string& path, FileStamp* stamp)
{
    FileInfo info;
    if (path.empty() || StatPath(path, info) != StatResult::Found
        || info.type != FileInfo::Type::Regular || !MayRead(path, info))
        return false;
    if (stamp)
        *stamp = StampOf(info);
    return true;
}

FileState ProbeFileState(const std::string& path)
{
    FileState state;
    FileInfo info;
    std::string reason;
    const StatResult named = StatPath(path, info, &reason);
    if (named == StatResult::Missing)
        return state;
    state.kind = FileState::Kind::Unreadable;
    if (named == StatResult::Failed) {
        state.reason = reason;
        return state;
    }
    if (info.type != FileInfo::Type::Regular) {
        state.reason = "not a regular file";
        return state;
    }
    // The stamp of what was opened, in case the name was replaced in between.
    if (StatOpenedFile(path, info, &reason) == StatResult::Failed) {
        state.reason = reason;
        return state;
    }
    if (info.type != FileInfo::Type::Regular) {
        state.reason = "not a regular file";
        return state;
    }
    state.kind = FileState::Kind::Readable;
    state.stamp = StampOf(info);
    state.device = info.device;
    state.inode = info.inode;
    return state;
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

bool FolderListings::Exists(const std::string& path)
{
    FileInfo info;
    return StatPath(path, info) == StatResult::Found;
}

FolderListings::Listing* FolderListings::ListingOf(const std::string& folder, bool wantSettled)
{
    if (const auto looked = mLooked.find(folder); looked != mLooked.end())
        return looked->second;
    if (std::string same; SameFolderShorter(folder, same)) {
        Listing* listing = ListingOf(same, wantSettled);
        mLooked[folder] = listing;
        return listing;
    }
    FileInfo info;
    // Without an identity a folder's listing could not be told from another's.
    if (StatPath(folder, info) != StatResult::Found || info.type != FileInfo::Type::Folder
        || !info.bIdentified) {
        mLooked.emplace(folder, nullptr);
        return nullptr;
    }
    const std::int64_t modified = info.modified;
    // Changes within one tick of the file system's clock share a modification time; some file
    // systems count in two seconds.
    constexpr std::int64_t kSettleNs = 3'000'000'000;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const bool settledNow = modified + kSettleNs < now;
    const FolderId id { info.device, info.inode };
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

bool FolderListings::SameFolderShorter(const std::string& folder, std::string& shorter)
{
    // The first ".." and the name before it; what comes before that name holds no "..".
    std::size_t nameStart = std::string::npos;
    std::size_t start = 0;
    std::size_t end = 0;
    for (;; start = end + 1) {
        end = std::min(folder.find('/', start), folder.size());
        if (folder.compare(start, end - start, "..") == 0)
            break;
        nameStart = start;
        if (end == folder.size())
            return false;
    }
    if (nameStart == std::string::npos || nameStart < 2)
        return false;
    const std::string parent = folder.substr(0, nameStart - 1);
    const std::string name = folder.substr(nameStart, start - 1 - nameStart);
    if (name.empty() || name == "." || parent.back() == '/')
        return false;
    // A change to the entry changes the parent's modification time, so what was found of it holds
    // while the parent's listing does; a listing still unsettled could miss such a change.
    Listing* listing = ListingOf(parent, true);
    if (!listing || !listing->settled)
        return false;
    auto [entry, fresh] = listing->realFolders.try_emplace(name, false);
    if (fresh)
        entry->second = IsRealFolder(folder.substr(0, start - 1));
    if (!entry->second)
        return false;
    shorter = parent + folder.substr(end);
    return true;
}
