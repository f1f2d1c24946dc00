// Unsaved changes survive a crash: the editor keeps them in a recovery file of its own while it
// runs, and the next start offers them back; a save or a clean end leaves no such file, and two
// editors never take each other's.
#include "ShellFixture.h"

#include "document/TemplateWriter.h"
#include "editing/PathText.h"
#include "render/FileStamp.h"
#include "shell/Recovery.h"
#include "shell/RecoveryFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Answer = EditorDialogs::RecoveryAnswer;

// How long a test waits for a file before it fails; the wait ends as soon as the file is there.
constexpr int kWaitMs = 30000;

class Recovered : public Shell {
protected:
    void SetUp() override
    {
        recoveryFolder = folder / "recovery";
        Recovery::SetFolder(recoveryFolder);
        Recovery::SetInterval(std::chrono::milliseconds(50));
        Shell::SetUp();
    }
    void TearDown() override
    {
        Recovery::SetFolder(std::string());
        Recovery::SetInterval(std::chrono::minutes(1));
    }

    // A new start of the editor in this process, as main does it.
    std::unique_ptr<frmEditor> Start()
    {
        auto started = std::make_unique<frmEditor>(dialogs);
        started->show();
        return started;
    }

    void Edit(const char* x)
    {
        Click("Etitle|Lmain_menu");
        TypeValue("x", x);
        ASSERT_TRUE(window->Doc().Modified());
    }

    std::vector<std::string> Files(const char* extension) const
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(recoveryFolder, ec))
            if (e.path().extension() == extension)
                found.push_back(e.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> RecoveryFiles() const { return Files(".recovery"); }

    static bool Read(const std::string& path, RecoveryRecord& record)
    {
        std::string bytes;
        return ReadFileBytes(path, bytes) && ReadRecovery(bytes, record);
    }

    // Waits until the window's own file holds its document as it is now.
    void WaitForOwnFile(frmEditor& editor)
    {
        const std::string expected = WriteTemplateText(editor.Document());
        const std::string path = editor.AutoRecovery().FilePath();
        ASSERT_FALSE(path.empty());
        RecoveryRecord record;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Read(path, record) && record.text == expected; }, kWaitMs))
            << path;
    }

    QString Question(const RecoveryRecord& record) const
    {
        return QStringLiteral("Ovrin8 Template Editor: Unsaved changes of ")
            + PathText(record.original) + QStringLiteral(" from ")
            + QLocale().toString(
                QDateTime::fromSecsSinceEpoch(record.savedAt), QLocale::ShortFormat)
            + QStringLiteral(" were recovered. Restore them?");
    }

    // Runs this test program as another editor that opens the example's main file, sets the
    // title's x to 4 and, once its recovery file is written, is killed.
    void RunEditorAndKillIt()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OVRIN8_RECOVERY_FOLDER"), Q(recoveryFolder));
        env.insert(QStringLiteral("OVRIN8_AUTOSAVE_MS"), QStringLiteral("50"));
        env.insert(QStringLiteral("OVRIN8_RECOVERY_CHILD_FILE"), Q(mainFile));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=RecoveryChild.DISABLED_EditsAndWaitsToBeKilled") });
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        QDeadlineTimer deadline(kWaitMs);
        while (!out.contains("recovery file written") && child.state() == QProcess::Running
            && !deadline.hasExpired()) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        const bool ready = out.contains("recovery file written");
        child.kill(); // SIGKILL: nothing of the editor runs after it
        child.waitForFinished();
        ASSERT_TRUE(ready) << out.constData() << child.readAllStandardError().constData();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    // What the child's document is: the example's main file with the title's x set to 4, as the
    // fixture's window shows it after the same edit. The edit is undone again.
    std::string EditedText()
    {
        Open();
        Edit("4");
        const std::string text = WriteTemplateText(window->Document());
        Press("Undo");
        EXPECT_FALSE(window->Doc().Modified());
        return text;
    }

    std::string recoveryFolder;
};

