// Saving: the backup copy, and failures that leave the old file as it was.
#include "TempFolder.h"
#include "document/FileReplace.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <system_error>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Gives each test a fresh folder, a small document and a string for the reason of a failure. Tests
// mostly put old files in place, save the document over them and then compare both the contents
// and the complete list of names, so a forgotten temporary file fails them too.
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
        // A directory is listed in no particular order, so both sides are sorted. Only the names
        // directly in the folder count, not those in its subfolders.
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(found, names);
    }

#ifndef _WIN32
    // Makes the document's text longer than the old files of these tests.
    void Grow()
    {
        // The 20 values of 19 characters alone make 380 bytes, far more than the 64 bytes some
        // tests allow.
        for (int i = 0; i < 20; ++i)
            doc.Layers().Item(1)->Properties.Add("p", "a-long-enough-value");
    }

    // Saves while files may grow to `limit` bytes only; onLimit is called where a write goes
    // past it.
    bool SaveWithSizeLimit(const std::string& path, rlim_t limit, void (*onLimit)(int) = SIG_IGN)
    {
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored or
        // handled, the write fails with an error that the save can report. The handler has to be
        // in place before the limit is lowered.
        auto oldHandler = std::signal(SIGXFSZ, onLimit);
        rlimit small = saved;
        // Only the soft limit is lowered; a process without privileges could not raise the hard
        // one again.
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool ok = SaveTemplateFile(doc, path, reason);
        // The limit holds for the whole process, so it is lifted before anything else is written,
        // and before the old signal handler returns.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        return ok;
    }
#endif

    TempFolder t;
    clsOvrinInterface doc;
    std::string reason;
};

// Without a previous file there is nothing to back up, so no main.bak may appear.
TEST_F(Save, NewFileGetsNoBackup)
{
    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    EXPECT_EQ(FileText(t / "main.ui"), WriteTemplateText(doc));
    ExpectOnly(t.Path(), { "main.ui" });
}

// There is one generation of backup: the save replaces "older" by the content it is about to
// overwrite.
TEST_F(Save, OverwritingKeepsThePreviousContentInTheBackup)
{
    t.Write("main.ui", "old");
    t.Write("main.bak", "older");
    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    EXPECT_EQ(FileText(t / "main.bak"), "old");
    EXPECT_EQ(FileText(t / "main.ui"), WriteTemplateText(doc));
    ExpectOnly(t.Path(), { "main.bak", "main.ui" });
}

// The extension must be looked for in the file name only. A search for the last dot in the whole
// path would find the one in my.skins and overwrite the unrelated my.bak.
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
    // Writing a file below main.bak makes it a folder with content, which no backup file can
    // replace.
    t.Write("main.bak/keep", "a folder where the backup should go");
    EXPECT_FALSE(SaveTemplateFile(doc, t / "main.ui", reason));
    EXPECT_NE(reason.find("backup"), std::string::npos) << reason;
    // The backup is made before the file is touched, so a failure there ends the save with the old
    // text still in place.
    EXPECT_EQ(FileText(t / "main.ui"), "old");
    ExpectOnly(t.Path(), { "main.bak", "main.ui" });
}

// A save does not create the folders leading to the file; it fails and says why.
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
    Grow();
    EXPECT_FALSE(SaveWithSizeLimit(t / "main.ui", 64));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(FileText(t / "main.ui"), "old");
    // The backup stays although the save failed, since it was finished before the new text hit the
    // limit.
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
    // The folder becomes writable again before the checks, so that it can be cleaned up even if
    // one of them fails.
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
    // A relative link target is resolved from the folder of the link, here links, hence the step
    // up. The second link points to this one, so the save has to follow two links to reach the
    // real file.
    std::filesystem::create_symlink("../real/main.ui", t.Path() / "links/hop.ui");
    std::filesystem::create_symlink(t / "links/hop.ui", t.Path() / "links/main.ui");
    ASSERT_TRUE(SaveTemplateFile(doc, t / "links/main.ui", reason)) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(t.Path() / "links/main.ui"));
    EXPECT_TRUE(std::filesystem::is_symlink(t.Path() / "links/hop.ui"));
    EXPECT_EQ(FileText(t / "real/main.ui"), WriteTemplateText(doc));
    // The backup belongs beside the real file, not beside the link that was named.
    EXPECT_EQ(FileText(t / "real/main.bak"), "old");
    ExpectOnly(t.Path() / "links", { "hop.ui", "main.ui" });
    ExpectOnly(t.Path() / "real", { "main.bak", "main.ui" });
}

