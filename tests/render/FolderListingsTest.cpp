// The folder listings that spare the lookup calls to the system: a folder spelled with a step into
// a subfolder and back out is taken for the folder itself only where the system would agree.
#include "RenderFixture.h"

#include "render/FileStamp.h"
#include "render/SkinFileLookup.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct FolderListingsLookup : ::testing::Test {
    fixture::Folder folder;
    FolderListings listings;
    ProbeMemo memo;
    ApplicationValues values;
    TextRenderSink sink;

    void SetUp() override
    {
        memo.listings = &listings;
        // Only the template's folder and its parents are searched.
        values.CurrentTemplateFile = folder.Path("a/ui/m_800_480.ui");
        folder.Write("a/other.bmp", "a");
        folder.Write("b/picture.bmp", "b");
        folder.Write("b/ui/m_800_480.ui", "");
    }

    // Every folder last changed long ago, as a listing must be for it to say that a name is
    // surely not there.
    void Settle(std::chrono::hours ago = std::chrono::hours(1))
    {
        const auto past = fs::file_time_type::clock::now() - ago;
        for (const char* name : { "a", "a/ui", "b", "b/ui" })
            if (fs::exists(folder.Path(name)))
                fs::last_write_time(folder.Path(name), past);
    }

    void LinkUiToB() { fs::create_directory_symlink(folder.Path("b/ui"), folder.Path("a/ui")); }

    // The template's own folder first; the file found, or "".
    std::string Find(const std::string& reference)
    {
        memo.Clear();
        bool found = false;
        const std::string path
            = FindSkinFile(reference, false, values, sink, nullptr, &found, &memo);
        return found ? path : std::string();
    }
};

TEST_F(FolderListingsLookup, AStepBackOutOfALinkedFolderEndsInTheLinkTargetsParent)
{
    LinkUiToB();
    Settle();
    // The folder holding the link is listed, and shows no such picture.
    std::string beside = folder.Path("a/picture.bmp");
    EXPECT_FALSE(SkinFileExists(beside, nullptr, &memo));
    EXPECT_EQ(Find("picture.bmp"), folder.Path("a/ui/../picture.bmp"));
    EXPECT_EQ(Find("other.bmp"), "");
}

TEST_F(FolderListingsLookup, ARealFolderGivesTheSameAnswersThroughEitherSpelling)
{
    folder.Write("a/ui/m_800_480.ui", "");
    Settle();
    std::string beside = folder.Path("a/other.bmp");
    EXPECT_TRUE(SkinFileExists(beside, nullptr, &memo));
    EXPECT_EQ(Find("other.bmp"), folder.Path("a/ui/../other.bmp"));
    EXPECT_EQ(Find("OTHER.BMP"), folder.Path("a/ui/../other.bmp"));
    EXPECT_EQ(Find("picture.bmp"), "");
    EXPECT_TRUE(memo.SurelyAbsent(folder.Path("a/ui/../picture.bmp")));
}

TEST_F(FolderListingsLookup, AFolderReplacedByALinkIsSeenAtTheNextLook)
{
    folder.Write("a/ui/m_800_480.ui", "");
    Settle();
    EXPECT_EQ(Find("picture.bmp"), "");
    fs::rename(folder.Path("a/ui"), folder.Path("a/old_ui"));
    LinkUiToB();
    // As if the change lay long before this look too.
    Settle(std::chrono::hours(2));
    EXPECT_EQ(Find("picture.bmp"), folder.Path("a/ui/../picture.bmp"));
}

} // namespace