TEST_F(Recovered, TheFileFollowsTheChangesAndNamesTheFileAndItsStamp)
{
    const std::vector<std::string> besideBefore = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(GetFilePath(mainFile)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    const std::string original = Bytes(mainFile);
    Open();
    EXPECT_TRUE(RecoveryFiles().empty()); // nothing unsaved, nothing kept
    Edit("4");
    WaitForOwnFile(*window);
    RecoveryRecord record;
    ASSERT_TRUE(Read(window->AutoRecovery().FilePath(), record));
    EXPECT_EQ(record.original, mainFile);
    FileStamp stamp;
    ASSERT_TRUE(ProbeFile(mainFile, &stamp));
    EXPECT_TRUE(record.bStampKnown);
    EXPECT_EQ(record.stampSize, stamp.size);
    EXPECT_EQ(record.stampModified, stamp.modified);
    EXPECT_EQ(record.stampHash, ContentHash(original));
    EXPECT_NE(record.text.find("x=4"), std::string::npos);

    // A later change reaches the file after the interval.
    Edit("7");
    WaitForOwnFile(*window);
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string> { window->AutoRecovery().FilePath() });

    // The user's file and its folder are never written.
    EXPECT_EQ(Bytes(mainFile), original);
    std::vector<std::string> besideAfter;
    for (const auto& e : std::filesystem::directory_iterator(GetFilePath(mainFile)))
        besideAfter.push_back(e.path().filename().string());
    std::sort(besideAfter.begin(), besideAfter.end());
    EXPECT_EQ(besideAfter, besideBefore);

    // Undone to what the file holds: nothing left to recover.
    Press("Undo");
    Press("Undo");
    ASSERT_FALSE(window->Doc().Modified());
    EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(Recovered, SaveAndACleanExitLeaveNoRecoveryFile)
{
    const struct {
        const char* how;
        bool save;
    } ends[] = { { "closed without saving", false }, { "saved", true } };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        window = Start();
        Open();
        Edit("4");
        WaitForOwnFile(*window);
        if (end.save) {
            dialogs->saveFiles = { Q(mainFile) };
            dialogs->answers = { EditorDialogs::Answer::Yes };
            Press("Save");
            EXPECT_FALSE(window->Doc().Modified());
            EXPECT_TRUE(RecoveryFiles().empty());
            Edit("5"); // a change after the save is kept again
            WaitForOwnFile(*window);
            dialogs->answers = { EditorDialogs::Answer::No }; // closing: do not save
        } else {
            dialogs->answers = { EditorDialogs::Answer::No };
        }
        QCloseEvent close;
        QApplication::sendEvent(window.get(), &close);
        ASSERT_TRUE(close.isAccepted());
        // Neither the file nor the editor's lock stays.
        EXPECT_TRUE(std::filesystem::is_empty(recoveryFolder));
    }
}

