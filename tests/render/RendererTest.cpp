// DrawElement: positions and boxes, alignment and offsets, text fitting, LIST cells, highlight,
// the value reading helpers and the saturation of absurd numbers.
#include "RenderFixture.h"

#include "render/ElementValues.h"
#include "render/RLBitmap.h"
#include "text/Numbers.h"

#include "HostileFiles.h"

using fixture::At;

namespace {

// A skin folder with a template file and pictures beside its ui folder.
struct ElementScene : ::testing::Test {
    // Declared before scene, so it is destroyed after it: the files on disk outlast the renderer
    // that reads them.
    fixture::Folder folder;
    std::unique_ptr<fixture::Scene> scene;

    // Writes the text as a template and builds a new Scene over the same text. A second call
    // replaces document, renderer, sink and preview together, so references taken from the old
    // scene, such as those from E, must not be kept across it.
    void Load(const std::string& text)
    {
        folder.Write("s/f/ui/t.ui", text);
        scene = std::make_unique<fixture::Scene>(text, folder.Path("s/f/ui/t.ui"));
        // The white background is what the pixel checks compare with kWhiteColor. Expected copies
        // the same background colour, so that whole images can be compared.
        scene->preview.SetBackColor(kWhiteColor);
        scene->preview.Clear();
    }
    // Puts the picture one folder above the template, where the plain names in bmp= are looked up.
    void Picture(const std::string& name, int w, int h, QRgb colour)
    {
        folder.Write("s/f/" + name, fixture::SolidBmp(w, h, colour));
    }
    // Looks only in layer l, and the result is dereferenced unchecked: the loaded text must define
    // that layer and key.
    clsElement& E(const std::string& key) { return *scene->Element("l", key); }
    void Draw(const std::string& key, bool highlight = false, int ox = 0, int oy = 0)
    {
        scene->renderer.DrawElement(E(key), scene->preview, ox, oy, highlight);
    }
    // The same text drawn by hand where the renderer should have put it, with its font.
    QImage Expected(const std::string& line, double x, double y)
    {
        // Font, size and colour are taken from the preview as the last drawing left them. So call
        // this after the Draw to be checked and before another element changes them. It proves
        // where the text went and that nothing else was painted, but not that the font itself is
        // right; tests that care check the font separately.
        DrawingSurface& d = scene->preview;
        DrawingSurface s(d.Width(), d.Height());
        s.SetBackColor(d.BackColor());
        s.Clear();
        s.SetFontName(d.FontName());
        s.SetFontBold(d.FontBold());
        s.SetFontSize(d.FontSize());
        s.SetForeColor(d.ForeColor());
        s.CurrentX = x;
        s.CurrentY = y;
        s.Print(line);
        return s.Image();
    }
};

TEST_F(ElementScene, NothingDrawnKeepsTheUnhittableBox)
{
    // The button has neither picture nor text, so its box stays at 10000, 10000 with no size.
    // XProperty and YProperty still take the drawing offset: 5 + 10 = 15 and 6 + 20 = 26.
    Load("<layer l>\n<button b x=5 y=6>\n<text t x=1 y=2 w=50>\n</layer>\n");
    Draw("b", false, 10, 20);
    EXPECT_EQ(E("b").X, 10000);
    EXPECT_EQ(E("b").y, 10000);
    EXPECT_EQ(E("b").Width, 0);
    EXPECT_EQ(E("b").Height, 0);
    EXPECT_EQ(E("b").XProperty, 15);
    EXPECT_EQ(E("b").YProperty, 26);
    // A TEXT without text prints "XXX", top-aligned.
    Draw("t");
    EXPECT_EQ(E("t").X, 1);
    EXPECT_EQ(E("t").y, 2);
    EXPECT_EQ(scene->preview.Image(), Expected("XXX", 1, 2));
}

TEST_F(ElementScene, PictureFramesStripesAndPhases)
{
    // A 100-pixel-high strip of four frames, each a colour of its own.
    folder.Write("s/f/strip.bmp", fixture::Bmp(10, 100, [](int, int y) {
        // Four frames in 100 rows make 25 rows each: y 0 to 24 is red, 25 to 49 green, 50 to 74
        // blue, and the rest nearly black.
        const QRgb colours[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9) };
        return colours[y / 25];
    }));
    // The phase counts from zero, so iconphase=2 picks the third frame. The elements stand 20
    // pixels apart and the strip is 10 wide, so each can be probed in a column of its own.
    Load("<layer l>\n<sprite a x=0 y=0 bmp=strip.bmp#4>\n<sprite i x=20 y=0 iconspr=strip.bmp#4 "
         "iconphase=2>\n"
         "<sprite z x=40 y=0 bmp=strip.bmp#0 iconspr=strip.bmp#40000>\n"
         "<sprite beyond x=60 y=0 iconspr=strip.bmp#4 iconphase=9>\n</layer>\n");
    for (const char* k : { "a", "i", "z", "beyond" })
        Draw(k);
    const QImage& img = scene->preview.Image();
    EXPECT_EQ(At(img, 5, 24), ColorFromRgb(255, 0, 0));
    EXPECT_EQ(At(img, 5, 25), kWhiteColor); // only the first frame
    EXPECT_EQ(E("a").Height, 25);
    EXPECT_EQ(At(img, 25, 0), ColorFromRgb(0, 0, 255)); // rows 50 to 74
    EXPECT_EQ(At(img, 25, 24), ColorFromRgb(0, 0, 255));
    EXPECT_EQ(At(img, 25, 25), kWhiteColor);
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(At(img, 45, y), kWhiteColor) << y; // "#0" and "#40000": no frame
        EXPECT_EQ(At(img, 65, y), kWhiteColor) << y; // a phase beyond the strip
    }
}