// A file newly created by the save would get the saving user's ownership and default mode. Both
// the new file and the backup must take over those of the old file; with 0640, a backup open to
// everybody would expose content that was not.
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
        // The mask drops the bits for the kind of file and keeps the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
    EXPECT_EQ(FileText(t / "main.bak"), "old");
}

TEST_F(Save, LongNamesFitTheirTemporaryFiles)
{
    // Every name up to the file system's limit can be saved anew, and saved again over itself:
    // a backup whose usual name would not fit gets a shortened one.
    for (std::size_t length : { 200u, 247u, 251u, 254u, 255u }) {
        // The three characters of ".ui" are part of the length, so the names are exactly as long
        // as listed.
        const std::string name = std::string(length - 3, 'n') + ".ui";
        ASSERT_TRUE(SaveTemplateFile(doc, t / name, reason)) << length << ": " << reason;
        EXPECT_TRUE(SaveTemplateFile(doc, t / name, reason)) << length << ": " << reason;
        // The first save creates the file, the second its backup: two entries and no temporary
        // left. They are removed before the next length is tried.
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(t.Path()), {}), 2) << length;
        for (const auto& e : std::filesystem::directory_iterator(t.Path()))
            std::filesystem::remove(e.path());
    }
    ExpectOnly(t.Path(), {});
}

TEST_F(Save, ABackupWhoseUsualNameIsTooLongGetsAShortenedOne)
{
    // NAME.bak when it fits 255 bytes; else the name's first 242 bytes, "~", 8 hex digits of the
    // name's FNV-1a hash and ".bak".
    const struct {
        std::string name;
        // An entry ending in "~" gives only the start of the expected name; the hash after it is
        // not compared.
        std::string backup;
    } cases[] = {
        { std::string(251, 'n') + ".ui", std::string(251, 'n') + ".bak" },
        { std::string(252, 'n') + ".ui", std::string(242, 'n') + "~b8e4e86f.bak" },
        { std::string(251, 'n'), std::string(251, 'n') + ".bak" },
        { std::string(253, 'n'), std::string(242, 'n') + "~80439001.bak" },
        // A character of UTF-8 is not cut: "é" is two bytes, the second at the cut.
        { std::string(241, 'n') + "\xc3\xa9" + std::string(12, 'n'), std::string(241, 'n') + "~" },
    };
    // The cases stand on both sides of the limit. 251 letters and ".ui" give a backup name of 251
    // + 4 = 255 bytes, which fits; 252 letters would give 256, so the name is shortened to 242 + 1
    // + 8 + 4 = 255. In the last case a cut after 242 bytes would split the two-byte character, so
    // it moves back to 241.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        t.Write(c.name, "old");
        ReplaceResult result;
        ASSERT_TRUE(ReplaceFileKeepingBackup(t / c.name, "new", BackupPath, reason, &result))
            << reason;
        const std::string made = std::filesystem::path(result.backup).filename().string();
        if (c.backup.back() == '~')
            EXPECT_EQ(made.substr(0, c.backup.size()), c.backup);
        else
            EXPECT_EQ(made, c.backup);
        EXPECT_LE(made.size(), 255u);
        // The flag lets a caller tell the user about the unusual name, so it must be set for
        // shortened names and for no others.
        EXPECT_EQ(result.bBackupShortened, made.find('~') != std::string::npos);
        EXPECT_EQ(FileText(result.backup), "old");
        // The next save finds the same backup and replaces it.
        ASSERT_TRUE(SaveTemplateFile(doc, t / c.name, reason)) << reason;
        // The shortened name depends on the file's name alone, so the second save arrives at the
        // same backup and replaces "old" by "new".
        EXPECT_EQ(FileText(result.backup), "new");
        ExpectOnly(t.Path(), { c.name, made });
        std::filesystem::remove(t / c.name);
        std::filesystem::remove(result.backup);
    }
}

