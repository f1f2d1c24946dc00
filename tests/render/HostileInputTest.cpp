// Hostile skins: pictures whose headers ask for huge sizes, pipes where files should be, long
// chains through the command-line tool, and the tool's messages on odd arguments.
#include "CliRun.h"
#include "RenderFixture.h"

#include "HostileFiles.h"
#include "render/RLBitmap.h"
#include "render/SkinImage.h"

#include <QBuffer>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using fixture::Cli;
using fixture::CliRun;
using fixture::Q;

namespace {

// The bytes of a small picture in the toolkit's format with the header's size replaced.
std::string WithDeclaredSize(const char* format, int width, int height)
{
    // A real picture is encoded first, so that everything but the size in the header is what a
    // decoder expects.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    std::string out = bytes.toStdString();
    // Overwrites size bytes from offset at with the low bytes of v. For 8000, which is 0x1F40, two
    // big-endian bytes shift by 8 and then 0, giving 1F 40; for 5000, which is 0x1388, four
    // little-endian bytes give 88 13 00 00.
    auto put = [&out](std::size_t at, std::uint32_t v, int size, bool bigEndian) {
        for (int i = 0; i < size; ++i)
            out[at + static_cast<std::size_t>(i)]
                = static_cast<char>(v >> (8 * (bigEndian ? size - 1 - i : i)));
    };
    if (std::string(format) == "BMP") {
        // A BMP has a 14-byte file header and then the 4-byte length of the info header, so the
        // width starts at 18 and the height, four bytes on, at 22.
        put(18, static_cast<std::uint32_t>(width), 4, false);
        put(22, static_cast<std::uint32_t>(height), 4, false);
    } else { // JPEG: the frame header after the FF C0 marker holds height, then width
        const std::size_t sof = out.find("\xFF\xC0");
        EXPECT_NE(sof, std::string::npos);
        // After the two marker bytes come two bytes of segment length and one of sample precision,
        // which puts the height at offset 5 and the width at 7.
        put(sof + 5, static_cast<std::uint32_t>(height), 2, true);
        put(sof + 7, static_cast<std::uint32_t>(width), 2, true);
    }
    return out;
}

TEST(HugePictures, DeclaredSizesAboveTheLimitAreRefusedBeforeDecoding)
{
    struct Row {
        const char* name;
        std::string bytes;
        int width;
        int height;
    };
    // The rows lie on both sides of the shapes a limit could miss: 32000 x 501 is 16,032,000
    // pixels and 8000 x 2001 is 16,008,000, both just above the 16,000,000 of the 4000 x 4000
    // picture that is decoded at the end. They cover the skin's own format as well as BMP and
    // JPEG.
    const Row rows[] = {
        { "rl.bmp", HugeRLHeader(8000, 8000), 8000, 8000 },
        { "wide.bmp", HugeRLHeader(32000, 501), 32000, 501 },
        { "bmp.bmp", WithDeclaredSize("BMP", 5000, 4000), 5000, 4000 },
        { "photo.jpg", WithDeclaredSize("JPEG", 8000, 2001), 8000, 2001 },
    };
    fixture::Folder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        folder.Write(row.name, row.bytes);
        const SkinPicture p = DecodeSkinPicture(folder.Path(row.name));
        EXPECT_EQ(p.status, PictureStatus::TooLarge);
        // A refusal still comes with a picture, the placeholder, so the result can be drawn like a
        // decoded one. The size the header asked for is kept apart in declaredWidth and
        // declaredHeight.
        EXPECT_EQ(p.picture->image, PlaceholderPicture());
        EXPECT_EQ(p.declaredWidth, row.width);
        EXPECT_EQ(p.declaredHeight, row.height);
        EXPECT_EQ(p.picture->info,
            "Picture too large to show (" + std::to_string(row.width) + " x "
                + std::to_string(row.height) + " pixels) in " + folder.Path(row.name) + "\r\n");
    }
    // At the limit it is decoded.
    folder.Write("limit.bmp", HugeRLHeader(4000, 4000));
    EXPECT_EQ(DecodeSkinPicture(folder.Path("limit.bmp")).status, PictureStatus::Decoded);
}