TEST_F(ElementScene, RightAlignedPictureMovesTheText)
{
    // Only the first column is red. The rest is magenta, which a normal drawing leaves out, so the
    // background shows through there.
    folder.Write("s/f/p.bmp", fixture::Bmp(40, 20, [](int x, int) {
        return x == 0 ? qRgb(255, 0, 0) : qRgb(255, 0, 255);
    }));
    Load("<layer l>\n<text b x=100 y=10 bmp=p.bmp bmpalign=right text=Go padding=4 "
         "color=#0000FF>\n</layer>\n");
    scene->preview.Clear();
    Draw("b");
    // Right alignment puts the right edge of the 40-pixel picture at x: 100 - 40 = 60. XProperty
    // keeps the 100 that was asked for.
    EXPECT_EQ(E("b").X, 60);
    EXPECT_EQ(E("b").XProperty, 100);
    // The text starts at the moved left edge plus the padding, 60 + 4 = 64. The loop then adds the
    // one visible picture column by hand, 20 rows from y = 10.
    QImage expected = Expected("Go", 64, 10);
    for (int y = 10; y < 30; ++y)
        expected.setPixel(60, y, qRgb(255, 0, 0));
    EXPECT_EQ(scene->preview.Image(), expected);
}

TEST_F(ElementScene, CentredPictureIgnoresItsOffsetTheTextTakesIt)
{
    // The picture is magenta throughout, so it takes part in the layout but leaves no pixel, and
    // the image can be compared with the text alone.
    folder.Write("s/f/p.bmp", fixture::Bmp(40, 20, [](int, int) { return qRgb(255, 0, 255); }));
    Load("<layer l>\n<text b x=100 y=10 bmp=p.bmp bmpalign=center+5 align=center "
         "text=i>\n</layer>\n");
    scene->preview.Clear();
    Draw("b");
    // 100 less half of the picture's width: 100 - 20 = 80.
    EXPECT_EQ(E("b").X, 80); // centred on x, not moved by the 5
    const double width = scene->preview.TextWidth("i");
    // The room left beside the text is rounded first and then halved as an integer. With a text 3
    // pixels wide, 40 - 3 = 37 halves to 18, and the text starts at 80 + 5 + 18 = 103. Halving as
    // a double would give 18.5 and a different image.
    const double x = 80 + 5 + static_cast<double>(RoundToInt<std::int32_t>(40 - width) / 2);
    EXPECT_EQ(scene->preview.Image(), Expected("i", x, 10));
}