// Exchanging the extension for .bak would give the file's own name, and the backup would be the
// file being replaced. Here .bak is appended instead.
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
    // Both the file and its backup are written through temporaries, named with a leading dot and
    // ".saving-" plus eight characters, so a killed save can leave either kind behind.
    for (const char* name : { ".main.ui.saving-0123abcd", ".main.bak.saving-0123abcd" }) {
        t.Write(name, "left by a killed save");
        // Eleven minutes is just past the ten after which a temporary counts as abandoned. The
        // fresh one below must stay, and so must the old one that belongs to other.ui.
        std::filesystem::last_write_time(t.Path() / name, now - std::chrono::minutes(11));
    }
    t.Write(".main.ui.saving-fresh000", "a save running right now");
    t.Write(".other.ui.saving-0123abcd", "another file's");
    std::filesystem::last_write_time(
        t.Path() / ".other.ui.saving-0123abcd", now - std::chrono::minutes(11));
    // A dangling link where a temporary could go is never written through.
    std::filesystem::create_symlink(t / "elsewhere", t.Path() / ".main.ui.saving1");

    ASSERT_TRUE(SaveTemplateFile(doc, t / "main.ui", reason)) << reason;
    // Had the save written through the dangling link, the file "elsewhere" would now exist.
    EXPECT_FALSE(std::filesystem::exists(t.Path() / "elsewhere"));
    ExpectOnly(t.Path(),
        { "main.ui", "main.bak", ".main.ui.saving-fresh000", ".other.ui.saving-0123abcd",
            ".main.ui.saving1" });
}

// Each file that must stay misses one of the conditions for removal: the exact form of the name,
// the age or the missing lock. A wrong removal would cost a user's file or break a save still
// running.
TEST_F(Save, OnlyOurOwnUnlockedTemporariesOlderThanTenMinutesAreRemoved)
{
    const struct {
        const char* name;
        int minutesOld;
        bool locked; // by a save still running
        bool removed;
    } files[] = {
        { ".a.ui.saving-0123abcd", 11, false, true },
        { ".a.bak.saving-0123abcd", 11, false, true }, // the backup's
        { ".a.ui.savings-notes.txt", 60, false, false }, // a user's file
        { ".a.ui.saving", 60, false, false },
        { ".a.ui.saving-", 60, false, false },
        { ".a.ui.saving-0123abc", 60, false, false }, // a character short
        { ".a.ui.saving-0123abcde", 60, false, false }, // one too many
        { ".a.ui.saving-0123ABCD", 60, false, false }, // not of our alphabet
        { ".a.ui.saving-0123abc.", 60, false, false },
        { ".a.ui.saving-0123abce", 9, false, false }, // too young
        { ".a.ui.saving-0123abcf", 60, true, false },
        { ".a.bak.saving-0123abcf", 60, true, false },
    };
    t.Write("a.ui", "old");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<int> locks;
    // The save itself leaves the file and its backup; the loop adds each file that must survive.
    std::vector<std::string> kept = { "a.ui", "a.bak" };
    for (const auto& f : files) {
        t.Write(f.name, "bytes");
        std::filesystem::last_write_time(
            t.Path() / f.name, now - std::chrono::minutes(f.minutesOld));
        if (f.locked) {
            // The lock lasts as long as this descriptor is open, so the descriptors are kept until
            // the save has returned.
            const int fd = open((t / f.name).c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
        if (!f.removed)
            kept.push_back(f.name);
    }
    // The result is checked only after the locks are closed, because a failed ASSERT leaves the
    // test at once and would leave the descriptors open.
    const bool saved = SaveTemplateFile(doc, t / "a.ui", reason);
    for (int fd : locks)
        close(fd);
    ASSERT_TRUE(saved) << reason;
    ExpectOnly(t.Path(), kept);
}

TEST_F(Save, ATemporaryIsLockedWhileItIsWritten)
{
    // The file system is full after 64 bytes: the save stops while its temporary exists, and the
    // signal it gets there shows the temporary locked.
    t.Write("main.ui", "old");
    Grow();
    // A signal handler is a plain function and can capture nothing, so what it shares with the
    // test has to be static. Both are set anew before the save.
    static std::string folder;
    static bool sawLocked;
    folder = t.Path().string();
    sawLocked = false;
    auto handler = +[](int) {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // Compares the start of the name only, and so passes over the backup's temporary and
            // the finished files.
            if (name.rfind(".main.ui.saving-", 0) != 0)
                continue;
            const int fd = open(e.path().c_str(), O_RDONLY);
            // flock ties a lock to one opening of a file, so a second opening in the same process
            // is refused like that of a stranger. The refusal is the proof that the save holds the
            // lock.
            sawLocked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0)
                close(fd);
        }
    };
    EXPECT_FALSE(SaveWithSizeLimit(t / "main.ui", 64, handler));
    EXPECT_TRUE(sawLocked);
    ExpectOnly(t.Path(), { "main.bak", "main.ui" });
}

