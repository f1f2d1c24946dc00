// Pictures that hold less than their headers declare, pictures too large to keep whole, and the
// cache's budget: what is drawn, what the information box says, and that a redraw decodes nothing.
#include "RenderFixture.h"

#include "HostileFiles.h"
#include "render/PictureCache.h"
#include "render/RLBitmap.h"
#include "render/SkinImage.h"

#include <QBuffer>
#include <QImageReader>

#include <functional>

using fixture::At;
using fixture::RL;

namespace {

constexpr QRgb kMagentaPixel = 0xFFFF00FFu;
constexpr int kRed565 = 0xF800;
constexpr int kGreen565 = 0x07E0;
constexpr QRgb kRedRL = 0xFFF80000u;
constexpr QRgb kGreenRL = 0xFF00FC00u;

void Put32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

// A 24-bit bitmap whose rows are stored top row first (a negative height).
std::string TopDown(const std::string& bottomUp)
{
    const std::size_t offset = Get32(bottomUp, 10);
    const auto height = static_cast<std::int32_t>(Get32(bottomUp, 22));
    const std::size_t stride = (bottomUp.size() - offset) / static_cast<std::size_t>(height);
    std::string out = bottomUp.substr(0, offset);
    for (std::int32_t row = height - 1; row >= 0; --row)
        out += bottomUp.substr(offset + static_cast<std::size_t>(row) * stride, stride);
    Put32(out, 22, static_cast<std::uint32_t>(-height));
    return out;
}

QRgb RowColour(int, int y)
{
    return qRgb(10 * y, 200 - 10 * y, 7);
}

// The pixels a decoded picture shows, made whole.
QImage Shown(const SkinPicture& p)
{
    return p.picture->Whole();
}

TEST(ShortPictures, DecodeWhatTheyHoldAtTheDeclaredSizeAndSaySo)
{
    const std::string bitmap = fixture::Bmp(4, 6, RowColour);
    const std::size_t rowBytes = 12; // 4 pixels of 3 bytes
    const std::size_t pixelsAt = Get32(bitmap, 10);
    std::string headersOnly = bitmap.substr(0, pixelsAt);
    Put32(headersOnly, 18, 4000);
    Put32(headersOnly, 22, 4000);
    // Codes of the second row stop after its first pixel.
    const std::string rl
        = RL(3, 3, { 0, kRed565, kGreen565 }, { { 1, 1, 1 }, { 2, 2, 2 }, { 1, 1, 1 } });
    const std::string rlCut = rl.substr(0, 12 + 6 + 3 + 3 + 1);

    struct Case {
        const char* name;
        std::string bytes;
        QSize size;
        int rowsHeld;
        // The colour shown at (x, y) for the small ones; null for the large ones, which must
        // show no pixel at all and take next to no memory.
        std::function<QRgb(int, int)> expected;
    };
    const Case cases[] = {
        { "12-byte RL declaring 4000 x 4000", HugeRLHeader(4000, 4000), QSize(4000, 4000), 0,
            nullptr },
        { "bitmap headers declaring 4000 x 4000", headersOnly, QSize(4000, 4000), 0, nullptr },
        { "RL whose codes stop in its second row", rlCut, QSize(3, 3), 1,
            [](int x, int y) {
                return y == 0 ? kRedRL : y == 1 && x == 0 ? kGreenRL : kMagentaPixel;
            } },
        { "RL with fewer row entries than rows", RL(2, 3, { 0, kRed565 }, { { 1, 1 } }, false, 1),
            QSize(2, 3), 1, [](int, int y) { return y == 0 ? kRedRL : kMagentaPixel; } },
        // Rows are stored bottom row first: the rows held are the bottom ones.
        { "bitmap cut inside its third row", bitmap.substr(0, pixelsAt + 2 * rowBytes + 5),
            QSize(4, 6), 2, [](int x, int y) { return y >= 4 ? RowColour(x, y) : kMagentaPixel; } },
        { "top-down bitmap cut inside its third row",
            TopDown(bitmap).substr(0, pixelsAt + 2 * rowBytes + 5), QSize(4, 6), 2,
            [](int x, int y) { return y < 2 ? RowColour(x, y) : kMagentaPixel; } },
    };
    fixture::Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("p.bmp", c.bytes);
        const SkinPicture p = DecodeSkinPicture(folder.Path("p.bmp"));
        EXPECT_EQ(p.status, PictureStatus::Decoded);
        EXPECT_EQ(p.picture->size, c.size);
        EXPECT_EQ(p.picture->info,
            "Picture cut short (data for " + std::to_string(c.rowsHeld) + " of its "
                + std::to_string(c.size.height()) + " rows; " + std::to_string(c.size.width())
                + " x " + std::to_string(c.size.height()) + " pixels, the rest transparent) in "
                + folder.Path("p.bmp") + "\r\n");
        if (!c.expected) {
            EXPECT_TRUE(p.picture->held.isEmpty());
            EXPECT_LT(p.picture->Bytes(), 1024u);
            continue;
        }
        const QImage shown = Shown(p);
        ASSERT_EQ(shown.size(), c.size);
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                EXPECT_EQ(shown.pixel(x, y), c.expected(x, y)) << x << "," << y;
    }
    // Whole files say nothing.
    folder.Write("whole.bmp", rl);
    EXPECT_EQ(DecodeSkinPicture(folder.Path("whole.bmp")).picture->info, "");
    folder.Write("whole.bmp", bitmap);
    EXPECT_EQ(DecodeSkinPicture(folder.Path("whole.bmp")).picture->info, "");
}