TEST(HugePictures, ARefusalIsCachedForTheFileLikeAPicture)
{
    fixture::Folder folder;
    std::string text = "<layer l>\n";
    // Each element names a picture of its own, so the 50 refusals need 50 cache entries and give
    // 50 messages.
    for (int i = 0; i < 50; ++i) {
        folder.Write("s/f/huge" + std::to_string(i) + ".bmp", HugeRLHeader(8000, 8000));
        text += "<sprite e" + std::to_string(i) + " x=" + std::to_string(i) + " y=0 bmp=huge"
            + std::to_string(i) + ".bmp>\n";
    }
    text += "</layer>\n";
    folder.Write("s/f/ui/t.ui", text);
    // The scene gets the path of the file as well as its text, because the pictures are looked up
    // from the template's folder: ui holds none, and they are found one step up.
    fixture::Scene scene(text, folder.Path("s/f/ui/t.ui"));
    scene.renderer.DrawSingleLayer(scene.Layer("l"), scene.preview);
    EXPECT_EQ(scene.renderer.Cache().PictureCount(), 50u);
    // The path is spelled as the lookup built it, through ui and back out, and not in the shorter
    // form used to write the file.
    const std::string line
        = "Picture too large to show (8000 x 8000 pixels) in " + folder.Path("s/f/ui/../huge7.bmp");
    EXPECT_NE(scene.sink.info.find(line + "\r\n"), std::string::npos) << scene.sink.info;
    EXPECT_EQ(std::count(scene.sink.info.begin(), scene.sink.info.end(), '\n'), 50);
    EXPECT_EQ(scene.Element("l", "e49")->Width, 100); // the placeholder stands in
    EXPECT_EQ(scene.Element("l", "e49")->Height, 50);

    // The file is not looked at again while its stamp stays: a picture of the same size and
    // time still shows the refusal.
    namespace fs = std::filesystem;
    const fs::path huge7 = folder.Path("s/f/huge7.bmp");
    // Read before the file is overwritten, since writing changes the time; it is put back
    // afterwards.
    const fs::file_time_type stamp = fs::last_write_time(huge7);
    // Cut to 12 bytes to keep the size of the file it replaces. With another size or time the
    // stamp would change, and the test would no longer show that the cache answers.
    folder.Write("s/f/huge7.bmp", fixture::RL(2, 1, { 0, 0xF800 }, { { 1, 1 } }).substr(0, 12));
    ASSERT_EQ(fs::file_size(huge7), 12u);
    fs::last_write_time(huge7, stamp);
    // Emptied so that the count below covers the second draw alone: a cached refusal is reported
    // again at each draw, 50 lines once more.
    scene.sink.info.clear();
    scene.renderer.DrawSingleLayer(scene.Layer("l"), scene.preview);
    EXPECT_NE(scene.sink.info.find(line), std::string::npos);
    EXPECT_EQ(std::count(scene.sink.info.begin(), scene.sink.info.end(), '\n'), 50);
}

#ifdef OVRIN8_CLI

// A short limit: every command here finishes in well under a second.
constexpr int kLimitMs = 20000;

#ifndef _WIN32
// A skin whose reference files, background and pictures are named pipes. Nothing may open
// them: opening a pipe for reading waits for a writer that never comes.
struct PipeSkin : ::testing::Test {
    fixture::Folder folder;
    std::string ui;

    void SetUp() override
    {
        ui = folder.Path("s/f/ui/main_800_480.ui");
        // The element q asks for PIPE.bmp while the folder holds pipe.bmp, so where file names are
        // case-sensitive the pipe can only be met by a match that ignores case. That path must not
        // open it either.
        folder.Write("s/f/ui/main_800_480.ui",
            "<layer main>\n<sprite p x=0 y=0 bmp=pipe.bmp>\n<sprite q x=0 y=0 bmp=PIPE.bmp>\n"
            "<sprite k x=0 y=0 bmp=knob.spr>\n<text t x=0 y=0 text=a template=tp>\n</layer>\n");
        for (const char* pipe : { "s/f/ui/templates_x.ui", "s/f/main_scheme.ui", "s/f/pipe.bmp",
                 "s/f/background/default.bmp", "s/f/knob.spr", "s/f/ui/other.ui" }) {
            // mkfifo does not create missing folders, and nothing has made s/f/background yet.
            std::filesystem::create_directories(
                std::filesystem::path(folder.Path(pipe)).parent_path());
            // A fatal failure in SetUp keeps the test body from running, so no command is tried on
            // a half-built skin.
            ASSERT_EQ(::mkfifo(folder.Path(pipe).c_str(), 0644), 0) << pipe;
        }
    }
};

