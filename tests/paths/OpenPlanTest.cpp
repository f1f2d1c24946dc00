// Which files the open commands read, and in which order.
#include "paths/OpenPlan.h"
#include "TempFolder.h"
#include "paths/PathFunctions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Lays out a small skin tree and checks which files PlanOpenFile and PlanOpenFolder plan to read,
// and in what order. SetUp writes empty files, so the plans rest on names and places alone, and
// some tests add pipes, folders and links to that tree. Names turns a plan into base names with
// its two flags, so that one comparison covers order, external and listed.
std::vector<std::string> Names(const std::vector<PlannedFile>& plan)
{
    std::vector<std::string> out;
    // The folder is dropped here, which is enough because the files SetUp writes all have
    // different names.
    for (const PlannedFile& f : plan)
        out.push_back(GetFileBaseName(f.path, true) + (f.bExternal ? " ext" : "")
            + (f.bListed ? " listed" : ""));
    return out;
}

class Plans : public ::testing::Test {
protected:
    // Runs on a fresh TempFolder for each test, so pipes and removals in one test do not reach the
    // next.
    void SetUp() override
    {
        t.Write("skin/800_480/ui/main_800_480.ui", "");
        t.Write("skin/800_480/ui/templates_b.ui", "");
        t.Write("skin/800_480/ui/Templates_a.ui", "");
        t.Write("skin/800_480/ui/other.ui", "");
        t.Write("skin/800_480/main_scheme.ui", "");
        t.Write("skin/common/ui/shared.ui", "");
    }
    TempFolder t;
};

TEST_F(Plans, OpenReadsReferenceFilesFirst)
{
    // The templates*.ui files of the folder come first, whatever their case, then main_scheme.ui
    // from one level up, and the opened file last. other.ui matches no reference name and stays
    // out.
    EXPECT_EQ(Names(PlanOpenFile(t / "skin/800_480/ui/main_800_480.ui")),
        (std::vector<std::string> { "Templates_a.ui ext", "templates_b.ui ext",
            "main_scheme.ui ext", "main_800_480.ui listed" }));
}

TEST_F(Plans, OpeningAReferenceFileReadsItOnce)
{
    // The opened file leaves its place among the references and comes last as listed, giving three
    // entries instead of four.
    EXPECT_EQ(Names(PlanOpenFile(t / "skin/800_480/ui/templates_b.ui")),
        (std::vector<std::string> {
            "Templates_a.ui ext", "main_scheme.ui ext", "templates_b.ui listed" }));
    // Another spelling of the same file is the same file.
    EXPECT_EQ(Names(PlanOpenFile(t / "skin/800_480/ui/../ui/templates_b.ui")).size(), 3u);
}

TEST_F(Plans, FolderReadsItsFilesThenTheSchemeAndTheCommonFiles)
{
    // Case is ignored in the order: by bytes, Templates_a.ui would come before main_800_480.ui.
    EXPECT_EQ(Names(PlanOpenFolder(t / "skin/800_480/ui")),
        (std::vector<std::string> { "main_800_480.ui listed", "other.ui listed",
            "Templates_a.ui listed", "templates_b.ui listed", "main_scheme.ui", "shared.ui" }));
}

// The plan has no scheme either, since SetUp writes none at skin/common/main_scheme.ui.
TEST_F(Plans, TheCommonFolderItselfIsReadOnce)
{
    // Its ..\..\common\ui is the folder itself.
    EXPECT_EQ(Names(PlanOpenFolder(t / "skin/common/ui")),
        (std::vector<std::string> { "shared.ui listed" }));
}

TEST_F(Plans, PipesAndFoldersAreNoFilesToRead)
{
    // Opening a pipe for reading waits for a writer: nothing may even try.
    for (const char* name :
        { "skin/800_480/ui/templates_x.ui", "skin/800_480/ui/pipe.ui", "skin/common/ui/pipe.ui" })
        ASSERT_EQ(mkfifo((t / name).c_str(), 0600), 0) << name;
    // mkfifo fails on a name that exists, so the regular file has to go first.
    std::filesystem::remove(t.Path() / "skin/800_480/main_scheme.ui");
    ASSERT_EQ(mkfifo((t / "skin/800_480/main_scheme.ui").c_str(), 0600), 0);
    std::filesystem::create_directories(t.Path() / "skin/800_480/ui/templates_dir.ui");

    EXPECT_FALSE(FileExists(t / "skin/800_480/ui/templates_x.ui"));
    EXPECT_FALSE(FileExists(t / "skin/800_480/ui/templates_dir.ui"));
    EXPECT_EQ(Names(PlanOpenFile(t / "skin/800_480/ui/main_800_480.ui")),
        (std::vector<std::string> {
            "Templates_a.ui ext", "templates_b.ui ext", "main_800_480.ui listed" }));
    EXPECT_EQ(Names(PlanOpenFolder(t / "skin/800_480/ui")),
        (std::vector<std::string> { "main_800_480.ui listed", "other.ui listed",
            "Templates_a.ui listed", "templates_b.ui listed", "shared.ui" }));
}

TEST_F(Plans, ReferenceFilesThatAreNoRegularFilesAreNamed)
{
    for (const char* name : { "skin/800_480/ui/templates_x.ui", "skin/800_480/ui/pipe.ui" })
        ASSERT_EQ(mkfifo((t / name).c_str(), 0600), 0) << name;
    std::filesystem::remove(t.Path() / "skin/800_480/main_scheme.ui");
    ASSERT_EQ(mkfifo((t / "skin/800_480/main_scheme.ui").c_str(), 0600), 0);
    // A folder and a file that is not there are no reference files at all.
    std::filesystem::create_directories(t.Path() / "skin/800_480/ui/templates_dir.ui");
    std::filesystem::create_symlink(t / "nowhere", t / "skin/800_480/ui/templates_gone.ui");

    std::vector<std::string> notRegular;
    EXPECT_EQ(Names(PlanOpenFile(t / "skin/800_480/ui/main_800_480.ui", &notRegular)),
        (std::vector<std::string> {
            "Templates_a.ui ext", "templates_b.ui ext", "main_800_480.ui listed" }));
    // pipe.ui is not named because it would be no reference file anyway. The scheme's path keeps
    // its .. segment, so the expected text is joined the same way.
    EXPECT_EQ(notRegular,
        (std::vector<std::string> { t / "skin/800_480/ui/templates_x.ui",
            JoinPath(JoinPath(t / "skin/800_480/ui", ".."), "main_scheme.ui") }));
}

TEST_F(Plans, ALinkToAFileIsAFile)
{
    std::filesystem::create_symlink(
        t / "skin/800_480/ui/other.ui", t / "skin/800_480/ui/templates_l.ui");
    // FileExists follows the link to its regular target.
    EXPECT_TRUE(FileExists(t / "skin/800_480/ui/templates_l.ui"));
}

} // namespace
