// Picture references, the RL decoder, the toolkit decoders with the placeholder, the colour
// functions, transparent copies and the picture cache.
#include "QtWarnings.h"
#include "RenderFixture.h"

#include "render/Colors.h"
#include "render/ImageReference.h"
#include "render/RLBitmap.h"
#include "render/SkinImage.h"
#include "render/SpriteDescriptor.h"
#include "render/TransparentBlit.h"
#include "text/Cp1252Text.h"

#include <QImageWriter>

#include <functional>
#include <random>
#include <thread>

using fixture::At;
using fixture::RL;

namespace {

constexpr ColorValue kMagenta = kMagentaColor;
constexpr int kRed565 = 0xF800;
constexpr int kGreen565 = 0x07E0;
constexpr int kBlue565 = 0x001F;
// A five-bit channel is shifted left by three and the six-bit green by two: 31 becomes 248 and 63
// becomes 252. Full intensity is therefore not 255, and a test that compares with pure red would
// fail.
constexpr ColorValue kRedRL = ColorFromRgb(248, 0, 0);
constexpr ColorValue kGreenRL = ColorFromRgb(0, 252, 0);
constexpr ColorValue kBlueRL = ColorFromRgb(0, 0, 248);

// For streams that must be accepted. The check is an EXPECT because gtest's ASSERT cannot be used
// in a function that returns a value; after a failure the caller still gets whatever image there
// is.
QImage Decode(const std::string& bytes)
{
    QImage image;
    EXPECT_EQ(DecodeRLBitmap(bytes, image), RLResult::Decoded);
    return image;
}

// The result has as many entries as the image is wide, so comparing it with an expected list
// checks the width as well.
std::vector<ColorValue> Row(const QImage& image, int y)
{
    std::vector<ColorValue> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(At(image, x, y));
    return out;
}

TEST(RLBitmap, EveryCode)
{
    // Row 0: single pixels (index 0 transparent); row 1: FE run, FF skip; row 2: FE with count 0
    // paints nothing; row 3: table entry 0, an empty row.
    const std::string bytes = RL(6, 4, { 0, kRed565, kGreen565 },
        { { 1, 0, 2, 1 }, { 0xFE, 2, 3, 0xFF, 2, 1 }, { 0xFE, 1, 0 }, {} });
    const QImage image = Decode(bytes);
    ASSERT_EQ(image.size(), QSize(6, 4));
    using V = std::vector<ColorValue>;
    // Four codes cover four of the six pixels; the two that no code reached keep magenta, the
    // colour that stands for transparent.
    EXPECT_EQ(Row(image, 0), (V { kRedRL, kMagenta, kGreenRL, kRedRL, kMagenta, kMagenta }));
    // FE 2 3 paints three pixels with entry 2, FF 2 moves on by two, and the last code paints
    // entry 1: 3 + 2 + 1 fills the row.
    EXPECT_EQ(Row(image, 1), (V { kGreenRL, kGreenRL, kGreenRL, kMagenta, kMagenta, kRedRL }));
    EXPECT_EQ(Row(image, 2), V(6, kMagenta));
    EXPECT_EQ(Row(image, 3), V(6, kMagenta));
}

TEST(RLBitmap, BankSwitchingAddsToTheIndexAndIndexZeroStaysTransparent)
{
    // More than 256 entries are needed here, because a single code byte cannot reach entry 257
    // without a bank.
    std::vector<int> palette(300, 0);
    palette[1] = kRed565;
    palette[257] = kBlue565;
    palette[258] = 0xFFFF;
    // FD 00 01: bank 256; then index 1 -> 257, index 2 -> 258, index 0 transparent; FD 00 00 back.
    const QImage image
        = Decode(RL(5, 1, palette, { { 0xFD, 0x00, 0x01, 1, 2, 0, 0xFD, 0, 0, 1 } }));
    // Code 0 in bank 256 gives magenta, although entry 256 exists and is black: transparency is
    // decided by the code byte, not by the sum. The fifth pixel has no code.
    EXPECT_EQ(Row(image, 0),
        (std::vector<ColorValue> {
            kBlueRL, ColorFromRgb(248, 252, 248), kMagenta, kRedRL, kMagenta }));
}

TEST(RLBitmap, OneAndThreeByteRowLengthsWithExtraPaletteBytes)
{
    // The codes alternate between 1 and 2, so pixel 0 is red and pixel 299, at an odd position, is
    // green.
    std::vector<int> longRow;
    for (int i = 0; i < 300; ++i)
        longRow.push_back(1 + i % 2); // 300 code bytes: a three-byte table entry FF 01 2C
    const std::string bytes
        = RL(300, 2, { 0, kRed565, kGreen565 }, { longRow, { 0xFE, 2, 4 } }, true);
    // The offset skips 12 header bytes, three palette entries of two bytes and the three extra
    // bytes. FF announces a long length with its high byte first: 1 * 256 + 44 = 300. The bank
    // code, in contrast, has its low byte first.
    EXPECT_EQ(bytes.substr(12 + 6 + 3, 3), std::string("\xFF\x01\x2C", 3));
    const QImage image = Decode(bytes);
    EXPECT_EQ(At(image, 0, 0), kRedRL);
    EXPECT_EQ(At(image, 299, 0), kGreenRL);
    // The run of four covers pixels 0 to 3, so pixel 3 is its last and pixel 4 is untouched.
    EXPECT_EQ(At(image, 3, 1), kGreenRL);
    EXPECT_EQ(At(image, 4, 1), kMagenta);
    // A short length may be written in three bytes too.
    EXPECT_EQ(At(Decode(RL(2, 1, { 0, kRed565 }, { { 1, 1 } }, false, -1, true)), 1, 0), kRedRL);
}

TEST(RLBitmap, ColoursAre565WithLowBitsZero)
{
    // 0x8410 holds 16 for red, 32 for green and 16 for blue; shifted by 3, 2 and 3 bits they each
    // give 128.
    EXPECT_EQ(FromQRgb(ColorFrom565(0xFFFF)), ColorFromRgb(248, 252, 248));
    EXPECT_EQ(FromQRgb(ColorFrom565(0x0000)), ColorFromRgb(0, 0, 0));
    EXPECT_EQ(FromQRgb(ColorFrom565(0x8410)), ColorFromRgb(128, 128, 128));
}

TEST(RLBitmap, MalformedFilesNeverReadOutsideTheirData)
{
    // Damaged data is still reported as Decoded; what counts is how much of the first row could be
    // painted.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<ColorValue> row0;
    };
    // Painting stops at the width, and an index outside the palette leaves its pixel transparent
    // but still uses it up: codes 7 and 1 give magenta, then red. In the last case 18 bytes hold
    // the header (12), two palette entries (4) and one table byte, which leaves a single code and
    // so a single red pixel.
    const std::vector<Case> cases = {
        { "row table shorter than the height", RL(2, 3, { 0, kRed565 }, { { 1, 1 } }, false, 1),
            { kRedRL, kRedRL } },
        { "run past the width", RL(2, 1, { 0, kRed565 }, { { 0xFE, 1, 200, 1, 1 } }),
            { kRedRL, kRedRL } },
        { "skip past the width", RL(2, 1, { 0, kRed565 }, { { 0xFF, 250, 1 } }),
            { kMagenta, kMagenta } },
        { "palette index beyond the table", RL(2, 1, { 0, kRed565 }, { { 7, 1 } }),
            { kMagenta, kRedRL } },
        { "bank beyond the table",
            RL(2, 1, { 0, kRed565 }, { { 0xFD, 0xFF, 0xFF, 1, 0xFE, 1, 2 } }),
            { kMagenta, kMagenta } },
        { "row longer than the file", RL(3, 1, { 0, kRed565 }, { { 1, 1, 1, 1, 1 } }).substr(0, 18),
            { kRedRL, kMagenta, kMagenta } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = Decode(c.bytes);
        EXPECT_EQ(Row(image, 0), c.row0);
    }
    // A run code cut off by the end of the file, a header cut short, negative sizes.
    std::string cut = RL(4, 1, { 0, kRed565 }, { { 1, 0xFE, 1, 3 } });
    // Tries each possible cut, the empty file and the full one included. Two bytes are needed to
    // recognise the format; from there on even an incomplete header counts as Decoded, so callers
    // cannot take that result as proof of a usable image.
    for (std::size_t n = 0; n <= cut.size(); ++n) {
        QImage image;
        const RLResult r = DecodeRLBitmap(std::string_view(cut).substr(0, n), image);
        EXPECT_EQ(r, n < 2 ? RLResult::NotRL : RLResult::Decoded) << n;
    }
    QImage image;
    // A negative width is accepted as a file but yields a null image.
    EXPECT_EQ(DecodeRLBitmap(RL(-5, 3, { 0 }, {}), image), RLResult::Decoded);
    EXPECT_TRUE(image.isNull());
}

TEST(RLBitmap, MoreThanTheLimitIsNotDecoded)
{
    QImage image;
    // The limit applies to width times height and is inclusive: 4001 x 4000 is 16,004,000 and is
    // refused, 4000 x 4000 is 16,000,000 and passes. A refused picture leaves the image null.
    EXPECT_EQ(DecodeRLBitmap(RL(32000, 32000, { 0 }, {}), image), RLResult::TooLarge);
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(DecodeRLBitmap(RL(8000, 8000, { 0 }, {}), image), RLResult::TooLarge);
    EXPECT_EQ(DecodeRLBitmap(RL(4001, 4000, { 0 }, {}), image), RLResult::TooLarge);
    EXPECT_EQ(DecodeRLBitmap(RL(4000, 4000, { 0 }, {}), image), RLResult::Decoded); // exactly 16e6
    EXPECT_EQ(image.size(), QSize(4000, 4000));
}

TEST(Colors, HexToValueAndParseColor)
{
    // Reading stops at the first character that is no hex digit and keeps what came before, so
    // "12G4" gives 0x12 and "G1" gives 0. The values are doubles because ffff0001 does not fit a
    // signed 32-bit integer.
    const std::pair<const char*, double> hex[] = {
        { "", 0 },
        { "FF", 255 },
        { "1FF", 511 },
        { "FFFFFF", 16777215 },
        { "ffff0001", 4294901761.0 },
        { "G1", 0 },
        { "1G", 1 },
        { "12G4", 0x12 },
    };
    for (const auto& [text, value] : hex)
        EXPECT_EQ(HexToValue(text), value) << text;
    // The first character is skipped whatever it is, then pairs are read as red, green and blue.
    // Missing pairs count as zero, so "#0A" is a red of 10 and an empty text is black.
    EXPECT_EQ(ParseColor("#FF8000"), ColorFromRgb(255, 128, 0));
    EXPECT_EQ(ParseColor(""), kBlackColor);
    EXPECT_EQ(ParseColor("#0A"), ColorFromRgb(10, 0, 0));
    EXPECT_EQ(ParseColor("x102030"), ColorFromRgb(16, 32, 48));
}

TEST(SpriteDescriptorText, StripesAndGrabCentre)
{
    // Keys match in either letter case, with or without spaces around the equals sign, and a flag
    // is found among others joined by "|".
    SpriteDescriptor d
        = ParseSpriteDescriptor("[sprite]\r\nstripes = 24\r\nDefFlags=GRAB_CENTER|X\r\n");
    EXPECT_EQ(d.stripeHeight, 24);
    EXPECT_TRUE(d.grabCenter);
    // The later of two Stripes lines wins, and the flag's name on a line without a key does not
    // set it.
    d = ParseSpriteDescriptor("Stripes=10\nSTRIPES=12\ngrab_center only\nDefFlags=NONE");
    EXPECT_EQ(d.stripeHeight, 12);
    EXPECT_FALSE(d.grabCenter);
    // Text that is no number gives 0, and one too large for 32 bits stops at 2147483647 instead of
    // wrapping round.
    EXPECT_EQ(ParseSpriteDescriptor("Stripes=abc").stripeHeight, 0);
    EXPECT_EQ(ParseSpriteDescriptor("Stripes=99999999999").stripeHeight, 2147483647);
}

// Sets neither a default directory nor a skin format, so a search here has two candidates, both
// inside the skin. Expected message counts depend on that.
struct PictureSkin : ::testing::Test {
    fixture::Folder folder;
    ApplicationValues values;
    TextRenderSink sink;
    void SetUp() override
    {
        values.CurrentTemplateFile = folder.Path("skin/800_480/ui/main.ui");
        // The template must exist on disk for its ui folder to exist: the paths found keep
        // "ui/..", which a POSIX file system resolves only through a real folder.
        folder.Write("skin/800_480/ui/main.ui", "");
    }
    std::string Parse(const std::string& ref, std::int16_t& p, std::int32_t& s, bool& g)
    {
        return ParseImageReference(ref, p, s, g, values, sink);
    }
};

TEST_F(PictureSkin, ReferenceParsing)
{
    // The same name in both folders makes the returned path show which one was searched first.
    folder.Write("skin/800_480/button.bmp", fixture::SolidBmp(4, 4, qRgb(1, 2, 3)));
    folder.Write("skin/common/button.bmp", fixture::SolidBmp(4, 4, qRgb(1, 2, 3)));
    // The three outputs start with values unlike the expected ones, so a parser that left one
    // unset would be caught.
    std::int16_t p = 0;
    std::int32_t s = 7;
    bool g = true;
    EXPECT_EQ(Parse("x\\button.bmp#3", p, s, g), folder.Path("skin/800_480/ui/../button.bmp"));
    EXPECT_EQ(p, 3);
    EXPECT_EQ(s, 0);
    EXPECT_FALSE(g);
    // The "$" turns the search to common first. With no "#" the count goes back to 1 and does not
    // keep the 3 of the previous call.
    EXPECT_EQ(
        Parse("$button.bmp", p, s, g), folder.Path("skin/800_480/ui/../../common/button.bmp"));
    EXPECT_EQ(p, 1);
    // The png reference is refused without a search: a failed search would have left messages in
    // the sink.
    EXPECT_EQ(Parse("button.png", p, s, g), "");
    EXPECT_EQ(sink.info, "");
    // The count must fit 16 bits, so 40000 becomes 0, and the fraction of 2.5 is dropped. Zero and
    // negative counts do come through, which code that divides by the count has to allow for.
    const std::pair<const char*, int> phases[] = { { "a.bmp#4", 4 }, { "a.bmp#2.5", 2 },
        { "a.bmp#0", 0 }, { "a.bmp#40000", 0 }, { "a.bmp#-3", -3 }, { "a.bmp", 1 } };
    for (const auto& [ref, count] : phases)
        EXPECT_EQ(ReferencePhaseCount(ref), count) << ref;
}

TEST_F(PictureSkin, SpriteReferencesReadTheDescriptorThenFindTheBitmap)
{
    // Two files whose names differ in letter case alone: this test needs a case-sensitive file
    // system. Only the first sets the centre flag, so the result also tells which descriptor was
    // read.
    folder.Write("skin/800_480/knob.spr", "Stripes=24\r\nDefFlags = GRAB_CENTER\r\n");
    folder.Write("skin/800_480/knob.SPR", "Stripes=24\r\n");
    folder.Write("skin/800_480/knob.bmp", fixture::SolidBmp(4, 48, qRgb(1, 2, 3)));
    std::int16_t p = 0;
    std::int32_t s = 0;
    bool g = false;
    // The stripes and the flag come from the descriptor, but the path returned is that of the
    // bitmap with the same base name.
    EXPECT_EQ(Parse("knob.spr", p, s, g), folder.Path("skin/800_480/ui/../knob.bmp"));
    EXPECT_EQ(s, 24);
    EXPECT_TRUE(g);
    // Capitals: recognised as a sprite, but the replacement does not apply.
    const std::string upper = Parse("knob.SPR", p, s, g);
    EXPECT_EQ(upper, folder.Path("skin/800_480/ui/../knob.SPR"));
    EXPECT_EQ(s, 24);
    EXPECT_EQ(sink.info, "");
    // ...and loading the descriptor shows the placeholder and names the file.
    DrawingSurface tmp(0, 0, true);
    LoadSkinImage(upper, tmp, sink);
    EXPECT_EQ(tmp.Image(), PlaceholderPicture());
    // The descriptor begins with "St", which is neither of the two signatures, hence this message.
    EXPECT_EQ(sink.info, "Unknown picture format (neither BM nor RL) in " + upper + "\r\n");

    // A missing descriptor and a missing bitmap each leave their own report.
    sink.info.clear();
    EXPECT_EQ(Parse("none.spr", p, s, g), "");
    // Two searches ran, one for the descriptor and one for the bitmap, and each wrote two misses
    // and an empty line: 2 * 3 = 6.
    EXPECT_EQ(std::count(sink.info.begin(), sink.info.end(), '\n'), 6);
    EXPECT_NE(sink.info.find("Unable to locate none.spr in "), std::string::npos);
    EXPECT_NE(sink.info.find("Unable to locate none.bmp in "), std::string::npos);
}

TEST_F(PictureSkin, LoadSkinImageDecodersAndPlaceholder)
{
    // Row 0 has a transparent pixel between two red ones, and row 1 is a single run of three.
    const std::string rl = RL(3, 2, { 0, kRed565 }, { { 1, 0, 1 }, { 0xFE, 1, 3 } });
    folder.Write("rl.bmp", rl);
    folder.Write("bm.bmp",
        fixture::Bmp(5, 3, [](int x, int) { return x == 0 ? qRgb(255, 0, 255) : qRgb(9, 8, 7); }));
    QImage jpegImage(16, 8, QImage::Format_RGB32);
    jpegImage.fill(qRgb(200, 200, 200));
    jpegImage.save(QString::fromStdString(folder.Path("photo.jpg")), "JPEG");
    folder.Write("broken.jpg", "not a jpeg at all");
    folder.Write("broken.bmp", "BM this is no bitmap");
    folder.Write("png.bmp", std::string("\x89PNG\r\n\x1a\n", 8));
    folder.Write("huge.bmp", RL(30000, 30000, { 0 }, {}));

    // One surface takes the loads in turn, so the size checks also prove that a new picture
    // replaces the size of the one before.
    DrawingSurface tmp(0, 0, true);
    LoadSkinImage(folder.Path("rl.bmp"), tmp, sink);
    EXPECT_EQ(tmp.ScaleWidth(), 3);
    EXPECT_EQ(tmp.ScaleHeight(), 2);
    EXPECT_EQ(tmp.Pixel(1, 0), kMagenta);
    EXPECT_EQ(tmp.Pixel(2, 1), kRedRL);

    LoadSkinImage(folder.Path("bm.bmp"), tmp, sink);
    EXPECT_EQ(tmp.ScaleWidth(), 5);
    EXPECT_EQ(tmp.Pixel(0, 0), kMagenta);
    EXPECT_EQ(tmp.Pixel(4, 2), ColorFromRgb(9, 8, 7));

    LoadSkinImage(folder.Path("photo.jpg"), tmp, sink);
    EXPECT_EQ(tmp.ScaleWidth(), 16);
    EXPECT_EQ(tmp.ScaleHeight(), 8);
    EXPECT_EQ(sink.info, "");

    {
        // Qt's JPEG reader says on its own why broken.jpg is none.
        const ExpectQtWarning jpegReader(QStringLiteral("Not a JPEG file"));
        // Three failures that must stay silent in the sink: damaged content in a JPEG, damaged
        // content behind a BM signature, and an empty path. The surface changes from the photo's
        // 16 x 8 to the placeholder's 100 x 50, so the old picture is not left standing.
        for (const char* name : { "broken.jpg", "broken.bmp", "" }) {
            LoadSkinImage(*name ? folder.Path(name) : std::string(), tmp, sink);
            EXPECT_EQ(tmp.Image(), PlaceholderPicture()) << name;
            EXPECT_EQ(tmp.ScaleWidth(), 100);
            EXPECT_EQ(tmp.ScaleHeight(), 50);
        }
    }
    EXPECT_EQ(sink.info, "");

    // A .bmp name does not make a bitmap: the first bytes decide, and a PNG signature is reported
    // as unknown.
    LoadSkinImage(folder.Path("png.bmp"), tmp, sink);
    EXPECT_EQ(tmp.Image(), PlaceholderPicture());
    LoadSkinImage(folder.Path("huge.bmp"), tmp, sink);
    EXPECT_EQ(tmp.Image(), PlaceholderPicture());
    // Unlike the damaged files above, an unknown signature and an excessive size are reported with
    // the path, the latter with its dimensions.
    EXPECT_EQ(sink.info,
        "Unknown picture format (neither BM nor RL) in " + folder.Path("png.bmp")
            + "\r\n"
              "Picture too large to show (30000 x 30000 pixels) in "
            + folder.Path("huge.bmp") + "\r\n");
}

TEST(Placeholder, WhiteInsideAGreyFrame)
{
    const QImage& p = PlaceholderPicture();
    ASSERT_EQ(p.size(), QSize(100, 50));
    EXPECT_EQ(At(p, 0, 0), ColorFromRgb(128, 128, 128));
    EXPECT_EQ(At(p, 99, 49), ColorFromRgb(128, 128, 128));
    EXPECT_EQ(At(p, 60, 30), kWhiteColor);
}

TEST(Blit, TransparentColourLeavesTheDestination)
{
    DrawingSurface source(0, 0, true);
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 255));
    picture.setPixel(1, 0, qRgb(10, 20, 30));
    picture.setPixel(2, 0, qRgb(255, 0, 255));
    source.SetPicture(picture);
    // The transparent colour is a parameter, not fixed to magenta. With the second key the roles
    // swap: the magenta pixels are copied and the middle one is left out.
    for (ColorValue key : { kMagentaColor, ColorFromRgb(10, 20, 30) }) {
        DrawingSurface dest(5, 3);
        // The corners given to FillRect are inclusive, so (0, 0) to (4, 2) fills the whole 5 x 3
        // surface.
        dest.FillRect(0, 0, 4, 2, ColorFromRgb(1, 1, 1));
        TransparentBlit(dest, 1, 1, 3, 1, source, 0, 0, key);
        const bool magentaKey = key == kMagentaColor;
        EXPECT_EQ(dest.Pixel(1, 1), magentaKey ? ColorFromRgb(1, 1, 1) : kMagentaColor);
        EXPECT_EQ(dest.Pixel(2, 1), magentaKey ? ColorFromRgb(10, 20, 30) : ColorFromRgb(1, 1, 1));
        // Lies one row above the copied strip and must keep the fill colour.
        EXPECT_EQ(dest.Pixel(2, 0), ColorFromRgb(1, 1, 1));
    }
    // Entirely magenta: nothing changes; rectangles outside either surface are cut.
    DrawingSurface dest(4, 4);
    dest.FillRect(0, 0, 3, 3, ColorFromRgb(5, 5, 5));
    const QImage before = dest.Image();
    DrawingSurface magenta(0, 0, true);
    QImage all(4, 4, QImage::Format_RGB32);
    all.fill(qRgb(255, 0, 255));
    magenta.SetPicture(all);
    TransparentBlit(dest, 0, 0, 4, 4, magenta, 0, 0, kMagentaColor);
    // Adding the size of 4 to 2147483647 would overflow a 32-bit integer, so clipping has to cope
    // with positions at the ends of the range. The next call starts far below the one-row source.
    // Neither may touch the destination.
    TransparentBlit(dest, -2147483647, 2147483647, 4, 4, source, 0, 0, kMagentaColor);
    TransparentBlit(dest, 0, 0, 4, 4, source, 0, 1000000, kMagentaColor);
    EXPECT_EQ(dest.Image(), before);
}

