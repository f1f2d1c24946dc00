#pragma once
// Whether a file can be opened for reading, and what identifies its content for the picture
// cache, found with as few calls to the system as possible: every draw asks again.

#include "paths/PathFunctions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // modification time in the system's finest unit
    bool operator==(const FileStamp&) const = default;
};

// True when the path names a regular file that we may read (its permission bits say so); fills
// the stamp. One call to the system.
bool ProbeFile(const std::string& path, FileStamp* stamp = nullptr);

// What the editor sees of a file it follows: gone, there but not readable (with the system's
// reason), or readable with its stamp and its identity on disk (a file put in its place by a
// rename is another file, whatever its stamp).
struct FileState {
    enum class Kind { Missing, Unreadable, Readable };
    Kind kind = Kind::Missing;
    FileStamp stamp;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string reason; // for Unreadable: "Permission denied", "not a regular file", ...
    bool operator==(const FileState&) const = default;
};

// Asks by opening the file, never blocking on a pipe: the permission bits alone do not say what
// the user may read. Rarely asked (when a followed file changes), unlike ProbeFile.
FileState ProbeFileState(const std::string& path);

// A 64-bit hash of a file's content, which a change on disk that keeps the size and the time
// stamp still changes: always when the change lies within one of the content's 8-byte words,
// else but for a chance of one in 2^64. Not proof against a content forged to match it.
std::uint64_t ContentHash(std::string_view bytes);

// Names of folders, kept while a folder's modification time stays what it was (adding, removing
// or renaming an entry changes it): the letter-case fallback of every missing picture lists
// folders, and every draw of a missing picture would list them again. A folder is listed once
// however its path is spelled, and asked about once a look where spellings differ only by a step
// into a folder and back out ("f/ui/.." and "f").
class FolderListings : public PathProbe {
public:
    // The same answer as ResolveFileIgnoringCase: the spelling on disk of a file whose path
    // components match without regard to case; "" when there is none.
    std::string ResolveIgnoringCase(const std::string& path);

    // True when nothing named like the file, in any letter case, is in its folder, as a listing
    // shows that no change can have escaped: the folder's last change lay well before the listing
    // was read. Then the file cannot exist under any spelling, and needs no call to the system.
    bool SurelyAbsent(const std::string& path);

    bool Exists(const std::string& path) override;
    bool IsFile(const std::string& path) override { return ProbeFile(path); }
    const std::vector<std::string>* Names(const std::string& folder) override;

    // From here on each folder is asked about again, once: a composition starts.
    void NewLook() { mLooked.clear(); }

private:
    struct Listing {
        std::int64_t modified = 0;
        // The folder's last change was long enough before the listing for every later change to
        // show as a later modification time, however coarse the file system's clock.
        bool settled = false;
        std::vector<std::string> names;
        // The names in lower case, made when first asked: a folder of many thousand pictures is
        // asked for every missing one.
        std::unordered_set<std::string> lowered;
        // Whether an entry is a folder itself and not a link, for the entries a path steps back
        // out of.
        std::unordered_map<std::string, bool> realFolders;
    };
    struct FolderId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FolderId&) const = default;
    };
    struct FolderIdHash {
        std::size_t operator()(const FolderId& id) const
        {
            return std::hash<std::uint64_t>()(id.inode * 31 + id.device);
        }
    };
    // The listing of a folder as it is now; when wantSettled, listed again if a listing read
    // while the folder's last change was recent could now be settled.
    Listing* ListingOf(const std::string& folder, bool wantSettled = false);
    // Whether the listing holds the name in any letter case.
    static bool HoldsNameLike(Listing& listing, const std::string& name);
    // The folder's path without its first "name/..", when both name the same folder: the name is
    // a folder in its parent, not a link (whose ".." leads to the link's target's parent).
    bool SameFolderShorter(const std::string& folder, std::string& shorter);
    std::unordered_map<FolderId, Listing, FolderIdHash> mFolders;
    std::unordered_map<std::string, Listing*> mLooked; // folders asked about since NewLook
};

// The answers of the file system during one composition: a layer names the same pictures many
// times, and every draw of them looks them up again.
class ProbeMemo {
public:
    // ProbeFile, asked once per path while the memo lives.
    bool Probe(const std::string& path, FileStamp* stamp);
    // The case-insensitive spelling on disk ("" when none), asked once per path; folder listings
    // come from the given store when there is one.
    const std::string& ResolveIgnoringCase(const std::string& path);
    // FolderListings::SurelyAbsent, asked once per path; false without a store of listings.
    bool SurelyAbsent(const std::string& path);
    FolderListings* listings = nullptr;
    void Clear();

private:
    struct Answer {
        bool exists = false;
        FileStamp stamp;
    };
    std::unordered_map<std::string, Answer> mProbes;
    std::unordered_map<std::string, std::string> mSpellings;
    std::unordered_map<std::string, bool> mAbsent;
};
