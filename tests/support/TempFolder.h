/*
 * Gives a test a randomly numbered directory under the system's temporary path that exists as long
 * as its owning object, plus a helper that reads a whole file back as raw bytes. Paths are handed
 * out as strings built on the stored root, so they point at nothing once the object is destroyed.
 */
#pragma once
// A fresh folder for one test, removed afterwards.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
public:
    TempFolder()
    {
        std::random_device rd;
        mPath = std::filesystem::temp_directory_path() / ("ovrin8-test-" + std::to_string(rd()));
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Owner permissions are added back first, since a folder left read-only can refuse to give
        // up its entries. Both calls take ec so that a failure does not throw out of the
        // destructor.
        std::filesystem::permissions(
            mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(mPath, ec);
    }
    // A copy would hold the same path, and whichever object died first would delete the other's
    // folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

    // Writes a file (creating its folders) and returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path p = mPath / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

private:
    std::filesystem::path mPath;
};

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