TEST(Surface, APictureHeldInPartCopiesAsItsWholePixelsDo)
{
    // A picture of 30 x 20 holding pixels in a part (one of them magenta), whole, reduced by
    // three, or holding none: shown without its pixels made, copied plain and inverted onto a
    // destination, it gives what the same picture made whole gives.
    QImage part(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            part.setPixel(x, y, qRgb(20 * x, 30 * y, 0x0F)); // the inverse of (0, 255, 0) too
    part.setPixel(2, 1, qRgb(255, 0, 255));
    part.setPixel(3, 3, qRgb(255, 0, 255) ^ 0x00FFFFFFu); // turns transparent when inverted
    struct Case {
        const char* name;
        QRect held;
        int reduction;
        QImage image;
    };
    // The held rectangle is in coordinates of the full 30 x 20 picture, while the image has the
    // reduced size, rounded up: 19 / 3 gives 7 and 14 / 3 gives 5, which is why the 7 x 5 part
    // serves both cases.
    const Case cases[] = {
        { "a part", QRect(11, 6, 7, 5), 1, part },
        { "reduced by three", QRect(4, 3, 19, 14), 3, part },
        { "no pixels", QRect(), 1, QImage() },
    };
    struct Copy {
        QPoint to;
        QRect from;
    };
    // The whole picture, a copy that starts left of the destination, and one that starts above it.
    // The destination is 24 x 16, smaller than the picture, so the first copy is cut on the right
    // and at the bottom.
    const Copy copies[] = { { { 0, 0 }, { 0, 0, 30, 20 } }, { { -9, 4 }, { 5, 2, 20, 17 } },
        { { 13, -3 }, { 12, 0, 9, 12 } } };
    for (const Case& c : cases) {
        SurfacePicture picture;
        picture.size = QSize(30, 20);
        picture.held = c.held;
        picture.reduction = c.reduction;
        picture.image = c.image;
        // The keyed form is derived from the same image that is held; if the two differed, a copy
        // and a read of the pixels would disagree.
        picture.keyed = KeyedFromPicture(c.image);
        for (bool invert : { false, true })
            for (const Copy& copy : copies) {
                SCOPED_TRACE(std::string(c.name) + (invert ? ", inverted" : ""));
                DrawingSurface shown(0, 0, true);
                DrawingSurface made(0, 0, true);
                shown.SetPicture(picture);
                made.SetPicture(picture.Whole());
                // Makes sure this surface still holds the picture unmade; otherwise the comparison
                // would run the same path twice and prove nothing.
                ASSERT_NE(shown.ShownPicture(), nullptr);
                EXPECT_EQ(shown.ScaleWidth(), 30);
                EXPECT_EQ(shown.ScaleHeight(), 20);
                for (DrawingSurface* s : { &shown, &made })
                    if (invert)
                        s->FillRect(0, 0, s->ScaleWidth(), s->ScaleHeight(), kWhiteColor, true);
                // (12, 7) lies inside the held rectangle of the first two cases, and (0, 0) lies
                // outside in all three, so both the held pixels and the surroundings are read.
                EXPECT_EQ(shown.Pixel(12, 7), made.Pixel(12, 7));
                EXPECT_EQ(shown.Pixel(0, 0), made.Pixel(0, 0));
                std::vector<QImage> results;
                for (DrawingSurface* s : { &shown, &made }) {
                    DrawingSurface dest(24, 16);
                    dest.FillRect(0, 0, 23, 15, ColorFromRgb(9, 9, 9));
                    TransparentBlit(dest, copy.to.x(), copy.to.y(), copy.from.width(),
                        copy.from.height(), *s, copy.from.x(), copy.from.y(), kMagentaColor);
                    results.push_back(dest.Image());
                }
                EXPECT_EQ(results[0], results[1]);
                // Comes last on purpose: asking for the image makes the pixels, and the copies
                // above are meant to run before that happens.
                EXPECT_EQ(shown.Image(), made.Image()); // made when asked for
            }
    }
}

TEST(Surface, RedrawsOverTheSamePicturePutBackWhatWasDrawnOn)
{
    // One surface shows the same background again and again, and copies pictures by their
    // opaque runs; the other is given a fresh copy of the background each time and blends
    // every pixel. After every redraw of random copies, lines and fills they must agree.
    QImage background(120, 80, QImage::Format_RGB32);
    SetSurfaceResolution(background);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            background.setPixel(x, y, qRgb(2 * x, 3 * y, (x * y) & 0xFF));
    QImage button(30, 14, QImage::Format_RGB32);
    button.fill(qRgb(40, 90, 200));
    // Builds triangles of 3 + 2 + 1 pixels in two opposite corners, so the opaque runs differ in
    // start and length from row to row.
    for (int k = 0; k < 3; ++k) // transparent corners, and a hole
        for (int j = 0; j < 3 - k; ++j) {
            button.setPixel(j, k, qRgb(255, 0, 255));
            button.setPixel(29 - j, 13 - k, qRgb(255, 0, 255));
        }
    button.setPixel(15, 7, qRgb(255, 0, 255));
    DrawingSurface withRuns(0, 0, true);
    withRuns.SetPicture(SurfacePicture::Of(button));
    // These two assertions keep the routes apart: a picture made by Of has opaque runs, one set
    // from an image and its keyed form has none and is blended pixel by pixel.
    ASSERT_NE(withRuns.KeyedRuns(), nullptr);
    DrawingSurface blended(0, 0, true);
    blended.SetPicture(button, KeyedFromPicture(button));
    ASSERT_EQ(blended.KeyedRuns(), nullptr);

    DrawingSurface again(120, 80);
    DrawingSurface fresh(120, 80);
    // A fixed seed repeats the same sequence with the same standard library, so the round named in
    // a failure can be run again.
    std::mt19937 random(7);
    auto any
        = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    QImage kept;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        again.ShowPixels(background);
        // The copy has pixel data of its own, so this surface cannot recognise it as the picture
        // it already shows and has to take it over in full.
        fresh.ShowPixels(background.copy());
        if (round == 3)
            kept = again.Image(); // shared with someone: must never change under them
        const int steps = any(0, 8);
        for (int step = 0; step < steps; ++step) {
            // The ranges go beyond the 120 x 80 surface on all sides, so drawing that is cut or
            // misses entirely is covered too.
            const int x = any(-40, 130);
            const int y = any(-20, 90);
            switch (any(0, 3)) {
            case 0: {
                // The width stays 30 while the start moves up to 10, so the copy can reach past
                // the source's right edge and must be cut there.
                const int sx = any(0, 10);
                TransparentBlit(again, x, y, 30, 14, withRuns, sx, 0, kMagentaColor);
                TransparentBlit(fresh, x, y, 30, 14, blended, sx, 0, kMagentaColor);
                break;
            }
            case 1: {
                const char* font = any(0, 1) ? "Verdana" : "tahoma";
                const bool bold = any(0, 1) == 1;
                const int size = any(6, 30);
                for (DrawingSurface* s : { &again, &fresh }) {
                    s->SetFontName(font);
                    s->SetFontBold(bold);
                    s->SetFontSize(size);
                    s->SetForeColor(ColorFromRgb(250, 250, 10));
                    s->CurrentX = x;
                    s->CurrentY = y;
                    s->Print("Wg \xC4 fy");
                }
                break;
            }
            case 2:
                // Odd steps invert instead of painting, so the outcome depends on what lies
                // beneath, and a region not properly restored would show.
                for (DrawingSurface* s : { &again, &fresh })
                    s->FillRect(x, y, x + 9, y + 5, ColorFromRgb(9, 9, 9), step % 2 == 1);
                break;
            default:
                for (DrawingSurface* s : { &again, &fresh })
                    s->SetPixel(x, y, kRedColor);
            }
        }
        ASSERT_EQ(again.Image(), fresh.Image());
    }
    // Without this the test could pass with a surface that simply shows the whole picture again
    // each round; the shortcut must have been taken at least once.
    EXPECT_GT(again.ShowsPutBack(), 0);
    // The image was kept before round 3 drew anything, so it must still show the plain background
    // after the later rounds.
    EXPECT_EQ(kept.pixel(0, 0), background.pixel(0, 0));
    // Drawn on through the painter, whose strokes it cannot follow: shown whole again.
    again.Painter().fillRect(QRect(50, 30, 4, 4), Qt::white);
    again.ShowPixels(background);
    EXPECT_EQ(again.Image(), background);
}

