// Settings.ini: one line in the program's folder, or in the per-user folder when the program's
// folder cannot be written.
#include "paths/Settings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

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

TEST_F(SettingsFile, ProgramFolderWinsOverThePerUserFolder)
{
    t.Write("user/ovrin8/Settings.ini", "/from/user\r\n");
    LoadSettings(values);
    EXPECT_EQ(values.DefaultSkinDirectory, "/from/user");
    t.Write("program/Settings.ini", "/from/program\r\n");
    LoadSettings(values);
    EXPECT_EQ(values.DefaultSkinDirectory, "/from/program");
}