TEST(ShortPictures, BitmapsAreMeasuredByTheirHeadersBeforeAnyPixelIsDecoded)
{
    // The toolkit tells no size for a bitmap stored top row first, and would decode it whole
    // before its size could be judged: with room for no such picture it could not even try.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    std::string huge = fixture::Bmp(2, 2, RowColour);
    Put32(huge, 18, 5000);
    Put32(huge, 22, static_cast<std::uint32_t>(-4000));
    Put32(huge, 10, 0); // no data offset either
    const SkinPicture refused = DecodeSkinBytes("top.bmp", huge);
    EXPECT_EQ(refused.status, PictureStatus::TooLarge);
    EXPECT_EQ(
        refused.picture->info, "Picture too large to show (5000 x 4000 pixels) in top.bmp\r\n");
    std::string cut = TopDown(fixture::Bmp(4, 6, RowColour)).substr(0, 54 + 12);
    Put32(cut, 18, 3000);
    Put32(cut, 22, static_cast<std::uint32_t>(-2000));
    const SkinPicture held = DecodeSkinBytes("cut.bmp", cut);
    QImageReader::setAllocationLimit(limit);
    EXPECT_EQ(held.status, PictureStatus::Decoded);
    EXPECT_EQ(held.picture->size, QSize(3000, 2000));
    EXPECT_TRUE(held.picture->held.isEmpty()); // 12 bytes hold no row of 9000
}

TEST(ShortPictures, ACompressedBitmapShowsColourZeroWhereItsCodesPaintNothing)
{
    // An 8-bit run-length bitmap of 40 x 30 whose codes paint five pixels of the bottom row,
    // skip, paint four more and end. The toolkit's decoder leaves the other pixels as whatever
    // its memory held; they must show palette colour 0, the same on every decode.
    std::string bytes = fixture::Bmp(1, 1, [](int, int) { return 0u; }).substr(0, 54);
    std::string palette;
    for (int i = 0; i < 16; ++i)
        palette += std::string { static_cast<char>(i), static_cast<char>(255 - i),
            static_cast<char>(i * 3), 0 };
    const std::string codes("\x05\x07\x00\x02\x05\x03\x04\x09\x00\x01", 10);
    bytes += palette + codes;
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, 54 + 64);
    Put32(bytes, 18, 40);
    Put32(bytes, 22, 30);
    bytes[28] = 8; // bits a pixel
    Put32(bytes, 30, 1); // run-length, 8 bits
    Put32(bytes, 34, static_cast<std::uint32_t>(codes.size()));
    Put32(bytes, 46, 16);
    const QRgb colour0 = qRgb(0, 255, 0);
    const QRgb colour7 = qRgb(21, 248, 7);
    const QRgb colour9 = qRgb(27, 246, 9);
    for (int round = 0; round < 3; ++round) {
        {
            // Memory the decoder may be given next, full of something else.
            std::vector<char> used(4096);
            volatile char* fill = used.data();
            for (std::size_t i = 0; i < used.size(); ++i)
                fill[i] = '\x5A';
        }
        const SkinPicture p = DecodeSkinBytes("rle.bmp", bytes);
        ASSERT_EQ(p.status, PictureStatus::Decoded);
        const QImage shown = p.picture->Whole();
        ASSERT_EQ(shown.size(), QSize(40, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool run = y == 29 && x < 5;
                const bool moved = y == 26 && x >= 10 && x < 14; // 5 right and 3 up from (5, 29)
                ASSERT_EQ(shown.pixel(x, y),
                    run         ? colour7
                        : moved ? colour9
                                : colour0)
                    << x << "," << y;
            }
    }
}

// A layer of 50 sprites over four 12-byte files declaring 4000 x 4000 pixels, and one real
// sprite above them.
struct LyingLayer : ::testing::Test {
    fixture::Folder folder;
    std::unique_ptr<fixture::Scene> scene;
    std::unique_ptr<fixture::Scene> alone; // the real sprite only

