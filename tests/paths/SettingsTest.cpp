// Settings.ini: one line in the program's folder, or in the per-user folder when the program's
// folder cannot be written.
#include "paths/Settings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder((t.Path() / "program").string());
        SetUserConfigFolder((t.Path() / "user" / "ovrin8").string());
        std::filesystem::create_directories(t.Path() / "program");
    }
    TempFolder t;
    ApplicationValues values;
};

TEST_F(SettingsFile, FirstLineTrimmedOtherLinesIgnored)
{
    t.Write("program/Settings.ini", "   /skins/main  \r\nsecond line\r\n");
    LoadSettings(values);
    EXPECT_EQ(values.DefaultSkinDirectory, "/skins/main");
}

TEST_F(SettingsFile, MissingOrBlankGivesTheProgramFolder)
{
    const char* const contents[] = { "", "   \r\nx", nullptr };
    for (const char* content : contents) {
        if (content)
            t.Write("program/Settings.ini", content);
        else
            std::filesystem::remove(t.Path() / "program/Settings.ini");
        values.DefaultSkinDirectory = "before";
        LoadSettings(values);
        EXPECT_EQ(values.DefaultSkinDirectory, ProgramFolder());
    }
    SaveSettings(values);
    EXPECT_EQ(FileText(t / "program/Settings.ini"), ProgramFolder() + "\r\n");
}

TEST_F(SettingsFile, SavesOneLineWithCrLfAndBytesAsTheyAre)
{
    values.DefaultSkinDirectory = "C:\\Skins\\\xC4rger";
    SaveSettings(values);
    EXPECT_EQ(FileText(t / "program/Settings.ini"), "C:\\Skins\\\xC4rger\r\n");
    ApplicationValues again;
    LoadSettings(again);
    EXPECT_EQ(again.DefaultSkinDirectory, values.DefaultSkinDirectory);
}

TEST_F(SettingsFile, UnwritableProgramFolderUsesThePerUserFolder)
{
    // A "folder" that is a file cannot be written, not even by an administrator.
    t.Write("program-file", "x");
    SetProgramFolder(t / "program-file");
    values.DefaultSkinDirectory = "/elsewhere";
    SaveSettings(values);
    EXPECT_EQ(FileText(t / "user/ovrin8/Settings.ini"), "/elsewhere\r\n");
    ApplicationValues again;
    LoadSettings(again);
    EXPECT_EQ(again.DefaultSkinDirectory, "/elsewhere");
}

TEST_F(SettingsFile, TheFileWrittenLastIsRead)
{
    // A read-only Settings.ini beside the program sends every save to the per-user file; the
    // start after that must read what was saved, not the stale file it could not replace.
    namespace fs = std::filesystem;
    t.Write("program/Settings.ini", "/stale\r\n");
    t.Write("user/ovrin8/Settings.ini", "/saved\r\n");
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(t.Path() / "program/Settings.ini", now - std::chrono::hours(1));
    fs::last_write_time(t.Path() / "user/ovrin8/Settings.ini", now);
    LoadSettings(values);
    EXPECT_EQ(values.DefaultSkinDirectory, "/saved");

    // Once the program's folder takes the save again, its file is the newer one.
    fs::last_write_time(t.Path() / "program/Settings.ini", now + std::chrono::seconds(1));
    LoadSettings(values);
    EXPECT_EQ(values.DefaultSkinDirectory, "/stale");
}

TEST_F(SettingsFile, APipeNamedSettingsIsNotRead)
{
    const std::string pipe = t / "program/Settings.ini";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    LoadSettings(values); // would block on the pipe if it opened it
    EXPECT_EQ(values.DefaultSkinDirectory, ProgramFolder());
}

TEST_F(SettingsFile, KeysAfterTheFirstLineAreKeptAndUnknownOnesSurvive)
{
    t.Write("program/Settings.ini",
        "/skins\r\nWindow=1,2,3,4\r\nFromAnotherVersion=x=y\r\nodd line\r\n");
    SettingsKeys keys;
    LoadSettings(values, &keys);
    EXPECT_EQ(values.DefaultSkinDirectory, "/skins");
    EXPECT_EQ(keys.Get("Window").value_or(""), "1,2,3,4");
    EXPECT_EQ(keys.Get("FromAnotherVersion").value_or(""), "x=y");
    EXPECT_FALSE(keys.Get("odd line"));
    keys.Set("Window", "5,6,7,8");
    keys.Set("Recent1", "F:/a.ui");
    SaveSettings(values, &keys);
    EXPECT_EQ(FileText(t / "program/Settings.ini"),
        "/skins\r\nWindow=5,6,7,8\r\nFromAnotherVersion=x=y\r\nodd line\r\nRecent1=F:/a.ui\r\n");
    // A program that knows no keys still writes the one line alone, as before.
    ApplicationValues plain;
    LoadSettings(plain);
    SaveSettings(plain);
    EXPECT_EQ(FileText(t / "program/Settings.ini"), "/skins\r\n");
}