TEST(Surface, ExclusiveOrWithWhiteInverts)
{
    DrawingSurface s(2, 1);
    s.SetPixel(0, 0, kMagentaColor);
    s.SetPixel(1, 0, ColorFromRgb(10, 20, 30));
    // Exclusive-or with 255 gives 255 minus the channel: 10, 20, 30 become 245, 235, 225, and
    // magenta becomes pure green.
    s.FillRect(0, 0, 2, 1, kWhiteColor, true);
    EXPECT_EQ(s.Pixel(0, 0), ColorFromRgb(0, 255, 0));
    EXPECT_EQ(s.Pixel(1, 0), ColorFromRgb(245, 235, 225));
}

TEST(Surface, MultiLineTextMeasuresWidestLineAndSumOfHeights)
{
    DrawingSurface s(10, 10);
    s.SetFontSize(12);
    const double one = s.TextHeight("Ab");
    EXPECT_GT(one, 0);
    // A carriage return and line feed make one break, and a line's height does not depend on its
    // letters, so three lines are three times as high as one.
    EXPECT_DOUBLE_EQ(s.TextHeight("Ab\r\nC\r\nD"), 3 * one);
    EXPECT_DOUBLE_EQ(s.TextWidth("i\r\nWWWW\r\nii"), s.TextWidth("WWWW"));
    // Out-of-range sizes are limited, not refused: the upper end is kMaxFontPoints and the lower
    // end is 1.
    s.SetFontSize(2000000000);
    EXPECT_EQ(s.FontSize(), kMaxFontPoints);
    s.SetFontSize(-5);
    EXPECT_EQ(s.FontSize(), 1);
}

