// Review and CI runs of ovrin8-cli: render --all against single renders, compare of a changed
// copy of the example skin, the index pages, the progress line on a terminal, check of a skin's
// root folder, and the names and picture files the two commands write.
#include "CliRun.h"
#include "RenderFixture.h"

#include "cli/RenderIndexPages.h"
#include "cli/RenderPictureFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>

#ifndef _WIN32
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using fixture::Cli;
using fixture::CliRun;
using fixture::Q;

namespace {

namespace fs = std::filesystem;

TEST(OutputNames, SafeFileNamesKeepEveryKeyApart)
{
    struct Row {
        std::string key;
        std::string name;
    };
    // The percent sign is escaped like the brackets. Otherwise the second and third keys would
    // both become Lmain%5B0%5D and share one file. Bytes above ASCII are escaped one by one, and
    // the dot too, so that a key cannot bring an extension of its own.
    const Row rows[] = {
        { "Lmain_menu", "Lmain_menu" },
        { "Lmain[0]", "Lmain%5B0%5D" },
        { "Lmain%5B0%5D", "Lmain%255B0%255D" },
        { "La b/c\\d:e.f", "La%20b%2Fc%5Cd%3Ae%2Ef" },
        { "L\xE9t\xE9", "L%E9t%E9" },
        { "", "" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(cli::SafeFileName(row.key), row.name) << row.key;
    // Long keys are cut, and keys that differ only after the cut still get names of their own.
    const std::string longKey = "L" + std::string(400, '\xE9');
    // The two keys differ only in their last character, far behind the cut, since each of the 400
    // bytes takes three characters once escaped.
    const std::string a = cli::SafeFileName(longKey + "a");
    const std::string b = cli::SafeFileName(longKey + "b");
    EXPECT_LE(a.size(), cli::kSafeNameLimit);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("%E9%E9"), 1u);
    // The cut falls between escapes, never inside one, and is followed by a tilde and 16 hex
    // digits that tell the long keys apart.
    EXPECT_EQ(std::regex_match(a, std::regex("L(%E9)+~[0-9A-F]{16}")), true) << a;

    EXPECT_EQ(cli::HtmlText("a<b>&\"c\"\r\n"), "a&lt;b&gt;&amp;&quot;c&quot;\n");
    EXPECT_EQ(cli::HtmlText("caf\xC3\xA9"), "caf\xC3\xA9"); // UTF-8 stays
    EXPECT_EQ(cli::HtmlText("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC"); // else Windows-1252
    // The percent signs of a file name are escaped again, so that a browser decoding the link once
    // arrives at the name on disk. The slash stays a separator.
    EXPECT_EQ(cli::UrlPath("main_800_480/Lmain%5B0%5D.png"), "main_800_480/Lmain%255B0%255D.png");
}

TEST(OutputPictures, PngAndPpmFilesReadBackAsTheirPixels)
{
    // One pixel, a few pixels and an odd width: a mistake in the length of a row would shift the
    // rows that follow.
    for (const QSize size : { QSize(1, 1), QSize(3, 2), QSize(801, 37) }) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        // Magenta is left out when skins are drawn, but in a written picture it has to come back
        // as an ordinary opaque colour.
        image.setPixel(0, 0, qRgb(255, 0, 255));
        for (const char* format : { "PNG", "PPM" }) {
            SCOPED_TRACE(format);
            const std::string bytes
                = std::string(format) == "PNG" ? cli::PngBytes(image) : cli::PpmBytes(image);
            QImage back;
            ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                static_cast<int>(bytes.size()), format));
            EXPECT_FALSE(back.hasAlphaChannel());
            // The reader chooses its own pixel format, so the image is brought back to the one it
            // was made in before comparing.
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
        }
    }
}

