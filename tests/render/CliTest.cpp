// ovrin8-cli find, convert, render and check on the example skin and on odd input.
#include "CliRun.h"
#include "RenderFixture.h"

#include <QDirIterator>

namespace {

#ifdef OVRIN8_CLI

using fixture::Cli;
using fixture::CliRun;
using fixture::Q;

// Runs the command-line tool as a child process and checks its exit code, what it prints on both
// streams and the pictures it writes. Examples gives paths in the example folder, Cli runs one
// command with a time limit, and Count counts messages in the captured text. Pictures go to a
// temporary folder, and where their size matters they are read back with QImage. The tests are
// built only where OVRIN8_CLI is defined.
QString Examples(const char* relative)
{
    return QStringLiteral(OVRIN8_EXAMPLES "/") + QLatin1String(relative);
}

// The search moves on by one character, so overlapping matches count too: aa is found twice in
// aaa.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Cli, RenderEveryLayerAndStateOfTheExampleSkin)
{
    fixture::Folder out;
    const QString file = Examples("skin/800_480/ui/main_800_480.ui");
    // Node paths run from the innermost part outwards, so Elogo|Lmain_menu is the element logo in
    // the layer main_menu.
    for (const char* node : { "Lbackdrop", "Lstatus", "Lmain_menu", "Ldestinations", "Smain",
             "Sdestination_list", "Elogo|Lmain_menu", "Tbtn_menu", "Px|Erecent|Ldestinations" }) {
        SCOPED_TRACE(node);
        const QString png = QString::fromStdString(out.Path("p.png"));
        const CliRun r = Cli({ QStringLiteral("render"), file, QStringLiteral("--node"),
            QLatin1String(node), QStringLiteral("--skin-dir"), Examples("skin"),
            QStringLiteral("--rects"), QStringLiteral("-o"), png });
        // The loop reuses one file name, so a failed run must end the test here; otherwise the
        // picture of the round before would be measured.
        ASSERT_EQ(r.code, 0) << r.err;
        const QImage image(png);
        EXPECT_EQ(image.size(), QSize(800, 480));
        // Smain and Lmain_menu draw the logo once, giving 5 messages, and Elogo|Lmain_menu draws
        // it twice, giving 10. Lbackdrop has none.
        const bool withLogo = std::string(node).find("main") != std::string::npos;
        // The deliberately missing logo: five places tried, per draw of it.
        const std::size_t draws = std::string(node) == "Elogo|Lmain_menu" ? 2 : withLogo ? 1 : 0;
        EXPECT_EQ(Count(r.err, "Unable to locate logo_missing.bmp in "), 5 * draws) << r.err;
        // Counting the bare message as well shows that no other picture is missing.
        EXPECT_EQ(Count(r.err, "Unable to locate"), 5 * draws) << r.err;
        if (std::string(node) == "Lmain_menu") {
            EXPECT_NE(r.out.find(
                          "{\"layer\": \"main_menu\", \"key\": \"logo\", \"X\": 690, \"y\": 50, "
                          "\"Width\": 100, \"Height\": 50, \"XProperty\": 690, \"YProperty\": 50}"),
                std::string::npos)
                << r.out;
        }
    }
}

TEST(Cli, RenderSizesAndUsage)
{
    fixture::Folder out;
    const QString png = QString::fromStdString(out.Path("p.ppm"));
    CliRun r = Cli({ QStringLiteral("render"), Examples("hello.ui"), QStringLiteral("--node"),
        QStringLiteral("Lhello"), QStringLiteral("--size"), QStringLiteral("320x200"),
        QStringLiteral("-o"), png });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(QImage(png).size(), QSize(320, 200));
    // Without --node the command line is incomplete, which ends with 2; a file that cannot be read
    // ends with 1 below.
    r = Cli({ QStringLiteral("render"), Examples("hello.ui"), QStringLiteral("-o"), png });
    EXPECT_EQ(r.code, 2);
    r = Cli({ QStringLiteral("render"), QStringLiteral("/nonexistent.ui"), QStringLiteral("--node"),
        QStringLiteral("L"), QStringLiteral("-o"), png });
    EXPECT_EQ(r.code, 1);
}

TEST(Cli, ConvertEveryPictureOfTheSkinAndRefuseWhatIsNone)
{
    fixture::Folder out;
    const QString png = QString::fromStdString(out.Path("c.png"));
    QDirIterator it(Examples("skin"),
        { QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.spr") }, QDir::Files,
        QDirIterator::Subdirectories);
    int pictures = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const CliRun r = Cli({ QStringLiteral("convert"), path, QStringLiteral("-o"), png });
        EXPECT_EQ(r.code, 0) << path.toStdString() << r.err;
        const QImage image(png);
        // convert prints width x height and a line feed, here compared with the file it wrote.
        EXPECT_EQ(
            r.out, std::to_string(image.width()) + "x" + std::to_string(image.height()) + "\n");
        EXPECT_NE(image.size(), QSize(100, 50)) << path.toStdString(); // not the placeholder
        ++pictures;
    }
    // Guards against a wrong folder, where the loop would check nothing and still pass.
    EXPECT_GE(pictures, 20);
    // These eight bytes are the PNG signature. The content decides and not the name, so the .bmp
    // ending does not help.
    out.Write("renamed.bmp", std::string("\x89PNG\r\n\x1a\n", 8));
    CliRun r = Cli({ QStringLiteral("convert"), QString::fromStdString(out.Path("renamed.bmp")),
        QStringLiteral("-o"), png });
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("neither"), std::string::npos);
    // A .jpg that cannot be decoded is no error: the 100 x 50 placeholder is written with exit
    // code 0.
    out.Write("bad.jpg", "no jpeg");
    r = Cli({ QStringLiteral("convert"), QString::fromStdString(out.Path("bad.jpg")),
        QStringLiteral("-o"), png });
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "100x50\n");
}