TEST(Surface, PrintedLinesArePixelForPixelWhatDrawTextDraws)
{
    // Lines are shaped once and drawn from their glyphs; the pixels must be drawText's.
    const char* texts[] = { "Where to?", "Favourites", "Item 12", "a\tb", "\xC4\xD6\xFC\x80 \xE9",
        "  spaced  ", "fi ffl WAV", "iiiiiiiiii" };
    struct Face {
        const char* name;
        bool bold;
        int size;
    };
    // The last face name is meant to match no installed font; both sides then ask Qt for the same
    // name and must end up with the same substitute.
    const Face faces[] = { { "Verdana", false, 8 }, { "tahoma", true, 13 },
        { "DejaVu Serif", false, 30 }, { "Verdana", true, 3 }, { "nofont", false, 11 } };
    // Fractional positions test glyph placement between pixels, and the negative one cuts the line
    // at the top edge.
    const QPointF positions[] = { { 0, 0 }, { 3.5, 2.25 }, { 10.75, -3.5 } };
    for (const Face& face : faces)
        for (const char* text : texts)
            for (const QPointF& at : positions) {
                SCOPED_TRACE(std::string(face.name) + " " + std::to_string(face.size) + " " + text);
                DrawingSurface s(160, 48);
                s.SetBackColor(kWhiteColor);
                s.Clear();
                s.SetFontName(face.name);
                s.SetFontBold(face.bold);
                s.SetFontSize(face.size);
                s.SetForeColor(ColorFromRgb(20, 40, 200));
                // The surface is cleared before each print, so the comparison sees the pixels of
                // the second one, drawn from glyphs shaped by the first.
                for (int twice = 0; twice < 2; ++twice) { // shaped, then from what was shaped
                    s.Clear();
                    s.CurrentX = at.x();
                    s.CurrentY = at.y();
                    s.Print(text);
                }
                QImage expected(160, 48, QImage::Format_RGB32);
                // A point size turns into pixels through the image's resolution, so the reference
                // image needs the surface's resolution or its text would differ in size.
                SetSurfaceResolution(expected);
                expected.fill(qRgb(255, 255, 255));
                QFont font(QString::fromLatin1(face.name));
                font.setBold(face.bold);
                font.setPointSize(face.size);
                QPainter p(&expected);
                p.setFont(font);
                p.setPen(QColor(20, 40, 200));
                // CurrentY is the top of the line while drawText expects the baseline, so the
                // font's ascent has to be added.
                p.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font, &expected).ascent()),
                    TextFromBytes(text));
                p.end();
                EXPECT_EQ(s.Image(), expected);
            }
}