    void SetUp() override
    {
        std::string text = "<layer l>\n";
        for (int i = 0; i < 4; ++i)
            folder.Write("s/f/lie" + std::to_string(i) + ".bmp", HugeRLHeader(4000, 4000));
        for (int i = 0; i < 50; ++i)
            text += "<sprite e" + std::to_string(i) + " x=" + std::to_string(i * 3)
                + " y=" + std::to_string(i % 7) + " bmp=lie" + std::to_string(i % 4) + ".bmp>\n";
        const std::string real = "<sprite real x=20 y=30 z=1 bmp=real.bmp>\n";
        folder.Write("s/f/real.bmp", fixture::SolidBmp(10, 8, qRgb(30, 60, 90)));
        folder.Write("s/f/ui/t.ui", text + real + "</layer>\n");
        scene = std::make_unique<fixture::Scene>(
            text + real + "</layer>\n", folder.Path("s/f/ui/t.ui"));
        alone = std::make_unique<fixture::Scene>(
            "<layer l>\n" + real + "</layer>\n", folder.Path("s/f/ui/t.ui"));
    }
    std::size_t Lines(const std::string& info, const std::string& line)
    {
        std::size_t n = 0;
        for (std::size_t at = info.find(line); at != std::string::npos;
             at = info.find(line, at + 1))
            ++n;
        return n;
    }
};

TEST_F(LyingLayer, DrawsWhatTheFilesHoldAndARedrawDecodesNothing)
{
    const std::uint64_t before = PictureDecodes();
    scene->renderer.DrawSingleLayer(scene->Layer("l"), scene->preview);
    EXPECT_EQ(PictureDecodes() - before, 5u); // each file once
    const QImage first = scene->preview.Image();

    const std::uint64_t second = PictureDecodes();
    scene->sink.info.clear();
    scene->renderer.DrawSingleLayer(scene->Layer("l"), scene->preview);
    EXPECT_EQ(PictureDecodes(), second);
    EXPECT_EQ(scene->preview.Image(), first);
    // What they hold is nothing: only the real sprite shows.
    alone->renderer.DrawSingleLayer(alone->Layer("l"), alone->preview);
    EXPECT_EQ(first, alone->preview.Image());
    // Every drawing says it, as the load of a file always does.
    const std::string line = "Picture cut short (data for 0 of its 4000 rows; 4000 x 4000 "
                             "pixels, the rest transparent) in ";
    EXPECT_EQ(Lines(scene->sink.info, line), 50u) << scene->sink.info;
    EXPECT_EQ(Lines(scene->sink.info, folder.Path("s/f/ui/../lie3.bmp")), 12u);
    // The element is measured at the declared size.
    EXPECT_EQ(scene->Element("l", "e7")->Width, 4000);
    EXPECT_EQ(scene->Element("l", "e7")->Height, 4000);
}

TEST_F(LyingLayer, ALyingBackgroundIsShownWithoutMakingItsPixels)
{
    folder.Write("s/f/background/default.bmp", HugeRLHeader(4000, 4000));
    scene->renderer.DrawBackground(scene->preview);
    // Still only what the file holds: nothing was made at 4000 x 4000.
    const SurfacePicture* shown = scene->renderer.pctTmp.ShownPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->held.isEmpty());
    EXPECT_EQ(scene->renderer.pctTmp.Width(), 4000);
    scene->renderer.DrawSingleLayer(scene->Layer("l"), scene->preview);
    alone->renderer.DrawSingleLayer(alone->Layer("l"), alone->preview);
    EXPECT_EQ(scene->preview.Image(), alone->preview.Image()); // the cleared colour shows
}

TEST_F(LyingLayer, TheHighlightedLiarCoversWhatItsDeclaredSizeCovers)
{
    // Inverted, the transparent picture is opaque green from the element's corner on, as the
    // whole 4000 x 4000 picture would be; nothing more is decoded.
    scene->renderer.DrawSingleLayer(scene->Layer("l"), scene->preview);
    const std::uint64_t before = PictureDecodes();
    const ElementPtr e = scene->Element("l", "e10"); // at 30, 3
    scene->renderer.RefreshPreview(scene->Layer("l"), e, scene->preview);
    EXPECT_EQ(PictureDecodes(), before);
    const QImage& shown = scene->preview.Image();
    EXPECT_EQ(shown.pixel(30, 3), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(199, 99), qRgb(0, 255, 0));
    EXPECT_NE(shown.pixel(29, 50), qRgb(0, 255, 0));
    EXPECT_NE(shown.pixel(100, 2), qRgb(0, 255, 0));
}