TEST_F(PipeSkin, NoCommandWaitsOnAPipe)
{
    const QString png = Q(folder.Path("out.png"));
    // The dump succeeds and shows the layer although the reference files beside the template are
    // pipes.
    CliRun r = Cli({ QStringLiteral("dump"), QStringLiteral("--open"), Q(ui) }, kLimitMs);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"main\""), std::string::npos);

    r = Cli({ QStringLiteral("render"), Q(ui), QStringLiteral("--node"), QStringLiteral("Lmain"),
                QStringLiteral("-o"), png },
        kLimitMs);
    EXPECT_EQ(r.code, 0) << r.err;
    // To the lookup a pipe counts as no file at all, so each one is reported as not located, under
    // the name the template used, and the render still ends with 0.
    for (const char* name : { "pipe.bmp", "PIPE.bmp", "knob.spr", "BACKGROUND default.bmp" })
        EXPECT_NE(r.err.find(std::string("Unable to locate ") + name), std::string::npos)
            << name << "\n"
            << r.err;

    // Here both kinds of finding appear: other.ui, itself a pipe, is named on stderr, and
    // main_800_480.ui is still checked, with its picture listed as missing on stdout.
    r = Cli({ QStringLiteral("check"), Q(folder.Path("s/f/ui")) }, kLimitMs);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(
        r.err.find(folder.Path("s/f/ui/other.ui") + " is not a regular file"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("\tEp|Lmain\tbmp\tpipe.bmp\tmissing-picture\n"), std::string::npos)
        << r.out;

    // The name is there in the folder, yet find must answer with 1, as for a picture that does not
    // exist.
    r = Cli(
        { QStringLiteral("find"), QStringLiteral("pipe.bmp"), QStringLiteral("--template"), Q(ui) },
        kLimitMs);
    EXPECT_EQ(r.code, 1);

    // The pipe is named directly this time, not looked up, so the message gives the true reason.
    // The whole of stderr is compared, so nothing else may be said.
    r = Cli(
        { QStringLiteral("convert"), Q(folder.Path("s/f/pipe.bmp")), QStringLiteral("-o"), png },
        kLimitMs);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(
        r.err, "ovrin8-cli convert: " + folder.Path("s/f/pipe.bmp") + " is not a regular file\n");

    r = Cli({ QStringLiteral("dump"), Q(folder.Path("s/f/main_scheme.ui")) }, kLimitMs);
    EXPECT_EQ(r.code, 1);
}
#endif

TEST(CliHostile, LongChainsResolveAndDrawWithTheCutSaid)
{
    fixture::Folder folder;
    folder.Write("chain.ui", TemplateChainText(20000, 300));
    CliRun r = Cli({ QStringLiteral("dump"), QStringLiteral("--resolve"),
                       QStringLiteral("color,size"), Q(folder.Path("chain.ui")) },
        kLimitMs);
    ASSERT_EQ(r.code, 0) << r.err;
    // t18999 to t19999 reach the colour within 1000 links; the elements' chains are cut.
    std::size_t found = 0;
    // Starting again one character after each hit is enough, as the text cannot overlap itself.
    for (std::size_t at = r.out.find("\"color\": \"#FF0000\""); at != std::string::npos;
         at = r.out.find("\"color\": \"#FF0000\"", at + 1))
        ++found;
    // From t18999 to t19999 there are 1000 links, and t19999 counts as well, which makes 1001
    // templates that show the colour. A limit off by one would give 1000 or 1002.
    EXPECT_EQ(found, 1001u);
    r = Cli({ QStringLiteral("render"), Q(folder.Path("chain.ui")), QStringLiteral("--node"),
                QStringLiteral("Lmain"), QStringLiteral("-o"), Q(folder.Path("chain.png")) },
        kLimitMs);
    // The cut is a message, not a failure: the picture is still drawn and the exit code stays 0.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Template chain longer than 1000 links at t1000\r\n"), std::string::npos)
        << r.err;
}

TEST(CliHostile, ConvertSaysAPictureWithoutRowsOrColumnsIsEmpty)
{
    fixture::Folder folder;
    // One picture without rows and one without columns, since a test of only one side would let
    // the other through. The message repeats both numbers from the header.
    for (const auto& [width, height] : { std::pair(5, 0), std::pair(0, 7) }) {
        const std::string name
            = "e" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
        folder.Write(name, fixture::RL(width, height, { 0 }, {}));
        const CliRun r = Cli({ QStringLiteral("convert"), Q(folder.Path(name)),
                                 QStringLiteral("-o"), Q(folder.Path("out.png")) },
            kLimitMs);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err,
            "ovrin8-cli convert: " + folder.Path(name) + " is an empty picture ("
                + std::to_string(width) + " x " + std::to_string(height) + " pixels)\n");
    }
}

