// The calls to the system that the libraries above build on: what a path is said to be, and whole
// runs of another program.
#include "platform/Platform.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks the system calls on real files, pipes, links and child processes. StatPath and
// StatOpenedFile fill a FileInfo and return whether the path was found, with a reason text for
// failures; IsRealFolder answers for the path itself and not for what a link leads to; RunToEnd
// waits for a program and reports how it ended.
TEST(StatPath, SaysWhatAPathNamesAndWhyItCannotSay)
{
    TempFolder t;
    const std::string file = t.Write("file.bmp", "12345");
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
    // A link to itself can never be resolved, which makes StatPath fail without the path counting
    // as missing.
    fs::create_symlink(t / "loop", t / "loop");
    const struct {
        std::string path;
        StatResult result;
        FileInfo::Type type;
    } cases[] = {
        { file, StatResult::Found, FileInfo::Type::Regular },
        { t / "", StatResult::Found, FileInfo::Type::Folder },
        { t / "pipe", StatResult::Found, FileInfo::Type::Other },
        { t / "missing.bmp", StatResult::Missing, FileInfo::Type::Other },
        // A part that is no folder: as missing, not as a failure to report.
        { file + "/inside.bmp", StatResult::Missing, FileInfo::Type::Other },
        { t / "loop", StatResult::Failed, FileInfo::Type::Other },
        { t / std::string(5000, 'x'), StatResult::Failed, FileInfo::Type::Other },
    };
    for (const auto& c : cases) {
        // A fresh FileInfo each round keeps the type of one case from passing as the result of the
        // next.
        FileInfo info;
        std::string reason;
        EXPECT_EQ(StatPath(c.path, info, &reason), c.result) << c.path.substr(0, 200);
        EXPECT_EQ(info.type, c.type) << c.path.substr(0, 200);
        // A missing path gives no reason text; only a failure does.
        EXPECT_EQ(reason.empty(), c.result != StatResult::Failed) << reason;
    }
    FileInfo info;
    ASSERT_EQ(StatPath(file, info), StatResult::Found);
    EXPECT_EQ(info.size, 5u);
    EXPECT_TRUE(info.bIdentified);
}

TEST(StatOpenedFile, DescribesWhatWasOpenedAndNeverWaitsOnAPipe)
{
    TempFolder t;
    const std::string file = t.Write("file.bmp", "123");
    ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
    FileInfo info;
    // Nobody writes into the pipe: an open that waited would never return.
    ASSERT_EQ(StatOpenedFile(t / "pipe", info), StatResult::Found);
    EXPECT_EQ(info.type, FileInfo::Type::Other);
    // info still holds the pipe's values here, so the call has to overwrite them.
    ASSERT_EQ(StatOpenedFile(file, info), StatResult::Found);
    EXPECT_EQ(info.type, FileInfo::Type::Regular);
    EXPECT_EQ(info.size, 3u);
    std::string reason;
    // Unlike StatPath, which says Missing, this reports a file it cannot open as Failed, with a
    // reason.
    EXPECT_EQ(StatOpenedFile(t / "missing.bmp", info, &reason), StatResult::Failed);
    EXPECT_FALSE(reason.empty());
}

TEST(IsRealFolder, ALinkToAFolderIsNone)
{
    TempFolder t;
    fs::create_directories(t / "real");
    fs::create_directory_symlink(t / "real", t / "link");
    EXPECT_TRUE(IsRealFolder(t / "real"));
    EXPECT_FALSE(IsRealFolder(t / "link"));
    EXPECT_FALSE(IsRealFolder(t.Write("file.bmp", "")));
    EXPECT_FALSE(IsRealFolder(t / "missing"));
}

TEST(RunToEnd, PassesEachArgumentAsItIsAndGivesTheExitStatus)
{
    // A shell's own words in an argument reach the program as bytes.
    const FinishedRun run = RunToEnd(
        "/bin/sh", { "-c", "test \"$1\" = 'a b;c $(x)' && exit 5; exit 6", "sh", "a b;c $(x)" });
    // sh fills $0 and the last argument $1. Status 5 means it arrived unchanged, 6 that something
    // altered it.
    EXPECT_EQ(run.exitStatus, 5);
    EXPECT_GT(run.peakResidentBytes, 0.0);
    // A program ended by a signal has no exit status of its own, so -1 stands for it.
    EXPECT_EQ(RunToEnd("/bin/sh", { "-c", "kill -9 $$" }).exitStatus, -1);
    // 127 is also what a shell gives for a command it cannot find.
    EXPECT_EQ(RunToEnd("/nonexistent/program", {}).exitStatus, 127);
}

TEST(RunToEnd, ThrowsTheProgramsOutputAway)
{
    // The capture redirects the file descriptors, which a child inherits, so output that was
    // passed on would show up here.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const FinishedRun run = RunToEnd("/bin/sh", { "-c", "echo out; echo err >&2" });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

} // namespace
#endif