// 4000 x 4000 RL: colour bands 200 pixels wide and high, so that a copy reduced by four shows
// the very same pixels.
std::string BandedRL()
{
    std::vector<std::vector<int>> rows(4000);
    for (int y = 0; y < 4000; ++y)
        for (int band = 0; band < 20; ++band)
            rows[static_cast<std::size_t>(y)].insert(
                rows[static_cast<std::size_t>(y)].end(), { 0xFE, 1 + (band + y / 200) % 3, 200 });
    return RL(4000, 4000, { 0, kRed565, kGreen565, 0x001F }, rows);
}

TEST(TooLargePictures, AreKeptReducedAndDecodedOncePerStamp)
{
    fixture::Folder folder;
    folder.Write("s/f/big.bmp", BandedRL());
    QImage photo(3000, 3000, QImage::Format_RGB32);
    photo.fill(qRgb(200, 100, 50));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG"));
    folder.Write("s/f/photo.jpg", jpeg.toStdString());

    const SkinPicture big = DecodeSkinPicture(folder.Path("s/f/big.bmp"));
    ASSERT_EQ(big.status, PictureStatus::Decoded);
    EXPECT_EQ(big.picture->size, QSize(4000, 4000));
    EXPECT_EQ(big.picture->reduction, 4);
    EXPECT_LE(big.picture->Bytes(), kReducedPictureBytes);
    EXPECT_EQ(big.picture->info,
        "Picture too large to keep whole (4000 x 4000 pixels): drawn from a copy reduced 4 times "
        "in "
            + folder.Path("s/f/big.bmp") + "\r\n");
    QImage full;
    ASSERT_EQ(DecodeRLBitmap(BandedRL(), full), RLResult::Decoded);
    EXPECT_EQ(big.picture->Whole(), full);

    const SkinPicture p = DecodeSkinPicture(folder.Path("s/f/photo.jpg"));
    ASSERT_EQ(p.status, PictureStatus::Decoded);
    EXPECT_EQ(p.picture->size, QSize(3000, 3000));
    EXPECT_EQ(p.picture->reduction, 3);
    EXPECT_LE(p.picture->Bytes(), kReducedPictureBytes);
    const QRgb colour = p.picture->Whole().pixel(2999, 1500);
    EXPECT_LE(std::abs(qRed(colour) - 200) + std::abs(qGreen(colour) - 100)
            + std::abs(qBlue(colour) - 50),
        12);

    // Drawn through the cache: decoded once, and a sprite shows the part of the picture under it.
    const std::string text = "<layer l>\n<sprite a x=-1100 y=-1150 bmp=big.bmp>\n"
                             "<sprite b x=150 y=0 bmp=photo.jpg>\n</layer>\n";
    folder.Write("s/f/ui/t.ui", text);
    fixture::Scene scene(text, folder.Path("s/f/ui/t.ui"));
    const std::uint64_t before = PictureDecodes();
    scene.renderer.DrawSingleLayer(scene.Layer("l"), scene.preview);
    scene.renderer.DrawSingleLayer(scene.Layer("l"), scene.preview);
    EXPECT_EQ(PictureDecodes() - before, 2u);
    const QImage& shown = scene.preview.Image();
    for (int y = 0; y < scene.preview.Height(); ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(shown.pixel(x, y), full.pixel(x + 1100, y + 1150)) << x << "," << y;
}

std::shared_ptr<const DecodedPicture> Solid(int side)
{
    auto d = std::make_shared<DecodedPicture>();
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    static_cast<SurfacePicture&>(*d) = SurfacePicture::Of(image);
    return d;
}

TEST(PictureCacheBudget, ThePicturesDrawnLongestAgoGoFirst)
{
    const std::size_t one = Solid(100)->Bytes();
    PictureCache cache(3 * one);
    const FileStamp stamp { 1, 2 };
    for (const char* path : { "a", "b", "c" })
        cache.StorePicture(path, stamp, Solid(100));
    EXPECT_TRUE(cache.FindPicture("a", stamp)); // drawn again: b is now the oldest
    cache.StorePicture("d", stamp, Solid(100));
    EXPECT_EQ(cache.PictureCount(), 3u);
    EXPECT_FALSE(cache.FindPicture("b", stamp));
    for (const char* path : { "a", "c", "d" })
        EXPECT_TRUE(cache.FindPicture(path, stamp)) << path;
    EXPECT_LE(cache.Bytes(), 3 * one);
    // A picture larger than the whole budget is not kept; nothing else is dropped for it.
    cache.StorePicture("e", stamp, Solid(200));
    EXPECT_FALSE(cache.FindPicture("e", stamp));
    EXPECT_EQ(cache.PictureCount(), 3u);
}

} // namespace