TEST(CliHostile, DumpAndFormatSayWhichLinesAreNotKept)
{
    fixture::Folder folder;
    folder.Write("ref.ui", "<text lost x=1>\n<template t color=#FF0000>\n");
    folder.Write("f.ui", "<layer l>\n<text a template=t>\n</layer>\n<text b>\n<button c>\n");
    // The two texts also cover the wording: one lost line is written with "line" and "is", two
    // with "lines" and "are".
    const std::string refLine = "1 line of " + folder.Path("ref.ui") + " is not kept: line 1\n";
    const std::string fileLine
        = "2 lines of " + folder.Path("f.ui") + " are not kept: lines 4, 5\n";
    CliRun r = Cli({ QStringLiteral("dump"), QStringLiteral("--ref"), Q(folder.Path("ref.ui")),
                       Q(folder.Path("f.ui")) },
        kLimitMs);
    EXPECT_EQ(r.code, 0);
    // The whole of stderr is compared, so the order counts: the reference file is reported before
    // the file that uses it.
    EXPECT_EQ(r.err, refLine + fileLine);
    // format is given f.ui alone, so the reference file's lost line must not turn up.
    r = Cli({ QStringLiteral("format"), Q(folder.Path("f.ui")) }, kLimitMs);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, fileLine);
    // Both files are plain arguments here and are reported in the order they were given.
    r = Cli({ QStringLiteral("dump"), Q(folder.Path("ref.ui")), Q(folder.Path("f.ui")) }, kLimitMs);
    EXPECT_EQ(r.err, refLine + fileLine);
}

TEST(CliHostile, MessagesNameTheFileAndTheReason)
{
    fixture::Folder folder;
    // a.ui and z.ui stand before and after m.ui by name, so the last checks show that a bad file
    // in the middle stops neither side.
    folder.Write("skin/f/ui/a.ui", "<layer l>\n<sprite s bmp=gone.bmp>\n</layer>\n");
    folder.Write("skin/f/ui/z.ui", "<layer l>\n<sprite s bmp=also_gone.bmp>\n</layer>\n");
    // The target does not exist, so the folder lists m.ui but reading it fails.
    std::filesystem::create_symlink(folder.Path("nowhere.ui"), folder.Path("skin/f/ui/m.ui"));
    const std::string dir = folder.Path("skin/f/ui");
    // A name that starts with a dash reads as an option unless "--" comes before it; the two find
    // rows below try both ways.
    folder.Write("skin/f/-dash.bmp", fixture::SolidBmp(2, 2, qRgb(1, 2, 3)));
    struct Row {
        QStringList args;
        int code;
        std::string err; // a part of stderr
    };
    // Code 1 stands for a file that cannot be used and code 2 for arguments that are wrong. The
    // output names .pngx, .png.txt and .pp show that the ending must match whole and come last.
    const Row rows[] = {
        { { QStringLiteral("dump"), Q(dir) }, 1, "ovrin8-cli dump: " + dir + " is a folder\n" },
        { { QStringLiteral("format"), Q(dir) }, 1, "ovrin8-cli format: " + dir + " is a folder\n" },
        { { QStringLiteral("dump"), Q(folder.Path("none.ui")) }, 1,
            folder.Path("none.ui") + " does not exist\n" },
        { { QStringLiteral("render"), Q(dir + "/a.ui"), QStringLiteral("--node"),
              QStringLiteral("Ll"), QStringLiteral("-o"), Q(folder.Path("x.pngx")) },
            2, "OUT must end in .png or .ppm" },
        { { QStringLiteral("render"), Q(dir + "/a.ui"), QStringLiteral("--node"),
              QStringLiteral("Ll"), QStringLiteral("-o"), Q(folder.Path("x.png.txt")) },
            2, "OUT must end in .png or .ppm" },
        { { QStringLiteral("convert"), Q(folder.Path("skin/f/-dash.bmp")), QStringLiteral("-o"),
              Q(folder.Path("x.pp")) },
            2, "OUT must end in .png or .ppm" },
        { { QStringLiteral("find"), QStringLiteral("--template"), Q(dir + "/a.ui"),
              QStringLiteral("--"), QStringLiteral("-dash.bmp") },
            0, "" },
        { { QStringLiteral("find"), QStringLiteral("-dash.bmp") }, 2, "unknown option -dash.bmp" },
        { { QStringLiteral("check"), Q(dir) }, 1,
            "ovrin8-cli check: " + dir + "/m.ui does not exist\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = Cli(row.args, kLimitMs);
        EXPECT_EQ(r.code, row.code) << r.err;
        // An empty expected text is found in any output, so for the find row that succeeds only
        // the exit code and the next line say something.
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        // Keeps the names of C++ library types and exceptions out of what the user reads.
        EXPECT_EQ(r.err.find("std::"), std::string::npos) << r.err;
    }
    // check goes on after the file it cannot read.
    const CliRun r = Cli({ QStringLiteral("check"), Q(dir) }, kLimitMs);
    EXPECT_NE(r.out.find(dir + "/a.ui\tEs|Ll\tbmp\tgone.bmp\tmissing-picture\n"), std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find(dir + "/z.ui\tEs|Ll\tbmp\talso_gone.bmp\tmissing-picture\n"), std::string::npos)
        << r.out;
}

#endif

} // namespace