TEST(Cli, ConvertSurvivesTheBitmapSuite)
{
    const QString suite = QStringLiteral(OVRIN8_SHARED_TESTDATA "/bmpsuite");
    if (!QDir(suite).exists())
        GTEST_SKIP() << "no bitmap suite beside the checkout";
    fixture::Folder out;
    const QString png = QString::fromStdString(out.Path("c.png"));
    QDirIterator it(suite, { QStringLiteral("*.bmp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const CliRun r = Cli({ QStringLiteral("convert"), path, QStringLiteral("-o"), png });
        EXPECT_FALSE(r.crashed) << path.toStdString();
        // Cli gives -1 when the time limit has passed or the tool did not start, so this rejects
        // those too.
        EXPECT_TRUE(r.code == 0 || r.code == 1) << path.toStdString() << r.err;
    }
}

TEST(Cli, FindAndCheck)
{
    const QString file = Examples("skin/800_480/ui/main_800_480.ui");
    CliRun r = Cli({ QStringLiteral("find"), QStringLiteral("$arrow.bmp"),
        QStringLiteral("--template"), file });
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("common/arrow.bmp"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    // With the skin folder and format given, the search also reaches the pictures kept per format.
    r = Cli({ QStringLiteral("find"), QStringLiteral("battery.bmp"), QStringLiteral("--template"),
        file, QStringLiteral("--skin-dir"), Examples("skin"), QStringLiteral("--skin-format"),
        QStringLiteral("800_480") });
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("common/vga/800_480/battery.bmp"), std::string::npos) << r.out;
    r = Cli(
        { QStringLiteral("find"), QStringLiteral("nope.bmp"), QStringLiteral("--template"), file });
    EXPECT_EQ(r.code, 1);
    // Two places are tried without --skin-dir, against five in the render test that gives it.
    EXPECT_EQ(Count(r.err, "Unable to locate nope.bmp in "), 2u);

    r = Cli({ QStringLiteral("check"), file, QStringLiteral("--skin-dir"), Examples("skin") });
    EXPECT_EQ(r.code, 1);
    // Comparing the whole output shows that this is the only finding. One finding is enough for
    // exit code 1.
    EXPECT_EQ(
        r.out, file.toStdString() + "\tElogo|Lmain_menu\tbmp\tlogo_missing.bmp\tmissing-picture\n");
    r = Cli({ QStringLiteral("check"), Examples("skin/common/ui") });
    EXPECT_EQ(r.code, 1); // the common folder has no background of its own
    EXPECT_EQ(Count(r.out, "\tbackground\t"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, "\n"), 1u) << r.out;
}

#if defined(__GLIBC__) && !defined(_WIN32)
// The document commands start without the toolkit's libraries, which take longer to load than a
// small file takes to read; the picture commands load them.
TEST(Cli, OnlyThePictureCommandsLoadTheToolkit)
{
    fixture::Folder out;
    // Set in the child only, LD_DEBUG makes the glibc loader list the libraries it loads on
    // stderr, where r.err picks them up.
    const auto listLibraries = [] { ::setenv("LD_DEBUG", "libs", 1); };
    const QString hello = Examples("hello.ui");
    CliRun r = Cli({ QStringLiteral("dump"), hello }, 60000, listLibraries);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("libstdc++"), std::string::npos) << r.err; // the listing is there
    EXPECT_EQ(r.err.find("libQt6"), std::string::npos) << r.err;
    r = Cli({ QStringLiteral("format"), hello, QStringLiteral("-o"), Q(out.Path("f.ui")) }, 60000,
        listLibraries);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.find("libQt6"), std::string::npos) << r.err;
    r = Cli({ QStringLiteral("render"), hello, QStringLiteral("--node"), QStringLiteral("Lhello"),
                QStringLiteral("-o"), Q(out.Path("h.png")) },
        60000, listLibraries);
    EXPECT_EQ(r.code, 0);
    // Finding the library here shows that the searches above could have seen it.
    EXPECT_NE(r.err.find("libQt6Gui"), std::string::npos);
}
#endif

#endif

} // namespace