// A rename over a.ui would give that name a new file and leave other/b.ui with the old text. The
// file must be rewritten in place, which the unchanged inode number and the link count of 2
// confirm.
TEST_F(Save, AFileWithSeveralNamesGetsTheTextUnderEachOfThem)
{
    t.Write("a.ui", "old");
    std::filesystem::create_directories(t.Path() / "other");
    std::filesystem::create_hard_link(t / "a.ui", t / "other/b.ui");
    struct stat before { };
    ASSERT_EQ(stat((t / "a.ui").c_str(), &before), 0);
    ASSERT_TRUE(SaveTemplateFile(doc, t / "a.ui", reason)) << reason;
    EXPECT_EQ(FileText(t / "a.ui"), WriteTemplateText(doc));
    EXPECT_EQ(FileText(t / "other/b.ui"), WriteTemplateText(doc));
    EXPECT_EQ(FileText(t / "a.bak"), "old");
    struct stat after { };
    ASSERT_EQ(stat((t / "other/b.ui").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    ExpectOnly(t.Path(), { "a.ui", "a.bak", "other" });

    // A save that fails there puts the old text back, and the backup holds it too.
    Grow();
    const std::string previous = FileText(t / "a.ui");
    // Eight bytes more than the present text leave room for the backup and for putting the old
    // text back, but not for the grown document, so the save fails halfway through writing in
    // place.
    EXPECT_FALSE(SaveWithSizeLimit(t / "a.ui", static_cast<rlim_t>(previous.size() + 8)));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(FileText(t / "other/b.ui"), previous);
    // The backup now holds the text of the first save, no longer "old": the failed save had
    // renewed it before it began to write.
    EXPECT_EQ(FileText(t / "a.bak"), previous);
}

// Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does so
// here, so a plain open would hang the test.
TEST_F(Save, ReadingAPipeNeitherBlocksNorReadsAnything)
{
    ASSERT_EQ(mkfifo((t / "pipe.ui").c_str(), 0600), 0);
    clsOvrinInterface other;
    EXPECT_FALSE(ReadTemplateFile(other, t / "pipe.ui", false));
    EXPECT_EQ(other.Layers().Count(), 0);
}
#endif

// Checks the mode through the standard library alone, so unlike the tests above it is also built
// on Windows.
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