TEST_F(Recovered, AFolderViewIsNotKept)
{
    window->OpenFolder(Q(folder / "skin/800_480/ui"));
    Click("Etitle|Lmain_menu");
    TypeValue("x", "4");
    ASSERT_TRUE(window->Doc().Modified());
    // What the timer does: a folder view cannot be saved, so there is nothing to restore it to.
    window->AutoRecovery().WriteNow();
    QApplication::processEvents();
    EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(Recovered, AfterTheEditorIsKilledItsChangesAreOfferedAndRestored)
{
    const std::string edited = EditedText();
    RunEditorAndKillIt();
    ASSERT_EQ(RecoveryFiles().size(), 1u);
    const std::string left = RecoveryFiles().front();
    RecoveryRecord record;
    ASSERT_TRUE(Read(left, record));
    EXPECT_EQ(record.text, edited);
    // Meanwhile another program changes the file.
    const std::string theirs = Bytes(mainFile) + "<LAYER theirs>\r\n";
    folder.Write("skin/800_480/ui/main_800_480.ui", theirs);

    // No keeps the file for a later start.
    window = Start();
    dialogs->restoreAnswers = { Answer::Keep };
    EXPECT_FALSE(window->OfferRecovery());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages.first(), Question(record));
    EXPECT_FALSE(window->Doc().Modified());
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string> { left });

    // Restore opens the changes as a modified document of the file.
    window = Start();
    dialogs->messages.clear();
    dialogs->restoreAnswers = { Answer::Restore };
    EXPECT_TRUE(window->OfferRecovery());
    EXPECT_EQ(dialogs->messages, QStringList { Question(record) });
    EXPECT_EQ(WriteTemplateText(window->Document()), edited);
    EXPECT_TRUE(window->Doc().Modified());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(window->Doc().UndoStack().canUndo());
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_TRUE(window->Button(QStringLiteral("Save"))->isEnabled());
    // The editor's own file takes the changes over from the killed one's.
    const std::string own = window->AutoRecovery().FilePath();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RecoveryFiles() == std::vector<std::string> { own }; }, kWaitMs));

    // The file changed since the changes began: Save asks as after any change on disk.
    dialogs->messages.clear();
    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::No };
    Press("Save");
    ASSERT_FALSE(dialogs->messages.isEmpty());
    EXPECT_EQ(dialogs->messages.first(),
        QStringLiteral("Save File: main_800_480.ui was changed on disk since it was opened. "
                       "Overwrite it?"));
    EXPECT_EQ(Bytes(mainFile), theirs);
    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    Press("Save");
    EXPECT_EQ(Bytes(mainFile), edited);
    EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(Recovered, DiscardRemovesTheKilledEditorsFile)
{
    RunEditorAndKillIt();
    ASSERT_EQ(RecoveryFiles().size(), 1u);
    window = Start();
    dialogs->restoreAnswers = { Answer::Discard };
    EXPECT_FALSE(window->OfferRecovery());
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_FALSE(window->Doc().Modified());
    EXPECT_TRUE(RecoveryFiles().empty());
    // Only the running editor's lock is left, and the next start has nothing to offer.
    EXPECT_EQ(Files(".lock").size(), 1u);
    window = Start();
    dialogs->messages.clear();
    EXPECT_FALSE(window->OfferRecovery());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(Recovered, AFileKeptForLaterGoesWithTheNextSaveOfItsFile)
{
    // Two editors end without cleaning up, one on the main file and one on another.
    const std::string other = folder.Write("skin/800_480/ui/other_800_480.ui", Bytes(mainFile));
    Open();
    Edit("4");
    WaitForOwnFile(*window);
    window = Start();
    ASSERT_TRUE(window->OpenTemplatePath(other));
    Edit("6");
    WaitForOwnFile(*window);
    window.reset(); // its end is no clean one: the file stays, as after a crash
    ASSERT_EQ(RecoveryFiles().size(), 2u);

    // Both are kept at the next start.
    window = Start();
    dialogs->messages.clear();
    dialogs->restoreAnswers = { Answer::Keep, Answer::Keep };
    EXPECT_FALSE(window->OfferRecovery());
    EXPECT_EQ(dialogs->messages.size(), 2);
    ASSERT_EQ(RecoveryFiles().size(), 2u);

    // Saving the main file drops what was kept of it, and only that.
    Open();
    Edit("5");
    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    Press("Save");
    ASSERT_EQ(RecoveryFiles().size(), 1u);
    RecoveryRecord record;
    ASSERT_TRUE(Read(RecoveryFiles().front(), record));
    EXPECT_EQ(record.original, other);
}

TEST_F(Recovered, TwoEditorsKeepSeparateFilesAndNeitherOffersTheOthers)
{
    Open();
    Edit("4");
    WaitForOwnFile(*window);
    std::unique_ptr<frmEditor> first = std::move(window);

    window = Start();
    dialogs->messages.clear();
    EXPECT_FALSE(window->OfferRecovery());
    EXPECT_TRUE(dialogs->messages.isEmpty())
        << dialogs->messages.join(QLatin1Char('\n')).toStdString();
    Open();
    Edit("9");
    WaitForOwnFile(*window);
    EXPECT_NE(window->AutoRecovery().FilePath(), first->AutoRecovery().FilePath());
    EXPECT_EQ(RecoveryFiles().size(), 2u);
    RecoveryRecord record;
    ASSERT_TRUE(Read(first->AutoRecovery().FilePath(), record));
    EXPECT_NE(record.text.find("x=4"), std::string::npos);
    ASSERT_TRUE(Read(window->AutoRecovery().FilePath(), record));
    EXPECT_NE(record.text.find("x=9"), std::string::npos);

    // Neither asks about the other's while it runs.
    EXPECT_FALSE(first->OfferRecovery());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // One ends cleanly; the other's file stays.
    const std::string kept = window->AutoRecovery().FilePath();
    dialogs->answers = { EditorDialogs::Answer::No };
    QCloseEvent close;
    QApplication::sendEvent(first.get(), &close);
    ASSERT_TRUE(close.isAccepted());
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string> { kept });
}