// Pictures of few colours are written with a palette of as few bits an index as they need,
// others as red, green and blue; either reads back as the same pixels.
TEST(OutputPictures, PaletteAndColourPicturesReadBackAsTheirPixels)
{
    // Each row names the smallest form its picture should take. The header fields are char because
    // they are compared with single bytes of the file.
    struct Row {
        const char* what;
        int colours; // distinct colours, each in runs of this many pixels
        int run;
        int width;
        int height;
        char colourType; // of the PNG header: 3 palette, 2 red, green and blue
        char depth; // bits a sample
    };
    // The counts sit on the limits of 1, 2, 4 and 8 bits an index: 2, 4, 16 and 256 colours still
    // fit, while 17 needs the next depth and 257 leaves the palette. The odd widths end a row in
    // the middle of a byte.
    const Row rows[] = {
        { "one colour", 1, 1, 800, 480, 3, 1 },
        { "two colours", 2, 3, 803, 9, 3, 1 },
        { "four colours", 4, 1, 805, 9, 3, 2 },
        { "a screen of flat parts", 16, 40, 801, 480, 3, 4 },
        { "one colour more than half a byte holds", 17, 1, 99, 9, 3, 8 },
        { "the most a palette holds", 256, 1, 64, 24, 3, 8 },
        { "one colour more", 257, 1, 64, 24, 2, 8 },
        { "a photograph", 1 << 24, 1, 640, 360, 2, 8 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QImage image(row.width, row.height, QImage::Format_RGB32);
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x) {
                // Every three rows alike, as screens have them.
                const int n = (((y / 3) * row.width + x) / row.run) % row.colours;
                // Spreads n over the channels so that different numbers give different colours:
                // 255 becomes (255, 0, 255) and 256 becomes (0, 1, 0), the one that is too many
                // for a palette.
                image.setPixel(x, y, qRgb(n & 0xFF, (n >> 8) & 0xFF, ((n >> 16) * 7 + n) & 0xFF));
            }
        const std::string bytes = cli::PngBytes(image);
        // In a PNG the signature takes 8 bytes, the length and type of the first chunk 8, and
        // width and height 4 each. That puts the depth at byte 24 and the colour type at byte 25.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], row.depth);
        EXPECT_EQ(bytes[25], row.colourType);
        QImage back;
        ASSERT_TRUE(back.loadFromData(
            reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
        EXPECT_FALSE(back.hasAlphaChannel());
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
    }
}

#ifdef OVRIN8_CLI

// Paths are given relative to the folder and with forward slashes, so they can be compared with
// the names in the tool's output on any platform. The index page is left out by its extension.
std::set<std::string> PicturesBelow(const std::string& folder)
{
    std::set<std::string> pictures;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() != ".html")
            pictures.insert(fs::relative(e.path(), folder).generic_string());
    return pictures;
}

// The page must be well-formed, and every picture below its folder linked from it.
void ExpectIndexNames(const std::string& page, const std::set<std::string>& pictures)
{
    QFile file(Q(page));
    // An ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
    const QByteArray text = file.readAll();
    QXmlStreamReader xml(text);
    std::set<std::string> linked;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            for (const char* attribute : { "src", "href" }) {
                const QString value = xml.attributes().value(QLatin1String(attribute)).toString();
                // Links starting with # lead to places on the page itself and name no file. The
                // others are decoded once, as a browser would do, before they are compared with
                // names on disk.
                if (!value.isEmpty() && !value.startsWith(QLatin1Char('#')))
                    linked.insert(QUrl::fromPercentEncoding(value.toUtf8()).toStdString());
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    EXPECT_TRUE(text.startsWith("<!DOCTYPE html>"));
    // Checks one direction only: links beyond the given set are allowed. With an empty set just
    // the form of the page is tested.
    for (const std::string& p : pictures)
        EXPECT_EQ(linked.count(p), 1u) << p << " is not on " << page;
}

// Gives each test its own copy of the example skin in a temporary folder, so a test can edit the
// main template without touching the examples or another test. The edits of one test add up,
// because Edit reads the file as it is now.
struct ExampleCopy : ::testing::Test {
    fixture::Folder folder;
    std::string skin;
    std::string ui;

    void SetUp() override
    {
        skin = folder.Path("skin");
        fs::copy(OVRIN8_EXAMPLES "/skin", skin, fs::copy_options::recursive);
        ui = skin + "/800_480/ui/main_800_480.ui";
    }
    // Replaces the first text in the main file.
    void Edit(const std::string& from, const std::string& to)
    {
        std::string text = FileText(ui);
        const std::size_t at = text.find(from);
        // Stops here when the text is gone from the example, since rendering an unchanged file
        // would make the later checks misleading.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        folder.Write("skin/800_480/ui/main_800_480.ui", text);
    }
    // Returns an empty text when the file cannot be opened, so a missing page fails the checks
    // that look for something in it.
    static std::string FileText(const std::string& path)
    {
        QFile f(Q(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    // The target may be one template or a folder of them. Further options go at the end, and
    // pictures are looked up in the copied skin, not in the examples.
    CliRun RenderAll(const std::string& out, const std::string& target, QStringList more = {})
    {
        return Cli(QStringList { QStringLiteral("render"), Q(target), QStringLiteral("--all"),
                       QStringLiteral("-o"), Q(out), QStringLiteral("--skin-dir"), Q(skin) }
            + more);
    }
};

TEST_F(ExampleCopy, RenderAllDrawsWhatEachNodeClickDrawsAndIndexesIt)
{
    const std::string out = folder.Path("all");
    const CliRun all = RenderAll(out, skin + "/800_480/ui");
    ASSERT_EQ(all.code, 0) << all.err;
    const std::set<std::string> pictures = PicturesBelow(out);
    // Four layers and two states, L and S before their keys. The template file in the same folder
    // adds no pictures.
    const std::set<std::string> expected = { "main_800_480/Lbackdrop.png",
        "main_800_480/Lstatus.png", "main_800_480/Lmain_menu.png", "main_800_480/Ldestinations.png",
        "main_800_480/Smain.png", "main_800_480/Sdestination_list.png" };
    EXPECT_EQ(pictures, expected);
    for (const std::string& p : pictures) {
        SCOPED_TRACE(p);
        // The file name without its extension serves as the node name. That works because none of
        // these keys holds a character that has to be escaped.
        const std::string node = fs::path(p).stem().string();
        const std::string single = folder.Path("single.png");
        const CliRun r = Cli({ QStringLiteral("render"), Q(ui), QStringLiteral("--node"), Q(node),
            QStringLiteral("--skin-dir"), Q(skin), QStringLiteral("-o"), Q(single) });
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(QImage(Q(out + "/" + p)), QImage(Q(single)));
        // Its report, once, under its file and node.
        if (!r.err.empty()) {
            // The run over all nodes must give the report of the single run word for word, under a
            // heading with file and node.
            EXPECT_NE(all.err.find("main_800_480.ui " + node + ":\n" + r.err), std::string::npos)
                << all.err;
        }
    }
    ExpectIndexNames(out + "/index.html", pictures);
    const std::string page = FileText(out + "/index.html");
    // Problems met while drawing are shown on the page as well as on stderr.
    EXPECT_NE(page.find("Unable to locate logo_missing.bmp in "), std::string::npos);
    EXPECT_NE(page.find("templates_800_480.ui"), std::string::npos);

    // PPM pictures, and no reports with --quiet.
    const CliRun quiet = RenderAll(folder.Path("ppm"), ui,
        { QStringLiteral("--format"), QStringLiteral("ppm"), QStringLiteral("--quiet") });
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");
    // The same node in both formats must hold the same pixels, so the PNG already checked serves
    // as the reference.
    EXPECT_EQ(QImage(Q(folder.Path("ppm/main_800_480/Smain.ppm"))),
        QImage(Q(out + "/main_800_480/Smain.png")));
}

TEST_F(ExampleCopy, CompareFindsAMovedElementAndARemovedLayer)
{
    const std::string a = folder.Path("a");
    ASSERT_EQ(RenderAll(a, ui).code, 0);
    // A folder compared with itself gives exit code 0, no output and a page without pictures. In
    // the runs below, 1 means that differences were found and 2 that the comparison could not be
    // done.
    CliRun same = Cli(
        { QStringLiteral("compare"), Q(a), Q(a), QStringLiteral("-o"), Q(folder.Path("same")) });
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "");
    ExpectIndexNames(folder.Path("same/index.html"), {});

    // The search field (520 x 52 at 40, 92) moves 30 pixels right: the layer and the state that
    // uses it differ where the field was and is.
    Edit("<inputtext search x=40 ", "<inputtext search x=70 ");
    const std::string b = folder.Path("b");
    ASSERT_EQ(RenderAll(b, ui).code, 0);
    CliRun r = Cli(
        { QStringLiteral("compare"), Q(a), Q(b), QStringLiteral("-o"), Q(folder.Path("diff")) });
    EXPECT_EQ(r.code, 1) << r.err;
    // The box covers the field before and after the move: it starts at the old left edge, 40, and
    // is 520 + 30 = 550 wide. Top and height stay as they were. The pixel count is left open.
    const std::regex lines("main_800_480/Ldestinations.png: [0-9]+ pixels differ, bounding box "
                           "40,92,550,52\n"
                           "main_800_480/Sdestination_list.png: [0-9]+ pixels differ, bounding "
                           "box 40,92,550,52\n");
    EXPECT_TRUE(std::regex_match(r.out, lines)) << r.out;
    // The difference picture uses the coordinates of the originals. The field covered columns 40
    // to 559 before and covers 70 to 589 now, so 39 and 590 lie just outside and must not be
    // marked.
    const QImage difference(Q(folder.Path("diff/main_800_480/Ldestinations.png")));
    EXPECT_EQ(difference.pixel(40, 110), qRgb(255, 0, 0)); // the left edge before
    EXPECT_EQ(difference.pixel(589, 110), qRgb(255, 0, 0)); // the right edge after
    EXPECT_NE(difference.pixel(39, 110), qRgb(255, 0, 0));
    EXPECT_NE(difference.pixel(590, 110), qRgb(255, 0, 0));
    // The page shows each difference beside the pictures it came from, linked with paths relative
    // to the output folder.
    ExpectIndexNames(folder.Path("diff/index.html"),
        { "main_800_480/Ldestinations.png", "main_800_480/Sdestination_list.png",
            "../a/main_800_480/Ldestinations.png", "../b/main_800_480/Ldestinations.png",
            "../a/main_800_480/Sdestination_list.png", "../b/main_800_480/Sdestination_list.png" });

    // A removed layer: its picture is removed, the state that used it differs.
    const std::string withoutLayer = FileText(ui);
    const std::size_t from = withoutLayer.find("<layer destinations>");
    // The search for the end tag starts at the layer found, so it takes that layer's own. The line
    // break goes with it, and no empty line is left behind.
    const std::size_t to = withoutLayer.find("</layer>", from) + std::string("</layer>\n").size();
    folder.Write(
        "skin/800_480/ui/main_800_480.ui", withoutLayer.substr(0, from) + withoutLayer.substr(to));
    const std::string c = folder.Path("c");
    ASSERT_EQ(RenderAll(c, ui).code, 0);
    r = Cli({ QStringLiteral("compare"), Q(b), Q(c), QStringLiteral("-o"), Q(folder.Path("diff2")),
        QStringLiteral("--tolerance"), QStringLiteral("3") });
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("main_800_480/Ldestinations.png: removed\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("added"), std::string::npos) << r.out;
    // The same two folders the other way round: what was removed is now added.
    r = Cli(
        { QStringLiteral("compare"), Q(c), Q(b), QStringLiteral("-o"), Q(folder.Path("diff3")) });
    EXPECT_NE(r.out.find("main_800_480/Ldestinations.png: added\n"), std::string::npos) << r.out;

    r = Cli({ QStringLiteral("compare"), Q(a), Q(folder.Path("nothing")), QStringLiteral("-o"),
        Q(folder.Path("diff4")) });
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(folder.Path("nothing") + " is not a folder"), std::string::npos);
}

TEST(Review, ToleranceIgnoresSmallChannelDifferences)
{
    fixture::Folder folder;
    for (const char* side : { "a", "b" }) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(qRgb(100, 100, 100));
        if (std::string(side) == "b") {
            // Each changed pixel is off in one channel only, so the rows below show that the
            // largest channel difference decides.
            image.setPixel(1, 1, qRgb(104, 100, 100)); // 4 off
            image.setPixel(3, 2, qRgb(100, 90, 100)); // 10 off
        }
        // Saving an image does not create missing folders, so the folder has to be there first.
        fs::create_directories(folder.Path(side));
        image.save(Q(folder.Path(std::string(side) + "/p.png")));
    }
    struct Row {
        const char* tolerance;
        std::string out;
    };
    // A difference equal to the tolerance is still ignored. At 0 both pixels count, and the box
    // from 1,1 to 3,2 is 3 wide and 2 high; at 4 only the one at 3,2 is left; at 10 none is, and
    // the exit code drops to 0.
    const Row rows[] = {
        { "0", "p.png: 2 pixels differ, bounding box 1,1,3,2\n" },
        { "4", "p.png: 1 pixels differ, bounding box 3,2,1,1\n" },
        { "10", "" },
    };
    for (const Row& row : rows) {
        const CliRun r = Cli({ QStringLiteral("compare"), Q(folder.Path("a")), Q(folder.Path("b")),
            QStringLiteral("-o"), Q(folder.Path("d")), QStringLiteral("--tolerance"),
            QLatin1String(row.tolerance) });
        EXPECT_EQ(r.out, row.out) << row.tolerance;
        EXPECT_EQ(r.code, row.out.empty() ? 0 : 1);
    }
}

TEST(Review, CheckOfASkinRootChecksEveryTemplateWithTheSkinFolderSet)
{
    const std::string root = OVRIN8_EXAMPLES "/skin";
    const CliRun r = Cli({ QStringLiteral("check"), Q(root) });
    EXPECT_EQ(r.code, 1) << r.err;
    // One line for each problem, with tabs between file, element, attribute, value and kind. A
    // dash stands in the element's place where the problem is the background. The whole output is
    // compared, so the order of the files and the absence of other reports are tested too.
    EXPECT_EQ(r.out,
        root
            + "/800_480/ui/"
              "main_800_480.ui\tElogo|Lmain_menu\tbmp\tlogo_missing.bmp\tmissing-picture\n"
            + root
            + "/common/ui/common_dialogs.ui\t-\tbackground\tbackground/"
              "default.bmp\tmissing-picture\n");
    EXPECT_EQ(r.err, "");
}

TEST(Review, CheckNamesEveryKindOfProblemWithTheReferenceFilesRead)
{
    // The template beside the file is known, as "Open" reads it; the rest is not.
    fixture::Folder folder;
    folder.Write("s/f/ui/templates_x.ui", "<template near color=#FF0000>\n");
    // Keeps the background out of the report, which would otherwise be named as a missing picture
    // like the one in the test above.
    folder.Write("s/f/background/default.bmp", fixture::SolidBmp(4, 4, qRgb(1, 2, 3)));
    const std::string ui = folder.Path("s/f/ui/main.ui");
    folder.Write("s/f/ui/main.ui",
        "<layer l>\n<text a template=near>\n<text b template=far fonttype=nofont>\n</layer>\n"
        "<text lost>\n");
    const CliRun r = Cli({ QStringLiteral("check"), Q(ui) });
    EXPECT_EQ(r.code, 1) << r.err;
    // The template near is found in the file beside this one, so only far and nofont are reported.
    // The last line stands outside a layer and belongs to no element: its first fields are empty
    // and the value is its line number, 5.
    EXPECT_EQ(r.out,
        ui + "\tEb|Ll\ttemplate\tfar\tunknown-template\n" + ui
            + "\tEb|Ll\tfonttype\tnofont\tunknown-font\n" + ui + "\t\t\t5\tline-not-kept\n");
}

#ifndef _WIN32
// Runs the tool with stdout and stderr on a pseudo-terminal; what the terminal showed.
std::string OnTerminal(const std::vector<std::string>& args, int& code)
{
    // The program's own name comes first, as execv expects. The strings must stay in place while
    // the child uses the pointers into them.
    std::vector<std::string> argv = { OVRIN8_CLI };
    argv.insert(argv.end(), args.begin(), args.end());
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        // The list for execv has to end with a null pointer. If execv returns at all it has
        // failed, and the child leaves with 127 through _exit, so that it does not run the cleanup
        // of the test program it was forked from.
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    EXPECT_GT(pid, 0);
    std::string shown;
    // Everything is read before the child is waited for. A terminal holds only a limited amount of
    // unread output, and a child blocked in writing would never end.
    for (;;) {
        pollfd p { master, POLLIN, 0 };
        // The 20 seconds are for silence, not for the whole run: each piece of output starts them
        // again.
        if (::poll(&p, 1, 20000) <= 0)
            break; // nothing for long: the child hangs, and the test fails below
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        // When the other side of a pseudo-terminal is closed, Linux reports an error from read and
        // not an end of file, so both count as the normal end here.
        if (n <= 0)
            break; // the child closed the terminal
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    // A child ended by a signal has no exit code of its own and is given as -1, which none of the
    // expected codes matches.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return shown;
}

// Every file below a folder with its bytes, links as where they point.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(e.path(), folder).generic_string();
        // Links have to be asked about first, because is_regular_file follows them and would
        // record the bytes of the target instead. Folders as such are not recorded, only what is
        // in them.
        if (e.is_symlink())
            tree[path] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            tree[path] = ExampleCopy::FileText(e.path().string());
    }
    return tree;
}

// Links planted below an output folder, pointing at a folder and at a file outside it.
struct PlantedLinks : ExampleCopy {
    struct Row {
        const char* link; // below the output folder
        const char* target;
        int code;
        const char* said; // on stderr
    };
    void SetUp() override
    {
        // The base class makes the skin copy that RenderAll and Edit work on, so it has to run
        // first.
        ExampleCopy::SetUp();
        folder.Write("elsewhere/keep.txt", "kept");
        folder.Write("victim.txt", "victim");
    }
    // A new output folder with the row's link in it.
    std::string Plant(const Row& row, const std::string& name)
    {
        const std::string out = folder.Path(name);
        const fs::path link = fs::path(out) / row.link;
        // Only the folders above the link are made as real ones. For main_800_480/Smain.png that
        // includes main_800_480 itself; for main_800_480 it is just the output folder.
        fs::create_directories(link.parent_path());
        fs::create_symlink(row.target, link);
        return out;
    }
    // After a run: what the links pointed to is as it was, and the page is a file of its own.
    void ExpectTargetsKept(const std::string& out)
    {
        // Comparing the whole tree also catches a file added beside keep.txt, not only a change to
        // it.
        EXPECT_EQ(Tree(folder.Path("elsewhere")),
            (std::map<std::string, std::string> { { "keep.txt", "kept" } }));
        EXPECT_EQ(FileText(folder.Path("victim.txt")), "victim");
        // symlink_status looks at the entry itself. The plain test would follow a link and accept
        // it as a file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path(out) / "index.html")));
    }
};

// render --all replaces a link where a file goes and refuses one where a folder goes.
TEST_F(PlantedLinks, RenderAllWritesNothingThroughALinkBelowItsFolder)
{
    // A link in a folder's place makes the run fail with 2 and a message, while one in a file's
    // place gives way to the new file and the run succeeds. An empty text is found in any output,
    // so those rows check nothing about stderr.
    const Row rows[] = {
        { "main_800_480", "../../elsewhere", 2, "main_800_480 is a link where a folder must be" },
        { "index.html", "../../victim.txt", 0, "" },
        { "main_800_480/Smain.png", "../../../victim.txt", 0, "" },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        // A number for each row, so that no row sees the output or the link of the one before.
        const std::string out = Plant(row, "out" + std::to_string(++n));
        const CliRun r = RenderAll(out, ui, { QStringLiteral("--quiet") });
        EXPECT_EQ(r.code, row.code) << r.err;
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
        ExpectTargetsKept(out);
        if (row.code == 0) {
            EXPECT_FALSE(fs::is_symlink(fs::path(out) / row.link));
            // The size shows that a complete picture now stands there, not just that the link has
            // gone.
            EXPECT_EQ(QImage(Q(out + "/main_800_480/Smain.png")).size(), QSize(800, 480));
        } else {
            // The page names the nodes without pictures.
            EXPECT_EQ(FileText(out + "/index.html").find("<img"), std::string::npos);
        }
    }

    // The output folder itself may be a link: the user named it.
    fs::create_directories(folder.Path("real"));
    // The rule covers only what lies below the output folder, so this run must succeed and its
    // pictures must arrive in the folder the link leads to.
    fs::create_symlink("real", folder.Path("named"));
    const CliRun r = RenderAll(folder.Path("named"), ui, { QStringLiteral("--quiet") });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(folder.Path("real/main_800_480/Smain.png")));
}

TEST_F(PlantedLinks, CompareWritesNothingThroughALinkBelowItsFolder)
{
    const std::string a = folder.Path("a");
    ASSERT_EQ(RenderAll(a, ui).code, 0);
    // The moved field makes Ldestinations.png differ, so compare has a picture to write at the
    // very place where the last row plants its link.
    Edit("<inputtext search x=40 ", "<inputtext search x=70 ");
    const std::string b = folder.Path("b");
    ASSERT_EQ(RenderAll(b, ui).code, 0);
    // The code is 1 where the run succeeds, because the two folders do differ; 2 is still the
    // refusal.
    const Row rows[] = {
        { "main_800_480", "../../elsewhere", 2, "main_800_480 is a link where a folder must be" },
        { "index.html", "../../victim.txt", 1, "" },
        { "main_800_480/Ldestinations.png", "../../../victim.txt", 1, "" },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        const std::string out = Plant(row, "diff" + std::to_string(++n));
        const CliRun r
            = Cli({ QStringLiteral("compare"), Q(a), Q(b), QStringLiteral("-o"), Q(out) });
        EXPECT_EQ(r.code, row.code) << r.err;
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
        ExpectTargetsKept(out);
        if (row.code == 1) {
            const QImage difference(Q(out + "/main_800_480/Ldestinations.png"));
            // The left edge of the field before the move, marked as different: the difference
            // picture was really written in place of the link.
            EXPECT_EQ(difference.pixel(40, 110), qRgb(255, 0, 0));
        }
    }
}

// Links in the compared folders are named and not paired, whatever they point to; a difference
// folder inside one of them is not compared with the other.
TEST_F(ExampleCopy, CompareSkipsLinksInItsInputsAndItsOwnFolder)
{
    const std::string a = folder.Path("a");
    ASSERT_EQ(RenderAll(a, ui).code, 0);
    const std::string b = folder.Path("b");
    // B starts as an exact copy, so everything reported later comes from the links planted below.
    // They are made after the copy, and A has none of the two put into B.
    fs::copy(a, b, fs::copy_options::recursive);
    folder.Write("secret/passwd", "root:x:0:0");
    folder.Write("secret/key.png", "not a picture of ours");
    fs::create_symlink("../../secret/passwd", b + "/main_800_480/passwd.png");
    fs::create_symlink("../secret", b + "/linked");
    // Here a real picture becomes a link on one side only. The link is not paired, so the picture
    // in B has no partner and counts as added, although the link leads to a valid picture.
    fs::remove(a + "/main_800_480/Lstatus.png");
    fs::create_symlink("Lbackdrop.png", a + "/main_800_480/Lstatus.png");

    const std::string diff = b + "/diff";
    // Links are named first, those of A before those of B, and the differences follow. The text is
    // compared exactly, so no file from the folder behind the link may appear in it.
    const std::string said = a + "/main_800_480/Lstatus.png: a link, not compared\n" + b
        + "/linked: a link, not compared\n" + b + "/main_800_480/passwd.png: a link, not compared\n"
        + "main_800_480/Lstatus.png: added\n";
    // The first run leaves a page and perhaps pictures in diff, inside B. If the second run took
    // them as part of B, they would turn up as added and the output would no longer match.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Once more with the difference folder of the first run inside B.
        const CliRun r
            = Cli({ QStringLiteral("compare"), Q(a), Q(b), QStringLiteral("-o"), Q(diff) });
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.out, said);
        const std::string page = FileText(diff + "/index.html");
        // Neither the target of a link nor its contents may reach the page, and the link must not
        // be shown as a picture either.
        EXPECT_EQ(page.find("secret"), std::string::npos) << page;
        EXPECT_EQ(page.find("src=\"../main_800_480/passwd.png"), std::string::npos) << page;
    }
}

