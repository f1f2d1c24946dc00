#include "PictureFolders.h"

#include "SkinFileLookup.h"
#include "paths/PathFunctions.h"

#include <filesystem>

namespace {

// The lookup's letter-case rule applied to a folder instead of a file.
class FolderProbe : public PathProbe {
public:
    bool Exists(const std::string& path) override
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(path), ec);
    }
    bool IsFile(const std::string& path) override
    {
        std::error_code ec;
        return std::filesystem::is_directory(std::filesystem::path(path), ec);
    }
    const std::vector<std::string>* Names(const std::string& folder) override
    {
        mNames = ListFolder(folder, "*", true);
        return &mNames;
    }

private:
    std::vector<std::string> mNames;
};

class NoSink : public RenderSink {
public:
    void AppendInfo(std::string_view) override { }
};

} // namespace

std::vector<PictureFolder> PictureFolders(bool commonFirst, const ApplicationValues& values)
{
    // The lookup itself is asked, with an empty name, so that the folders and their order can
    // never differ from where a reference is searched: no folder holds a file without a name.
    NoSink sink;
    std::vector<std::string> tried;
    FindSkinFile(std::string_view(), commonFirst, values, sink, nullptr, nullptr, nullptr, &tried);
    std::vector<PictureFolder> folders;
    FolderProbe probe;
    for (std::string& candidate : tried) {
        PictureFolder folder;
        folder.onDisk = ResolveFileIgnoringCase(candidate, probe);
        while (folder.onDisk.size() > 1 && IsPathSeparator(folder.onDisk.back()))
            folder.onDisk.pop_back();
        // Normalised with its last separator, so that a final ".." collapses too.
        folder.path = NormalizedPath(candidate);
        while (folder.path.size() > 1 && IsPathSeparator(folder.path.back()))
            folder.path.pop_back();
        bool seen = false;
        for (const PictureFolder& f : folders)
            seen = seen || f.path == folder.path
                || (!folder.onDisk.empty() && !f.onDisk.empty()
                    && SamePath(f.onDisk, folder.onDisk));
        if (!seen)
            folders.push_back(std::move(folder));
    }
    return folders;
}
