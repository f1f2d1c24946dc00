// Saving: the backup copy, and failures that leave the old file as it was.
#include "TempFolder.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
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
    // An administrator writes into read-only folders; a folder standing where the backup must go
    // stops the save for every user.
    t.Write("ro/main.ui", "old");
    std::filesystem::create_directories(t.Path() / "ro/main.bak");
    std::filesystem::permissions(
        t.Path() / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(SaveTemplateFile(doc, t / "ro/main.ui", reason));
    EXPECT_FALSE(reason.empty());
    std::filesystem::permissions(t.Path() / "ro", std::filesystem::perms::owner_all);
    EXPECT_EQ(FileText(t / "ro/main.ui"), "old");
    ExpectOnly(t.Path() / "ro", { "main.bak", "main.ui" });
}

TEST_F(Save, ReadOnlyFileIsRefusedAndNothingChanges)
{
    t.Write("main.ui", "old");
    std::filesystem::permissions(t.Path() / "main.ui",
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(SaveTemplateFile(doc, t / "main.ui", reason));
    EXPECT_EQ(reason, std::generic_category().message(EACCES));
    EXPECT_EQ(FileText(t / "main.ui"), "old");
    ExpectOnly(t.Path(), { "main.ui" });
}

TEST_F(Save, ALinkKeepsPointingAtItsTargetWhichGetsTheText)
{
    t.Write("real/main.ui", "old");
    std::filesystem::create_directories(t.Path() / "links");
    std::filesystem::create_symlink("../real/main.ui", t.Path() / "links/hop.ui");
    std::filesystem::create_symlink(t / "links/hop.ui", t.Path() / "links/main.ui");
    ASSERT_TRUE(SaveTemplateFile(doc, t / "links/main.ui", reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(t.Path() / "links/main.ui"));
    EXPECT_TRUE(std::filesystem::is_symlink(t.Path() / "links/hop.ui"));
    EXPECT_EQ(FileText(t / "real/main.ui"), WriteTemplateText(doc));
    EXPECT_EQ(FileText(t / "real/main.bak"), "old");
    ExpectOnly(t.Path() / "links", { "hop.ui", "main.ui" });
    ExpectOnly(t.Path() / "real", { "main.bak", "main.ui" });
}

TEST_F(Save, OwnerGroupAndModeOfTheFileAndTheOldContentAreKept)
{
    t.Write("main.ui", "old");
    const std::string path = t / "main.ui";
    // As an administrator, the file may belong to someone else; otherwise only the mode and a
    // group of the user's own can be set.
    const bool admin = geteuid() == 0;
    const uid_t owner = admin ? 65534 : geteuid();
    const gid_t group = admin ? 65534 : getegid();
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveTemplateFile(doc, path, reason)) << reason;
    for (const char* name : { "main.ui", "main.bak" }) {
        struct stat st { };
        ASSERT_EQ(stat((t / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_uid, owner) << name;
        EXPECT_EQ(st.st_gid, group) << name;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
    EXPECT_EQ(FileText(t / "main.bak"), "old");
}

TEST_F(Save, LongNamesFitTheirTemporaryFiles)
{
    // Every name up to the file system's limit can be saved anew; over an existing file, the
    // backup's name must fit as well (".ui" becomes ".bak").
    for (std::size_t length : { 200u, 247u, 251u, 254u, 255u }) {
        const std::string name = std::string(length - 3, 'n') + ".ui";
        ASSERT_TRUE(SaveTemplateFile(doc, t / name, reason)) << length << ": " << reason;
        const bool backupFits = length < 255;
        EXPECT_EQ(SaveTemplateFile(doc, t / name, reason), backupFits) << length << ": " << reason;
        std::error_code ec;
        std::filesystem::remove(t / name, ec);
        std::filesystem::remove(t / (name.substr(0, name.size() - 2) + "bak"), ec);
    }
    ExpectOnly(t.Path(), {});
}

TEST_F(Save, ABackupFileNameGetsABackupOfItsOwn)
{
    t.Write("main.bak", "previous");
    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.bak", reason)) << reason;
    EXPECT_EQ(FileText(t / "main.bak.bak"), "previous");
    EXPECT_EQ(FileText(t / "main.bak"), WriteTemplateText(doc));
}

TEST_F(Save, TemporariesOfKilledSavesAreRemovedAndNeverFollowed)
{
    t.Write("main.ui", "old");
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const char* name : { ".main.ui.saving0", ".main.ui.saving-0123abcd" }) {
        t.Write(name, "left by a killed save");
        std::filesystem::last_write_time(t.Path() / name, now - std::chrono::minutes(5));
    }
    t.Write(".main.ui.saving-fresh000", "a save running right now");
    t.Write(".other.ui.saving-0123abcd", "another file's");
    std::filesystem::last_write_time(
        t.Path() / ".other.ui.saving-0123abcd", now - std::chrono::minutes(5));
    // A dangling link where a temporary could go is never written through.
    std::filesystem::create_symlink(t / "elsewhere", t.Path() / ".main.ui.saving1");

    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(t.Path() / "elsewhere"));
    ExpectOnly(t.Path(),
        { "main.ui", "main.bak", ".main.ui.saving-fresh000", ".other.ui.saving-0123abcd",
            ".main.ui.saving1" });
}

TEST_F(Save, ReadingAPipeNeitherBlocksNorReadsAnything)
{
    ASSERT_EQ(mkfifo((t / "pipe.ui").c_str(), 0600), 0);
    clsOvrinInterface other;
    EXPECT_FALSE(ReadTemplateFile(other, t / "pipe.ui", false));
    EXPECT_EQ(other.Layers().Count(), 0);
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