TEST_F(ElementScene, TextShrinksOnePointAtATimeUntilItFitsOrIsBelowThree)
{
    Load("<layer l>\n<text t x=0 y=0 w=60 padding=5 fontsize=30 text='Wide text here'>\n"
         "<text tiny x=0 y=0 w=1 fontsize=30 text='Wide'>\n<text d x=0 y=0 text=a>\n"
         "<text bold x=0 y=0 text=a font=tahomabd fontsize=14>\n</layer>\n");
    Draw("t");
    DrawingSurface& d = scene->preview;
    // The drawn size is one point below the fontsize given, so 30 starts at 29, and less than 29
    // means that the text did shrink.
    const int size = d.FontSize();
    EXPECT_LT(size, 29);
    // The width to fit is w less the padding on both sides: 60 - 2 * 5 = 50.
    EXPECT_LE(d.TextWidth("Wide text here"), 50);
    // One point more no longer fits, so the shrinking stopped at the first size that did. This
    // changes the preview's font by hand; the next Draw sets its own.
    d.SetFontSize(size + 1);
    EXPECT_GT(d.TextWidth("Wide text here"), 50);
    // Below 3 points after the fit to w; the fit to the box then takes one more point.
    Draw("tiny");
    EXPECT_EQ(d.FontSize(), 1);
    Draw("d");
    // Without font attributes an element gets Verdana at 8 points, not what the element before it
    // left behind.
    EXPECT_EQ(d.FontSize(), 8);
    EXPECT_EQ(d.FontName(), "Verdana");
    EXPECT_FALSE(d.FontBold());
    Draw("bold");
    EXPECT_EQ(d.FontSize(), 13);
    // The ending "bd" is taken off the name and turned into bold.
    EXPECT_EQ(d.FontName(), "tahoma");
    EXPECT_TRUE(d.FontBold());
}

TEST_F(ElementScene, AnEmptyFontNameKeepsThePreviousFont)
{
    struct Row {
        const char* font;
        const char* name;
        bool bold;
    };
    // Both quoted empty names leave tahoma in place. A bare "bd" is empty once its ending is gone,
    // so it keeps the name too but still sets bold.
    const Row rows[] = {
        { "''", "tahoma", false },
        { "\"\"", "tahoma", false },
        { "bd", "tahoma", true },
        { "'arialbd'", "arial", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.font);
        Load(std::string(
                 "<layer l>\n<text a x=0 y=0 text=a font=tahoma>\n<text b x=0 y=0 text=b font=")
            + row.font + ">\n</layer>\n");
        // Drawn first to leave tahoma on the surface. Load made a new preview for this row, so the
        // name can come from nowhere else.
        Draw("a");
        Draw("b");
        EXPECT_EQ(scene->preview.FontName(), row.name);
        EXPECT_EQ(scene->preview.FontBold(), row.bold);
    }
}