TEST(Surface, DeferredDrawingPaintsWhatDrawingWouldHave)
{
    QImage keyed(12, 8, QImage::Format_RGB32);
    keyed.fill(qRgb(10, 200, 30));
    keyed.setPixel(0, 0, qRgb(255, 0, 255));
    keyed.setPixel(11, 7, qRgb(255, 0, 255));
    QImage opaque(40, 20, QImage::Format_RGB32);
    opaque.fill(qRgb(90, 60, 30));
    // The same drawing on two surfaces: one draws, the other notes what to draw.
    const std::function<void(DrawingSurface&)> scripts[] = {
        [&](DrawingSurface& s) {
            // This source surface is gone when the script returns, but the noted drawing is
            // painted later, so what was noted must keep the picture's pixels itself.
            DrawingSurface source(0, 0, true);
            source.SetPicture(keyed, KeyedFromPicture(keyed));
            TransparentBlit(s, 5, 3, 12, 8, source, 0, 0, kMagentaColor);
            TransparentBlit(s, -4, 30, 12, 8, source, 2, 1, kMagentaColor);
            s.SetFontName("tahoma");
            s.SetFontSize(11);
            s.SetForeColor(ColorFromRgb(200, 10, 10));
            s.CurrentX = 3.5;
            s.CurrentY = 12.25;
            s.Print("Line one");
            s.Print("Two \xE9");
        },
        [&](DrawingSurface& s) {
            // The area is larger than the 40 x 20 picture; QImage::copy fills the rest with zero
            // pixels, black in this format. The copy is also a temporary that the noted drawing
            // must outlive.
            s.ShowPixels(opaque.copy(0, 0, 60, 40));
            s.SetFontBold(true);
            s.Print("over the picture");
            // The resizes and the new background colour fall between two prints, so their place in
            // the order has to be noted along with the drawing.
            s.SetSize(70, 30);
            s.SetBackColor(ColorFromRgb(1, 2, 3));
            s.SetSize(80, 44);
            s.Print("after");
        },
        [&](DrawingSurface& s) {
            // Clear and RemovePicture come after drawing on a picture, so the final pixels depend
            // on the steps being replayed in this order.
            s.SetPicture(opaque);
            s.Print("x");
            s.Clear();
            s.SetBackColor(kWhiteColor);
            s.RemovePicture();
            s.Print("cleared");
        },
    };
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        SCOPED_TRACE(i);
        DrawingSurface drawn(60, 40);
        DrawingSurface noted(60, 40);
        noted.DeferDrawing();
        scripts[i](drawn);
        scripts[i](noted);
        const DeferredDrawing drawing = noted.TakeDrawing();
        QImage painted;
        // The drawing is complete in itself and can be painted on another thread. Joining before
        // the comparison ensures that painted is finished when it is read.
        std::thread([&] { painted = drawing.Draw(); }).join(); // as the writers paint
        EXPECT_EQ(painted, drawn.Image());
        // The surface still answers for its size after the drawing was taken, and the painted
        // image follows the resizes in the script.
        EXPECT_EQ(painted.size(), QSize(noted.Width(), noted.Height()));
    }
    // Reading the pixels while drawing is deferred draws what was noted first.
    DrawingSurface s(20, 10);
    s.SetBackColor(ColorFromRgb(5, 5, 5));
    s.DeferDrawing();
    s.Clear();
    // Reading a pixel must first paint the noted Clear, or the background colour would not be
    // there yet.
    EXPECT_EQ(s.Pixel(3, 3), ColorFromRgb(5, 5, 5));
    s.FillRect(0, 0, 1, 1, kRedColor);
    EXPECT_EQ(s.Image().pixel(1, 1), qRgb(255, 0, 0));
    // Image() has painted the fill already, so nothing is left to hand over; otherwise it would be
    // drawn twice.
    EXPECT_TRUE(s.TakeDrawing().drawings.empty());
}

