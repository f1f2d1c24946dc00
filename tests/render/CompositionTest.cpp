// Layers in depth order on the background, states, the preview refresh, node clicks, and the
// bounds of one composition.
#include "RenderFixture.h"

#include "render/RLBitmap.h"

#include <chrono>
#include <filesystem>
#include <functional>

using fixture::At;

namespace {

// Draws small skins and checks the result by single pixels, by the messages the scene's sink
// collects and by the layers reported as drawn. Each test passes its text to LayerScene::Load,
// which writes it to a temporary folder with three plain bitmaps and builds the scene; the
// renderer then draws on scene->preview and Px reads it back. The sink keeps adding to its text,
// so a test that compares the messages of a later draw clears it first. The redraw tests change
// files on disk and call Settle before they draw again.
constexpr ColorValue kR = ColorFromRgb(255, 0, 0);
constexpr ColorValue kG = ColorFromRgb(0, 255, 0);
constexpr ColorValue kB = ColorFromRgb(0, 0, 255);

// Has no scene until Load has run; D, Px and the tests' own uses of scene need that call first.
struct LayerScene : ::testing::Test {
    fixture::Folder folder;
    std::unique_ptr<fixture::Scene> scene;
    std::string ui;

    void Load(const std::string& text)
    {
        // The text lies in s/f/ui and the pictures one level up in s/f, where the renderer looks
        // beside the ui folder.
        ui = folder.Path("s/f/ui/t.ui");
        folder.Write("s/f/ui/t.ui", text);
        scene = std::make_unique<fixture::Scene>(text, ui);
        // All three are 30 x 10 pixels, so a sprite at x covers x to x + 29 and rows y to y + 9.
        folder.Write("s/f/r.bmp", fixture::SolidBmp(30, 10, qRgb(255, 0, 0)));
        folder.Write("s/f/g.bmp", fixture::SolidBmp(30, 10, qRgb(0, 255, 0)));
        folder.Write("s/f/b.bmp", fixture::SolidBmp(30, 10, qRgb(0, 0, 255)));
    }
    DrawingSurface& D() { return scene->preview; }
    ColorValue Px(int x, int y) { return D().Pixel(x, y); }
    // Folders whose last change lies long back: redraws may go by what their listings showed.
    void Settle()
    {
        namespace fs = std::filesystem;
        // Writing or removing a file renews its folder's time, so this has to run after the
        // change. Setting the time throws for a folder that does not exist, so a test must make
        // s/common first.
        for (const char* f : { "s", "s/f", "s/f/ui", "s/common" })
            fs::last_write_time(
                folder.Path(f), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
};

TEST_F(LayerScene, DepthOrderSmallestFirstTiesInLayerOrder)
{
    // A at 0..29, B at 10..39, C at 20..49; z 2, 1, 1 paints B, C, A.
    Load("<layer l>\n<sprite A x=0 y=0 bmp=r.bmp z=2>\n<sprite B x=10 y=0 bmp=g.bmp z=1>\n"
         "<sprite C x=20 y=0 bmp=b.bmp z=1>\n</layer>\n<layer five z=5>\n<sprite n x=0 y=20 "
         "bmp=g.bmp>\n"
         "<sprite m x=0 y=20 bmp=r.bmp z=4>\n</layer>\n");
    scene->renderer.DrawSingleLayer(scene->Layer("l"), D());
    EXPECT_EQ(Px(15, 5), kR); // A over B
    EXPECT_EQ(Px(25, 5), kR); // A over C
    EXPECT_EQ(Px(35, 5), kB); // C over B
    EXPECT_EQ(Px(45, 5), kB);
    for (const ElementPtr& e : scene->Layer("l")->SubElements())
        EXPECT_TRUE(e->bDraw);
    // Without its own z an element takes the layer's: n (5) is painted after m (4).
    scene->renderer.DrawSingleLayer(scene->Layer("five"), D());
    // n comes first in the text, so order by position alone would leave m's red here.
    EXPECT_EQ(Px(5, 25), kG);
}

TEST_F(LayerScene, MissingBackgroundWithASkinFormat)
{
    Load("<layer l>\n</layer>\n");
    scene->values.CurrentSkinFormat = "480_272";
    scene->values.DefaultSkinDirectory = folder.Path("skins");
    scene->renderer.DrawLayer(scene->Layer("l"), D());
    // Each place tried gives one line, first the skin the ui file belongs to, then the default
    // skin directory with the current format. An empty line ends the list.
    const std::string expected = "Unable to locate BACKGROUND default.bmp in "
        + folder.Path("s/f/background/default.bmp")
        + "\r\nUnable to locate BACKGROUND default.bmp in "
        + folder.Path("skins/480_272/background/default.bmp") + "\r\n\r\n";
    EXPECT_EQ(scene->sink.info, expected);
    EXPECT_EQ(scene->sink.statusPanel, "l");
    EXPECT_EQ(scene->renderer.pctTmp.Width(), 480);
    EXPECT_EQ(scene->renderer.pctTmp.Height(), 272);
    EXPECT_EQ(Px(0, 0), ColorFromRgb(0, 0, 150));
    EXPECT_EQ(Px(199, 99), ColorFromRgb(0, 0, 150));

    // No skin directory: one line. 1024_600 makes a 1024 x 600 placeholder.
    scene->sink.info.clear();
    scene->values.DefaultSkinDirectory.clear();
    scene->values.CurrentSkinFormat = "1024_600";
    // Makes the preview take the size of the background, which is checked below up to the far
    // corner at 1023, 599.
    scene->renderer.bFitToBackground = true;
    scene->renderer.DrawBackground(D());
    EXPECT_EQ(scene->sink.info,
        "Unable to locate BACKGROUND default.bmp in " + folder.Path("s/f/background/default.bmp")
            + "\r\n\r\n");
    EXPECT_EQ(D().Width(), 1024);
    EXPECT_EQ(D().Height(), 600);
    EXPECT_EQ(Px(1023, 599), ColorFromRgb(0, 0, 150));
}

TEST_F(LayerScene, BackgroundIsFoundBesideTheUiFolderAndMagentaStaysTheClearedColour)
{
    Load("<layer l>\n</layer>\n");
    // The ten columns on the left are magenta and stay unpainted, so the back colour set below
    // shows through at x 5 but not at x 50.
    folder.Write("s/f/background/default.bmp", fixture::Bmp(200, 100, [](int x, int) {
        return x < 10 ? qRgb(255, 0, 255) : qRgb(1, 2, 3);
    }));
    D().SetBackColor(ColorFromRgb(7, 7, 7));
    scene->renderer.DrawLayer(nullptr, D());
    EXPECT_EQ(scene->sink.info, "");
    EXPECT_EQ(scene->sink.statusPanel, ""); // no layer: the panel is left alone
    EXPECT_EQ(Px(5, 5), ColorFromRgb(7, 7, 7));
    EXPECT_EQ(Px(50, 5), ColorFromRgb(1, 2, 3));
    EXPECT_EQ(scene->sink.busyDepth, 0);
}

TEST_F(LayerScene, StatesDrawTheirUsedLayersOnceInDepthOrder)
{
    // top is used twice and ghost names no layer; neither may add a second drawing or stop the
    // rest. low has no z of its own and comes before top with z 3.
    Load("<layer top z=3>\n<sprite p x=0 y=0 bmp=r.bmp>\n</layer>\n<layer low>\n<sprite p x=0 y=0 "
         "bmp=g.bmp>\n"
         "<sprite q x=40 y=0 bmp=g.bmp>\n</layer>\n"
         "<state s>\n<uselayer top/>\n<uselayer low/>\n<uselayer ghost/>\n<uselayer top/>\n<text "
         "own x=0 y=50 text=own>\n</state>\n");
    // Filled with blue first, so that black at 100, 50 proves the surface was cleared.
    D().FillRect(0, 0, 199, 99, kB);
    scene->renderer.DrawUsedLayers(scene->Layer("s"), D());
    // Both layers have a sprite at 0, 0, so red shows that top was painted last.
    EXPECT_EQ(Px(5, 5), kR);
    EXPECT_EQ(Px(45, 5), kG);
    EXPECT_EQ(Px(100, 50), kBlackColor); // cleared, no background, the state's own text not drawn
    std::vector<std::string> drawn;
    for (const ElementPtr& l : scene->renderer.LayersDrawn())
        drawn.push_back(l->IDKey);
    EXPECT_EQ(drawn, (std::vector<std::string> { "low", "top" }));
}

TEST_F(LayerScene, RefreshPreviewDrawsAStateWithItsUsedLayers)
{
    Load("<layer a>\n<sprite p x=0 y=0 bmp=r.bmp>\n</layer>\n<state s>\n<uselayer a/>\n</state>\n"
         "<template t bmp=b.bmp>\n");
    scene->renderer.RefreshPreview(scene->Layer("s"), nullptr, D());
    EXPECT_EQ(Px(5, 5), kR);
    // A template alone on the background, highlighted.
    const ElementPtr t = scene->document.Templates().ItemExist("t");
    // Red of layer a at the same place would invert to cyan, so yellow shows the template's blue.
    scene->renderer.RefreshPreview(scene->Layer("a"), t, D());
    EXPECT_EQ(Px(28, 8), ColorFromRgb(255, 255, 0)); // inverted blue, beside its "XXX"
}

TEST_F(LayerScene, NodeClicksDrawAndSelect)
{
    Load("<layer main>\n<sprite title x=0 y=0 bmp=r.bmp>\n<sprite title x=40 y=0 "
         "bmp=b.bmp>\n</layer>\n"
         "<state st>\n<uselayer main/>\n</state>\n<template t bmp=b.bmp>\n");
    NodeDrawing n = scene->renderer.DrawNode("Px|Etitle[0]|Lmain", D());
    EXPECT_EQ(n.layer, scene->Layer("main"));
    // Two sprites are called title: the first keeps that key and the second, at x 40, gets
    // title[0].
    EXPECT_EQ(n.element, scene->Element("main", "title[0]"));
    EXPECT_TRUE(n.positionMovingTool);
    EXPECT_EQ(Px(5, 5), kR);
    EXPECT_EQ(Px(45, 5), ColorFromRgb(255, 255, 0)); // the selected one, highlighted
    EXPECT_EQ(scene->renderer.LayersDrawn().size(), 1u);

    n = scene->renderer.DrawNode("Tt", D());
    EXPECT_EQ(n.layer, nullptr);
    EXPECT_EQ(n.element, scene->document.Templates().ItemExist("t"));
    EXPECT_EQ(Px(28, 8), kB); // not highlighted, beside its "XXX"
    EXPECT_EQ(Px(45, 5), kBlackColor);

    // A used layer inside a state gives that layer, not the state.
    n = scene->renderer.DrawNode("Umain|Sst", D());
    EXPECT_EQ(n.layer, scene->Layer("main"));
    n = scene->renderer.DrawNode("Sst", D());
    EXPECT_EQ(n.layer, scene->Layer("st"));
    // Blue and not yellow: a click on a state highlights no sprite.
    EXPECT_EQ(Px(45, 5), kB);

    n = scene->renderer.DrawNode("", D());
    EXPECT_TRUE(n.cleared);
    EXPECT_EQ(Px(45, 5), kBlackColor);
    EXPECT_EQ(scene->sink.statusPanel, "");
}

TEST_F(LayerScene, AListNamingALayerBeingDrawnLeavesItsCellEmpty)
{
    // Directly (self names self) and through another list (a -> b -> a).
    Load("<layer self>\n<list loop x=1 y=0 col=2 row=2 cellw=50 cellh=0 "
         "element_template=self>\n</layer>\n"
         "<layer a>\n<list la x=0 y=0 col=1 row=1 element_template=b>\n</layer>\n"
         "<layer b>\n<sprite p x=10 y=0 bmp=r.bmp>\n<list lb x=100 y=0 col=1 row=1 "
         "element_template=a>\n</layer>\n");
    scene->renderer.DrawLayer(scene->Layer("self"), D());
    // In a, la draws b, whose sprite covers x 10 to 39. lb then names a again, which is still
    // being drawn, so its cell at 100 stays empty; drawn once more, the sprite would cover 110 to
    // 139 and 115 would be red.
    scene->renderer.DrawSingleLayer(scene->Layer("a"), D());
    EXPECT_EQ(Px(15, 5), kR);
    EXPECT_EQ(Px(115, 5), kBlackColor);
    // Drawn alone (the selected element), the list draws its layer once and stops there.
    scene->renderer.DrawElement(*scene->Element("self", "loop"), D(), 0, 0, true);
    // The sink was not cleared, so this covers all three draws: a layer already being drawn is
    // skipped without a message.
    EXPECT_EQ(scene->sink.info.find("Not drawn"), std::string::npos);
}

TEST_F(LayerScene, DeepAndWideListsAreBoundedAndSaidSoOnce)
{
    // 34 layers, each a list of the next: the 33rd level is not drawn.
    std::string text;
    // n0 to n33 each hold one list of the next layer, and n34 ends the chain with a sprite.
    for (int i = 0; i < 34; ++i)
        text += "<layer n" + std::to_string(i) + ">\n<list l x=0 y=0 col=1 row=1 element_template=n"
            + std::to_string(i + 1) + ">\n</layer>\n";
    text += "<layer n34>\n<sprite p x=0 y=0 bmp=r.bmp>\n</layer>\n";
    // Six nested lists of 100 cells each, of plain buttons.
    text += "<layer w0>\n<list l x=0 y=0 col=10 row=10 element_template=w1>\n</layer>\n";
    // w0 to w5 make six nested lists, which without a limit would come to 100 to the power of 6,
    // or 1000000000000 buttons.
    for (int i = 1; i < 6; ++i)
        text += "<layer w" + std::to_string(i)
            + ">\n<list l x=0 y=0 col=10 row=10 element_template=w" + std::to_string(i + 1)
            + ">\n</layer>\n";
    text += "<layer w6>\n<button b>\n</layer>\n";
    Load(text);
    scene->renderer.DrawSingleLayer(scene->Layer("n0"), D());
    EXPECT_EQ(Px(5, 5), kBlackColor);
    EXPECT_EQ(scene->sink.info, "Not drawn: lists nested deeper than 32 levels\r\n");
    scene->sink.info.clear();
    // From n2 the lists run from n2 to n33, which is exactly the 32 levels allowed.
    scene->renderer.DrawSingleLayer(scene->Layer("n2"), D()); // 32 levels: drawn
    EXPECT_EQ(Px(5, 5), kR);
    EXPECT_EQ(scene->sink.info, "");
    scene->renderer.DrawSingleLayer(scene->Layer("w0"), D());
    EXPECT_EQ(scene->sink.info, "Not drawn: more than 1000000 element drawings in one picture\r\n");
}

TEST_F(LayerScene, RedrawsFollowPicturesThatComeAndGoInFoldersLongUnchanged)
{
    namespace fs = std::filesystem;
    Load("<layer l>\n<sprite p x=0 y=0 bmp=pic.bmp>\n</layer>\n");
    fs::create_directories(folder.Path("s/common"));
    const ColorValue kWhite = kWhiteColor;
    struct Step {
        const char* what;
        std::function<void()> change;
        // White stands for the placeholder, and so also for a picture that was not found.
        ColorValue colour;
    };
    const Step steps[] = {
        { "nowhere", [] {}, kWhite }, // the placeholder
        { "still nowhere", [] {}, kWhite },
        { "in common",
            [&] { folder.Write("s/common/pic.bmp", fixture::SolidBmp(30, 10, qRgb(255, 0, 0))); },
            kR },
        { "still in common", [] {}, kR },
        { "beside the ui folder too, which comes first",
            [&] { folder.Write("s/f/pic.bmp", fixture::SolidBmp(30, 10, qRgb(0, 255, 0))); }, kG },
        { "still beside", [] {}, kG },
        { "changed in place",
            [&] { folder.Write("s/f/pic.bmp", fixture::SolidBmp(31, 10, qRgb(0, 0, 255))); }, kB },
        { "gone from beside", [&] { fs::remove(folder.Path("s/f/pic.bmp")); }, kR },
        { "gone from common, beside in capitals",
            [&] {
                fs::remove(folder.Path("s/common/pic.bmp"));
                // On a file system that tells case apart, pic.bmp is still found under this name.
                folder.Write("s/f/PIC.BMP", fixture::SolidBmp(30, 10, qRgb(0, 255, 0)));
            },
            kG },
        { "still in capitals", [] {}, kG },
        { "gone everywhere", [&] { fs::remove(folder.Path("s/f/PIC.BMP")); }, kWhite },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Settle();
        // Cleared for each step, so that a repeated draw of a missing picture has to report it
        // again.
        scene->sink.info.clear();
        scene->renderer.DrawSingleLayer(scene->Layer("l"), D());
        EXPECT_EQ(Px(20, 5), step.colour);
        EXPECT_EQ(scene->sink.info.find("Unable to locate pic.bmp") != std::string::npos,
            step.colour == kWhite)
            << scene->sink.info;
    }
}

TEST_F(LayerScene, RedrawsFollowSpriteDescriptorsThatChangeComeAndGo)
{
    // The stripe height the descriptor gives is the sprite's frame height.
    namespace fs = std::filesystem;
    Load("<layer l>\n<sprite k x=0 y=0 bmp=knob.spr>\n</layer>\n");
    // The strip is 40 rows high, and Stripes gives the height of one stripe, not their number:
    // Stripes=10 leads to height 10, not 40 / 10 = 4.
    folder.Write("s/f/knob.bmp", fixture::SolidBmp(4, 40, qRgb(0, 0, 255)));
    fs::create_directories(folder.Path("s/common"));
    struct Step {
        const char* what;
        std::function<void()> change;
        int height;
    };
    const Step steps[] = {
        { "no descriptor: the whole strip", [] {}, 40 },
        { "a descriptor beside the ui folder",
            [&] { folder.Write("s/f/knob.spr", "Stripes=10\r\n"); }, 10 },
        { "still", [] {}, 10 },
        { "changed", [&] { folder.Write("s/f/knob.spr", "Stripes = 20\r\n"); }, 20 },
        { "gone, one in common instead",
            [&] {
                fs::remove(folder.Path("s/f/knob.spr"));
                folder.Write("s/common/knob.spr", "Stripes=5\r\n");
            },
            5 },
        { "gone everywhere", [&] { fs::remove(folder.Path("s/common/knob.spr")); }, 40 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Settle();
        // Drawing sets the element's Height, so it is read only afterwards.
        scene->renderer.DrawSingleLayer(scene->Layer("l"), D());
        EXPECT_EQ(scene->Element("l", "k")->Height, step.height);
    }
}

TEST_F(LayerScene, CachedAndUncachedRedrawsAreTheSame)
{
    // missing.bmp is there so that the messages are compared too, not only the pixels.
    Load("<layer l>\n<sprite a x=0 y=0 bmp=r.bmp>\n<sprite m x=50 y=0 bmp=missing.bmp>\n<text t "
         "x=0 y=60 text=abc>\n</layer>\n");
    scene->renderer.DrawLayer(scene->Layer("l"), D());
    const QImage first = D().Image();
    const std::string firstInfo = scene->sink.info;
    scene->sink.info.clear();
    scene->renderer.DrawLayer(scene->Layer("l"), D());
    EXPECT_EQ(D().Image(), first);
    EXPECT_EQ(scene->sink.info, firstInfo);
    EXPECT_NE(firstInfo.find("Unable to locate missing.bmp"), std::string::npos);
    scene->sink.info.clear();
    // With the cache off, the draw cannot lean on what the earlier ones kept, so an equal result
    // shows that the cached redraw left nothing out.
    scene->renderer.SetCacheEnabled(false);
    scene->renderer.DrawLayer(scene->Layer("l"), D());
    EXPECT_EQ(D().Image(), first);
    EXPECT_EQ(scene->sink.info, firstInfo);
}

} // namespace
