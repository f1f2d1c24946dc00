// Saving in the window never writes where the user did not mean, and never overwrites a change
// made on disk without asking: names that are no valid text, backups whose usual name is too
// long, changes that keep the file's size and time.
#include "ShellFixture.h"

#include "editing/PathText.h"

namespace {

class SaveSafety : public Shell {
protected:
    void EditSomething()
    {
        Click("Etitle|Lmain_menu");
        TypeValue("x", "4");
        ASSERT_TRUE(window->Doc().Modified());
    }

    std::vector<std::string> Names(const std::string& folderPath) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folderPath))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SaveSafety, ANameThatIsNoValidTextIsSavedUnderItsOwnBytes)
{
    // Two Latin-1 names that read alike as text: only the bytes tell them apart.
    const std::string ui = folder / "skin/800_480/ui";
    const std::string mine = ui + "/caf\xe9_800_480.ui";
    const std::string other = ui + "/caf\xe8_800_480.ui";
    const std::string original = Bytes(mainFile);
    folder.Write("skin/800_480/ui/caf\xe9_800_480.ui", original);
    folder.Write("skin/800_480/ui/caf\xe8_800_480.ui", "another file");
    std::filesystem::remove(mainFile);
    ASSERT_TRUE(window->OpenTemplatePath(mine));
    EditSomething();

    // The user keeps the name the dialog shows.
    dialogs->saveFiles = { PathText(mine) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    dialogs->messages.clear();
    Press("Save");
    EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Save File: Saving complete"));
    EXPECT_NE(Bytes(mine), original);
    EXPECT_NE(Bytes(mine).find("x=4"), std::string::npos);
    EXPECT_EQ(Bytes(ui + "/caf\xe9_800_480.bak"), original);
    EXPECT_EQ(Bytes(other), "another file");
    EXPECT_EQ(Names(ui),
        (std::vector<std::string> { "caf\xe8_800_480.ui", "caf\xe9_800_480.bak",
            "caf\xe9_800_480.ui", "templates_800_480.ui" }));
    EXPECT_EQ(window->Values().CurrentTemplateFile, mine);
}

TEST_F(SaveSafety, AChangeOnDiskThatKeepsSizeAndTimeIsNoticed)
{
    const struct {
        const char* how;
        bool moveIn; // a copy with the old time moved over the file, else written in place
    } changes[] = {
        { "written in place, the old time set back", false },
        { "a copy moved in with the old time", true },
    };
    Open();
    EditSomething();
    const std::string original = Bytes(mainFile);
    const auto time = std::filesystem::last_write_time(mainFile);
    char flip = 'A';
    for (const auto& change : changes) {
        SCOPED_TRACE(change.how);
        std::string theirs = original;
        const std::size_t at = theirs.find("main_menu");
        ASSERT_NE(at, std::string::npos);
        theirs[at] = flip++; // same size, other content
        const std::string written = change.moveIn
            ? folder.Write("skin/800_480/ui/copy.tmp", theirs)
            : folder.Write("skin/800_480/ui/main_800_480.ui", theirs);
        std::filesystem::last_write_time(written, time);
        if (change.moveIn)
            std::filesystem::rename(written, mainFile);
        QApplication::processEvents();

        dialogs->saveFiles = { Q(mainFile) };
        dialogs->answers = { EditorDialogs::Answer::No };
        dialogs->messages.clear();
        Press("Save");
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages.first(),
            QStringLiteral("Save File: main_800_480.ui was changed on disk since it was opened. "
                           "Overwrite it?"));
        EXPECT_EQ(Bytes(mainFile), theirs);
    }
    // Once the user's own version is saved, the file on disk is known again.
    dialogs->saveFiles = { Q(mainFile), Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::Yes, EditorDialogs::Answer::Yes };
    Press("Save");
    EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Save File: Saving complete"));
    dialogs->messages.clear();
    Press("Save");
    EXPECT_EQ(dialogs->messages.first(),
        QStringLiteral("Save File: File already exists, do you want to overwrite?"));
}

TEST_F(SaveSafety, ABackupWhoseNameWouldBeTooLongIsShortenedAndSaid)
{
    // 253 bytes without a dot: the name with ".bak" would not fit the file system's 255.
    const std::string name(253, 'n');
    const std::string path = folder.Write("long/" + name, Bytes(mainFile));
    ASSERT_TRUE(window->OpenTemplatePath(path));
    dialogs->saveFiles = { PathText(path) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    dialogs->messages.clear();
    Press("Save");
    ASSERT_FALSE(dialogs->messages.isEmpty());
    const QString said = dialogs->messages.last();
    const QString start = QStringLiteral("Save File: Saving complete. The previous content is kept "
                                         "in ");
    ASSERT_TRUE(said.startsWith(start)) << said.toStdString();
    std::vector<std::string> names = Names(folder / "long");
    ASSERT_EQ(names.size(), 2u);
    const std::string backup = names[0] == name ? names[1] : names[0];
    EXPECT_EQ(backup.size(), 255u);
    EXPECT_EQ(backup.substr(0, 242), name.substr(0, 242));
    EXPECT_EQ(backup.substr(242, 1), "~");
    EXPECT_EQ(backup.substr(251), ".bak");
    EXPECT_TRUE(said.contains(PathText(backup))) << said.toStdString();
    EXPECT_EQ(Bytes(folder / ("long/" + backup)), Bytes(mainFile));
}

} // namespace