TEST_F(PictureSkin, CachedLoadsDrawAndReportWhatFreshLoadsDo)
{
    folder.Write("a.bmp", RL(2, 1, { 0, kRed565 }, { { 1, 0 } }));
    // Begins with neither signature, so it loads as the placeholder and writes one message.
    folder.Write("odd.bmp", "GIF89a");
    PictureCache cache;
    DrawingSurface cached(0, 0, true);
    DrawingSurface fresh(0, 0, true);
    TextRenderSink freshSink;
    // The first round fills the cache and the second is served from it, while the other surface
    // loads without one both times.
    for (int round = 0; round < 2; ++round) {
        for (const char* name : { "a.bmp", "odd.bmp" }) {
            LoadSkinImage(folder.Path(name), cached, sink, &cache);
            LoadSkinImage(folder.Path(name), fresh, freshSink);
            EXPECT_EQ(cached.Image(), fresh.Image());
        }
    }
    // The failed file has an entry too, so the cache also remembers that a picture could not be
    // read.
    EXPECT_EQ(cache.PictureCount(), 2u);
    EXPECT_EQ(sink.info, freshSink.info);
    // One message per round for odd.bmp: a hit in the cache must repeat the report and not swallow
    // it.
    EXPECT_EQ(std::count(sink.info.begin(), sink.info.end(), '\n'), 2);
    // A changed file (another size) is decoded again.
    folder.Write("a.bmp", RL(3, 1, { 0, kRed565 }, { { 1, 1, 1 } }));
    // The new file is one code byte longer than the old one, and that difference in size makes the
    // cache drop its entry for the same path.
    LoadSkinImage(folder.Path("a.bmp"), cached, sink, &cache);
    EXPECT_EQ(cached.ScaleWidth(), 3);
    EXPECT_EQ(cached.Pixel(2, 0), kRedRL);
}

} // namespace
