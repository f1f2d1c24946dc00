// What the window says about the open file and its reference files on disk: the bar above the
// preview follows them when they change, go and come back, or can no longer be read; a reference
// file that is no file to read is said at Open, as the command-line tool says it.
#include "ShellFixture.h"

#include <QPlainTextEdit>
#include <QProcess>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

class ReloadBar : public Shell {
protected:
    void SetUp() override
    {
        Shell::SetUp();
        templatesFile = folder / "skin/800_480/ui/templates_800_480.ui";
        schemeFile = folder / "skin/800_480/main_scheme.ui";
        Open();
    }

    // A change the user makes in the editor, so that a reload would lose something.
    void EditSomething()
    {
        Click("Etitle|Lmain_menu");
        TypeValue("x", "4");
        ASSERT_TRUE(window->Doc().Modified());
    }

    bool BarSays(const QString& text) const
    {
        return window->fraReload->isVisible() && window->lblReload->text() == text;
    }

    bool Reloaded(const char* node) const { return Find(node) != nullptr; }
    // Templates of reference files are not shown in the tree.
    bool HasTemplate(const std::string& name) const
    {
        return window->Document().Templates().ItemExist(name) != nullptr;
    }

    std::string templatesFile;
    std::string schemeFile;
};

TEST_F(ReloadBar, AFileRemovedAndCreatedAgainIsFollowed)
{
    const std::string text = Bytes(mainFile);
    std::filesystem::remove(mainFile);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return BarSays(QStringLiteral("main_800_480.ui was removed from disk.")); }, 5000));
    EXPECT_FALSE(window->cmdReload->isVisible());

    // Nothing is unsaved: the new file is read at once, and the bar goes.
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer back_again>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reloaded("Lback_again"); }, 5000));
    EXPECT_FALSE(window->fraReload->isVisible());

    // With changes, the bar offers to reload the file that came back.
    EditSomething();
    std::filesystem::remove(mainFile);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return BarSays(QStringLiteral("main_800_480.ui was removed from disk.")); }, 5000));
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer third_time>\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return BarSays(QStringLiteral("main_800_480.ui was changed on disk.")); }, 5000));
    ASSERT_TRUE(window->cmdReload->isVisible());
    QTest::mouseClick(window->cmdReload, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Reloaded("Lthird_time"));
    EXPECT_FALSE(window->Doc().Modified());
}

TEST_F(ReloadBar, ReferenceFilesAreFollowedAsTheFileIs)
{
    // Each reference file: changed with nothing unsaved it is read again; with changes, the bar
    // names it and Reload reads it.
    const struct {
        std::string* file;
        const char* name;
    } references[] = {
        { &templatesFile, "templates_800_480.ui" },
        { &schemeFile, "main_scheme.ui" },
    };
    int round = 0;
    for (const auto& r : references) {
        SCOPED_TRACE(r.name);
        const std::string original = Bytes(*r.file);
        const std::string quiet = "quiet_" + std::to_string(round);
        folder.Write(std::filesystem::relative(*r.file, folder.Path()).string(),
            original + "<template quiet_" + std::to_string(round) + " x=1>\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return HasTemplate(quiet); }, 5000));
        EXPECT_FALSE(window->fraReload->isVisible());

        EditSomething();
        const std::string asked = "asked_" + std::to_string(round);
        folder.Write(std::filesystem::relative(*r.file, folder.Path()).string(),
            original + "<template asked_" + std::to_string(round) + " x=1>\r\n");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return BarSays(QLatin1String(r.name) + QStringLiteral(" was changed on disk."));
            },
            5000));
        EXPECT_FALSE(HasTemplate(asked));
        QTest::mouseClick(window->cmdReload, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(HasTemplate(asked));
        EXPECT_FALSE(window->fraReload->isVisible());
        ++round;
    }
}

