// Saving: the backup copy, and failures that leave the old file as it was.
#include "TempFolder.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

class Save : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReadTemplateText(doc, "<layer main x=1>\n<text t text='hello'>\n", false);
    }

    // The folder holds nothing but the given names.
    void ExpectOnly(const std::filesystem::path& folder, std::vector<std::string> names)
    {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(found, names);
    }

    TempFolder t;
    clsOvrinInterface doc;
    std::string reason;
};

TEST_F(Save, NewFileGetsNoBackup)
{
    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    EXPECT_EQ(FileText(t / "main.ui"), WriteTemplateText(doc));
    ExpectOnly(t.Path(), { "main.ui" });
}

TEST_F(Save, OverwritingKeepsThePreviousContentInTheBackup)
{
    t.Write("main.ui", "old");
    t.Write("main.bak", "older");
    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    EXPECT_EQ(FileText(t / "main.bak"), "old");
    EXPECT_EQ(FileText(t / "main.ui"), WriteTemplateText(doc));
    ExpectOnly(t.Path(), { "main.bak", "main.ui" });
}

TEST_F(Save, BackupOfANameWithoutADotInsideAFolderWithOne)
{
    t.Write("my.skins/main", "old");
    t.Write("my.bak", "unrelated");
    ASSERT_TRUE(SaveTemplateFile(doc, t / "my.skins/main", reason)) << reason;
    EXPECT_EQ(FileText(t / "my.skins/main.bak"), "old");
    EXPECT_EQ(FileText(t / "my.bak"), "unrelated");
}

TEST_F(Save, FailedBackupChangesNothing)
{
    t.Write("main.ui", "old");
    t.Write("main.bak/keep", "a folder where the backup should go");
    EXPECT_FALSE(SaveTemplateFile(doc, t / "main.ui", reason));
    EXPECT_NE(reason.find("backup"), std::string::npos) << reason;
    EXPECT_EQ(FileText(t / "main.ui"), "old");
    ExpectOnly(t.Path(), { "main.bak", "main.ui" });
}

TEST_F(Save, MissingFolderFailsWithAReason)
{
    EXPECT_FALSE(SaveTemplateFile(doc, t / "no/such/folder/main.ui", reason));
    EXPECT_FALSE(reason.empty());
}

#ifndef _WIN32
TEST_F(Save, WriteFailureLeavesTheOldFileIntact)
{
    // Files may grow to 64 bytes only: the backup of the short old file can be made, the new text
    // cannot be written.
    t.Write("main.ui", "old");
    for (int i = 0; i < 20; ++i)
        doc.Layers().Item(1)->Properties.Add("p", "a-long-enough-value");
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = SaveTemplateFile(doc, t / "main.ui", reason);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(FileText(t / "main.ui"), "old");
    EXPECT_EQ(FileText(t / "main.bak"), "old");
    ExpectOnly(t.Path(), { "main.bak", "main.ui" });
}

TEST_F(Save, ReadOnlyFolderLeavesTheOldFileIntact)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "an administrator writes into read-only folders";
    t.Write("ro/main.ui", "old");
    std::filesystem::permissions(
        t.Path() / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(SaveTemplateFile(doc, t / "ro/main.ui", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(FileText(t / "ro/main.ui"), "old");
}
#endif

TEST_F(Save, FilePermissionsAreKept)
{
    t.Write("main.ui", "old");
    std::filesystem::permissions(t.Path() / "main.ui",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    EXPECT_EQ(std::filesystem::status(t.Path() / "main.ui").permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
}

} // namespace