TEST_F(ElementScene, ALookupCutAtTheLinkLimitIsSaidOncePerDrawing)
{
    // t0 -> ... -> t(links-1), the last one holding the colour: with 1000 definitions it is
    // found at the last link followed; with 1001 the chain is cut before it.
    struct Row {
        int links;
        ColorValue colour;
        const char* info;
    };
    // The cut is named by the link where it happens, so 1001 and 20000 definitions give the same
    // message.
    const Row rows[] = {
        { 1000, kRedColor, "" },
        { 1001, kBlackColor, "Template chain longer than 1000 links at t1000\r\n" },
        { 20000, kBlackColor, "Template chain longer than 1000 links at t1000\r\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.links);
        Load(TemplateChainText(row.links, 3));
        scene->renderer.DrawSingleLayer(scene->Layer("main"), scene->preview);
        EXPECT_EQ(scene->preview.ForeColor(), row.colour);
        // Compared as a whole, so a message repeated within one drawing would fail.
        EXPECT_EQ(scene->sink.info, row.info);
        // The next drawing says it again.
        scene->sink.info.clear();
        scene->renderer.DrawElement(*scene->Element("main", "e1"), scene->preview, 0, 0, true);
        EXPECT_EQ(scene->sink.info, row.info);
    }
}

TEST_F(ElementScene, AFontChainCutIsNamedAsOne)
{
    std::string text;
    // Each definition points to the next and only f0 gives a size. The last one points to f1100,
    // which does not exist, but the cut at f1000 comes first.
    for (int i = 0; i < 1100; ++i)
        text += "<fonttype f" + std::to_string(i) + " fonttype=f" + std::to_string(i + 1)
            + (i == 0 ? " fontsize=13" : "") + ">\n";
    text += "<layer l>\n<text a x=0 y=0 text=a fonttype=f0>\n</layer>\n";
    Load(text);
    Draw("a");
    EXPECT_EQ(scene->sink.info, "Font chain longer than 1000 links at f1000\r\n");
    EXPECT_EQ(scene->preview.FontSize(), 12); // what the chain gave before the cut still counts
}

TEST_F(ElementScene, SliderPrintsItsValueAndButtonsWithoutTextPrintNothing)
{
    Load("<layer l>\n<slider s x=3 y=4 value=30|0|100>\n<button b x=3 y=4>\n</layer>\n");
    scene->preview.Clear();
    // The button goes first at the slider's place. Printing an empty line gives a blank image to
    // compare with, and the slider can then be drawn on the same surface without clearing it.
    Draw("b");
    EXPECT_EQ(scene->preview.Image(), Expected("", 0, 0));
    Draw("s");
    EXPECT_EQ(scene->preview.Image(), Expected("30", 3, 4));
}

TEST_F(ElementScene, ListFillsItsCellsWithTheLastLayerRepeating)
{
    Picture("a.bmp", 10, 10, qRgb(255, 0, 0));
    Picture("b.bmp", 10, 10, qRgb(0, 0, 255));
    // The template yields two layers for six cells: a fills the first and b the other five.
    Load("<layer a>\n<sprite p x=0 y=0 bmp=a.bmp>\n</layer>\n<layer b>\n<sprite p x=0 y=0 "
         "bmp=b.bmp>\n</layer>\n"
         "<layer l>\n<list cells x=5 y=5 cellw=20 cellh=20 col=3 row=2 "
         "element_template='\"a\"+b'>\n</layer>\n");
    scene->preview.Clear();
    Draw("cells");
    const QImage& img = scene->preview.Image();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(At(img, 5 + 20 * c, 5 + 20 * r),
                r == 0 && c == 0 ? ColorFromRgb(255, 0, 0) : ColorFromRgb(0, 0, 255))
                << r << "," << c;
    EXPECT_EQ(E("cells").X, 5);
    // The box spans the whole grid: 3 columns of 20 and 2 rows of 20.
    EXPECT_EQ(E("cells").Width, 60);
    EXPECT_EQ(E("cells").Height, 40);
}

TEST_F(ElementScene, HighlightInvertsPicturesAndPrintsRed)
{
    folder.Write("s/f/p.bmp", fixture::Bmp(20, 20, [](int x, int y) {
        return (x < 3 && y < 3) ? qRgb(255, 0, 255) : qRgb(10, 20, 30);
    }));
    Load("<layer l>\n<button b x=0 y=0 bmp=p.bmp>\n<button t x=30 y=0 text=HIGH fontsize=30 "
         "color=#0000FF>\n</layer>\n");
    scene->preview.Clear();
    Draw("b", true);
    Draw("t", true);
    const QImage& img = scene->preview.Image();
    // Magenta is inverted to green here, so a highlighted picture is drawn whole, without the
    // transparency of a normal drawing. The other colour turns from 10, 20, 30 into 245, 235, 225.
    EXPECT_EQ(At(img, 0, 0), ColorFromRgb(0, 255, 0));
    EXPECT_EQ(At(img, 19, 19), ColorFromRgb(245, 235, 225));
    bool red = false;
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (At(img, x, y) == kRedColor)
                red = true;
    // Strokes of a 29-point font are wide enough to hold pixels of the pure colour.
    EXPECT_TRUE(red);
}

TEST_F(ElementScene, AbsurdNumbersSaturate)
{
    Load("<layer l>\n<text t x=3000000000 y=-3000000000 padding=40000 paddingleft=-99999 text=a>\n"
         "<text f x=0 y=0 w=40 fontsize=2000000000 text=abc>\n<text g x=0 y=0 fontsize=1e300 "
         "text=abc>\n"
         "<list big x=0 y=0 cellw=1e20 cellh=5 col=1e20 row=3 "
         "element_template=nothing>\n</layer>\n");
    // Coordinates beyond the int range are added to offsets at its ends, so the sums must stop at
    // the limits instead of wrapping round.
    Draw("t", false, 2147483647, -2147483647);
    EXPECT_EQ(E("t").XProperty, 2147483647);
    EXPECT_EQ(E("t").YProperty, -2147483647 - 1);
    Draw("f");
    EXPECT_LE(scene->preview.TextWidth("abc"), 40);
    Draw("g");
    // There is no w to shrink to here, so only the upper limit holds the size.
    EXPECT_EQ(scene->preview.FontSize(), kMaxFontPoints);
    Draw("big");
    // The columns saturate while the rows stay exact, 3 * 5 = 15. No layer is called nothing, so
    // the box comes from the cell numbers alone.
    EXPECT_EQ(E("big").Width, 2147483647);
    EXPECT_EQ(E("big").Height, 15);
}

TEST(ElementValueHelpers, ParseAlignmentValueOrDefaultUnquoteValue)
{
    struct Case {
        const char* text;
        int def;
        int code;
        std::int16_t offset;
    };
    // An offset of 7 in the last column means that the text had none and the variable kept its
    // value. "+2.5" has an offset but no word, so the default code stands beside it; "top" is not
    // a known word and gives the default too.
    const Case cases[] = {
        { "", kAlignLeft, kAlignLeft, 7 },
        { "CENTER", kAlignTop, kAlignCenter, 7 },
        { "right-5", kAlignLeft, kAlignRight, -5 },
        { "center+10", kAlignLeft, kAlignCenter, 10 },
        { "Bottom", kAlignTop, kAlignBottom, 7 },
        { "left+70000", kAlignLeft, kAlignLeft, 32767 },
        { "+2.5", kAlignLeft, kAlignLeft, 2 },
        { "top", kAlignCenter, kAlignCenter, 7 },
    };
    for (const Case& c : cases) {
        std::int16_t offset = 7;
        EXPECT_EQ(ParseAlignment(c.text, offset, c.def), c.code) << c.text;
        EXPECT_EQ(offset, c.offset) << c.text;
    }
    EXPECT_EQ(ValueOrDefault("12", 5), 12);
    EXPECT_EQ(ValueOrDefault(" 2.5 ", 5), 2);
    EXPECT_EQ(ValueOrDefault("1x", 5), 5);
    EXPECT_EQ(ValueOrDefault("", 5), 5);
    EXPECT_EQ(ValueOrDefault("1e20", 5), 2147483647);
    EXPECT_EQ(UnquoteValue("'abc'", "d"), "abc");
    // A leading quote takes the last character away as well, whatever it is; without a leading
    // quote the text stays as it is. Quotes around nothing give an empty text, and only an empty
    // input gives the default.
    EXPECT_EQ(UnquoteValue("\"ab", "d"), "a");
    EXPECT_EQ(UnquoteValue("''", "d"), "");
    EXPECT_EQ(UnquoteValue("", "d"), "d");
    EXPECT_EQ(UnquoteValue("x'", "d"), "x'");
}

} // namespace