TEST_F(ReloadBar, ReferenceFilesReplacedByRenamingAreFollowed)
{
    // Many programs write a new file and rename it over the old one.
    const std::string replacement = folder.Write(
        "skin/800_480/new_scheme.tmp", Bytes(schemeFile) + "<template renamed_in x=1>\r\n");
    std::filesystem::rename(replacement, schemeFile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasTemplate("renamed_in"); }, 5000));
    // And the file is still followed after that.
    folder.Write("skin/800_480/main_scheme.ui", Bytes(schemeFile) + "<template later x=1>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasTemplate("later"); }, 5000));
}

TEST_F(ReloadBar, AReferenceFileThatComesBackOrComesNewIsRead)
{
    const std::string original = Bytes(templatesFile);
    std::filesystem::remove(templatesFile);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return BarSays(QStringLiteral("templates_800_480.ui was removed from disk.")); },
        5000));
    folder.Write("skin/800_480/ui/templates_800_480.ui", original + "<template back x=1>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasTemplate("back"); }, 5000));
    EXPECT_FALSE(window->fraReload->isVisible());

    // A reference file that was not there at Open is read as Open would read it now.
    folder.Write("skin/800_480/ui/templates_new.ui", "<template brand_new x=1>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasTemplate("brand_new"); }, 5000));
    EXPECT_TRUE(window->Document().Templates().Item("brand_new")->bExternal);
}

#ifndef _WIN32
// While it lives, files are read with the rights of an ordinary user: an administrator may read
// every file.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (::geteuid() == 0)
            mDropped = ::seteuid(65534) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (mDropped)
            (void)!::seteuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool mDropped = false;
};

TEST_F(ReloadBar, AFileThatCannotBeReadSaysWhy)
{
    const std::string text = Bytes(mainFile);
    ASSERT_EQ(::chmod(mainFile.c_str(), 0), 0);
    {
        AsOrdinaryUser ordinary;
        if (::geteuid() == 0)
            GTEST_SKIP() << "an administrator who cannot act as an ordinary user reads any file";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return BarSays(
                    QStringLiteral("main_800_480.ui cannot be read: Permission denied."));
            },
            5000));
        EXPECT_FALSE(window->cmdReload->isVisible());
    }
    // Readable again, and changed meanwhile: read again, and the bar goes.
    ASSERT_EQ(::chmod(mainFile.c_str(), 0644), 0);
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer readable>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reloaded("Lreadable"); }, 5000));
    EXPECT_FALSE(window->fraReload->isVisible());
}

TEST_F(ReloadBar, AReferenceFileThatIsNoRegularFileIsSaidNotPassedOver)
{
    const std::string pipe = folder / "skin/800_480/ui/templates_pipe.ui";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const QString said = Q(pipe) + QStringLiteral(" is not a regular file");

    Open();
    EXPECT_TRUE(window->txtInfo->toPlainText().contains(said))
        << window->txtInfo->toPlainText().toStdString();
    EXPECT_NE(Find("Lmain_menu"), nullptr); // the rest is read

    // The command-line tool's "Open" says the same, and reads the rest; check counts it as a
    // problem.
    const struct {
        QStringList arguments;
        int exitCode;
    } commands[] = {
        { { QStringLiteral("dump"), QStringLiteral("--open"), Q(mainFile) }, 0 },
        { { QStringLiteral("format"), QStringLiteral("--open"), Q(mainFile) }, 0 },
        { { QStringLiteral("check"), Q(mainFile) }, 1 },
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess cli;
        cli.start(QStringLiteral(OVRIN8_CLI), command.arguments);
        ASSERT_TRUE(cli.waitForFinished(20000));
        const QString errors = QString::fromUtf8(cli.readAllStandardError());
        EXPECT_EQ(errors.count(said), 1) << errors.toStdString();
        EXPECT_EQ(cli.exitCode(), command.exitCode) << errors.toStdString();
        EXPECT_TRUE(cli.readAllStandardOutput().contains("main_menu"));
    }
}
#endif

} // namespace