TEST(RecoveryFileBytes, ReadBackAsWrittenAndACutFileIsNone)
{
    RecoveryRecord record;
    // A path may hold any byte but NUL; the text is whatever the writer gave.
    record.original = std::string("/skins/caf\xe9\nnew line/main_800_480.ui");
    record.bStampKnown = true;
    record.stampSize = 1234;
    record.stampModified = -5;
    record.stampHash = 0xFFFFFFFFFFFFFFFFull;
    record.savedAt = 1700000000;
    record.text = "<LAYER main>\r\n\t<TEXT t text='a\rb'>\r\n</LAYER>\r\n";
    const std::string bytes = RecoveryHeader(record) + record.text;
    RecoveryRecord back;
    ASSERT_TRUE(ReadRecovery(bytes, back));
    EXPECT_EQ(back.original, record.original);
    EXPECT_EQ(back.bStampKnown, record.bStampKnown);
    EXPECT_EQ(back.stampSize, record.stampSize);
    EXPECT_EQ(back.stampModified, record.stampModified);
    EXPECT_EQ(back.stampHash, record.stampHash);
    EXPECT_EQ(back.savedAt, record.savedAt);
    EXPECT_EQ(back.text, record.text);

    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(ReadRecovery(std::string_view(bytes).substr(0, n), back)) << n;
    EXPECT_FALSE(ReadRecovery(bytes + "x", back));
    std::string otherVersion = bytes;
    otherVersion[16] = '2';
    EXPECT_FALSE(ReadRecovery(otherVersion, back));
    RecoveryRecord noFile = record;
    noFile.original.clear();
    EXPECT_FALSE(ReadRecovery(RecoveryHeader(noFile) + noFile.text, back));
}

// The editor that RunEditorAndKillIt starts: not run on its own.
class RecoveryChild : public Shell {
protected:
    void SetUp() override
    {
        Recovery::SetUpForProgram();
        Shell::SetUp();
    }
};

TEST_F(RecoveryChild, DISABLED_EditsAndWaitsToBeKilled)
{
    const QString file = qEnvironmentVariable("OVRIN8_RECOVERY_CHILD_FILE");
    ASSERT_FALSE(file.isEmpty());
    // Nothing of this process's own is left behind by the kill.
    std::filesystem::remove_all(folder.Path());
    dialogs->openFiles.push_back(file);
    Press("Open");
    Click("Etitle|Lmain_menu");
    TypeValue("x", "4");
    const std::string own = window->AutoRecovery().FilePath();
    ASSERT_FALSE(own.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(own); }, kWaitMs));
    std::printf("recovery file written\n");
    std::fflush(stdout);
    for (;;)
        QTest::qWait(1000);
}

} // namespace