// A folder the tool may not write into is named with the system's reason. Root writes anywhere,
// so as root the tool runs as the user nobody.
TEST(Review, RenderAllSaysWhyItCannotWriteItsFolder)
{
    fixture::Folder folder;
    const std::string locked = folder.Path("locked");
    fs::create_directories(locked);
    // A temporary folder is open to its owner alone. Others need the right to pass through it, or
    // the user nobody would fail before reaching the locked folder.
    fs::permissions(
        folder.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Can be read and entered, but not written to, even by its owner.
    fs::permissions(locked,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec
            | fs::perms::others_exec);
    std::function<void()> asNobody;
    // Stays empty for an ordinary user, for whom the permissions already do their work.
    if (::geteuid() == 0) {
        asNobody = [] {
            // The group has to be changed first: once the user is no longer root, the process may
            // not change its group any more. If either call fails the process ends, so the tool
            // cannot run on as root and write where it should be refused.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        };
        // Tries a harmless command first. Where nobody cannot even start the tool, for instance
        // because its folder is closed to others, the test is skipped and not failed.
        if (Cli({ QStringLiteral("--help") }, 60000, asNobody).code != 0)
            GTEST_SKIP() << "running as root, and the tool cannot be run as the user nobody here";
    }
    struct Row {
        std::string out;
        std::string said;
    };
    // In the first row the output folder exists and the folder for the template's pictures cannot
    // be made in it; in the second the output folder itself cannot be made. The message names the
    // folder that failed.
    const Row rows[] = {
        { locked, "cannot make the folder " + locked + "/main_800_480: Permission denied" },
        { locked + "/new", "cannot make the folder " + locked + "/new: Permission denied" },
    };
    for (const Row& row : rows) {
        const CliRun r = Cli({ QStringLiteral("render"),
                                 QStringLiteral(OVRIN8_EXAMPLES "/skin/800_480/ui/main_800_480.ui"),
                                 QStringLiteral("--all"), QStringLiteral("--quiet"),
                                 QStringLiteral("-o"), Q(row.out) },
            60000, asNobody);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
        // The cause has to be reported, not a later failure to open a file in the folder that was
        // never made.
        EXPECT_EQ(r.err.find("No such file"), std::string::npos) << r.err;
    }
}

TEST(Review, ProgressIsShownOnATerminalOnly)
{
    fixture::Folder folder;
    const std::string ui = OVRIN8_EXAMPLES "/skin/800_480/ui";
    int code = -1;
    // With --quiet the reports stay out of the terminal, so what it shows is the progress line
    // alone.
    const std::string shown = OnTerminal({ "render", ui, "--all", "--quiet", "-o", folder.Path("t"),
                                             "--skin-dir", OVRIN8_EXAMPLES "/skin" },
        code);
    EXPECT_EQ(code, 0) << shown;
    // The numbers count the template files, two in this folder, not the nodes. The first and the
    // last node of the same file therefore both show 1/2.
    EXPECT_NE(shown.find("[1/2] main_800_480.ui Lbackdrop"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[1/2] main_800_480.ui Sdestination_list"), std::string::npos) << shown;
    // A carriage return and the sequence that clears to the end of the line, four characters in
    // all: the progress line leaves nothing behind on the terminal.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown; // erased at the end
    const std::string checked = OnTerminal({ "check", ui }, code);
    EXPECT_NE(checked.find("[2/2] " + ui + "/templates_800_480.ui"), std::string::npos) << checked;

    // The same command without a terminal must leave stderr empty.
    const CliRun piped = Cli({ QStringLiteral("render"), Q(ui), QStringLiteral("--all"),
        QStringLiteral("--quiet"), QStringLiteral("-o"), Q(folder.Path("p")),
        QStringLiteral("--skin-dir"), QStringLiteral(OVRIN8_EXAMPLES "/skin") });
    EXPECT_EQ(piped.code, 0);
    EXPECT_EQ(piped.err, "");
    // Without --quiet the reports do go to stderr, so the bracket that opens each progress line is
    // looked for among them.
    const CliRun reports = Cli({ QStringLiteral("render"), Q(ui), QStringLiteral("--all"),
        QStringLiteral("-o"), Q(folder.Path("p")) });
    EXPECT_EQ(reports.err.find('['), std::string::npos) << reports.err;
}
#endif

#endif

} // namespace
