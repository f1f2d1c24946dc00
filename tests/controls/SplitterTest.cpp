/*
 * Checks a two-pane splitter through its setters, simulated pointer input and grabbed pixels.
 * Positions and limits are read back in the splitter's own units while pane geometry is read in
 * pixels, so many expected rectangles are a twip value divided by 15. A test that uses the
 * fixture's pointer calls Make, sets properties, then calls Show, and starts Record after that if
 * it compares events. Tests that need no window build a Splitter on the stack and read its
 * properties directly. The last test nests three splitters in a main window instead of using the
 * fixture.
 */
#include "controls/Splitter.h"

#include "PointerDriver.h"
#include "paths/PropertyStore.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QSignalSpy>
#include <QTextEdit>

#include <memory>
#include <string>
#include <vector>

namespace {

// A splitter as its own window, with the two children a host would give it.
class SplitterTest : public ::testing::Test {
protected:
    // Builds a fresh splitter on every call, so a table-driven test can call it once per row
    // without state leaking from the row before. The names fit the places on screen: lower is
    // added first and lands in the second pane, upper is added second and lands in the first.
    void Make(ScaleMode units, QSize size)
    {
        splitter = std::make_unique<Splitter>(nullptr, units);
        splitter->resize(size);
        lower = new QWidget;
        upper = new QWidget;
        // Child order: with SwapControls false the first child goes to the second pane.
        splitter->AddControl(lower);
        splitter->AddControl(upper);
    }
    // Waits until the window is really on screen, because the first resize is delivered on showing
    // and the pointer needs a laid-out window. The driver is bound to the splitter it was built
    // with, so after another Make the pointer must not be used before Show has run again.
    void Show()
    {
        splitter->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter.get()));
        pointer = std::make_unique<PointerDriver>(splitter.get());
    }
    // Presses and releases at the same spot, the centre of the widget translated into the driver's
    // coordinates. The target is looked up on each call, so a button that moved with the bar is
    // still hit.
    void Click(QWidget* w)
    {
        pointer->Press(pointer->At(w, w->rect().center()));
        pointer->Release();
    }
    // The events in the order they came.
    void Record()
    {
        // Called after Show, since showing the window emits one Resize of its own that would
        // otherwise lead the list. Nothing clears the list, so later checks in a test count all
        // events since Record.
        QObject::connect(splitter.get(), &Splitter::Resize, [this] { events.push_back("Resize"); });
        QObject::connect(
            splitter.get(), &Splitter::EndResize, [this] { events.push_back("EndResize"); });
    }

    std::unique_ptr<Splitter> splitter;
    QWidget* lower = nullptr;
    QWidget* upper = nullptr;
    // Declared after the splitter and therefore destroyed before it, as it was built from the
    // splitter's raw pointer.
    std::unique_ptr<PointerDriver> pointer;
    std::vector<std::string> events;
};

TEST_F(SplitterTest, DefaultsAreInTwipsOrConvertedForPixelContainers)
{
    // Without arguments the splitter works in twips.
    Splitter twips;
    EXPECT_FALSE(twips.SwapControls());
    EXPECT_EQ(twips.ControlTopLeftMin(), 500);
    EXPECT_EQ(twips.ControlBottomRightMin(), 500);
    EXPECT_EQ(twips.SplitterOrientation(), 0);
    EXPECT_EQ(twips.SplitterPosition(), 0);
    EXPECT_EQ(twips.SplitterSize(), 75);
    EXPECT_EQ(twips.ResizeButton(), 0);
    EXPECT_FALSE(twips.Collapsed());
    EXPECT_EQ(twips.ResizeLock(), 0);
    // With a button the thickness is 120 instead of the stored 75, though no size was set here.
    twips.SetResizeButton(1);
    EXPECT_EQ(twips.SplitterSize(), 120);

    Splitter pixels(nullptr, ScaleMode::Pixels);
    // The defaults are converted at 15 twips to the pixel: 500 / 15 = 33.3 gives 33, 75 / 15 gives
    // 5, and the button thickness 120 / 15 gives 8.
    EXPECT_EQ(pixels.ControlTopLeftMin(), 33);
    EXPECT_EQ(pixels.ControlBottomRightMin(), 33);
    EXPECT_EQ(pixels.SplitterSize(), 5);
    pixels.SetResizeButton(2);
    EXPECT_EQ(pixels.SplitterSize(), 8);
}

TEST_F(SplitterTest, SplitterSizeReadsTheButtonThicknessWhateverWasStored)
{
    Make(ScaleMode::Twips, { 300, 400 });
    // The stored thickness and the one read back are separate values. While a button is chosen the
    // getter answers 120, yet the store still receives 90, and taking the button away brings 90
    // back. Saving the getter's value instead would lose the user's setting.
    splitter->SetSplitterSize(90);
    EXPECT_EQ(splitter->SplitterSize(), 90);
    splitter->SetResizeButton(2);
    EXPECT_EQ(splitter->SplitterSize(), 120);
    MemoryPropertyStore store;
    splitter->WriteProperties(store);
    EXPECT_EQ(store.Read("SplitterSize"), "90");
    splitter->SetResizeButton(0);
    EXPECT_EQ(splitter->SplitterSize(), 90);
}

TEST_F(SplitterTest, LimitsKeepTheBarBetweenTheMinimumsAndNeverNegative)
{
    // With T the total, 75 the thickness and the minimums given, the highest position is T -
    // minimum - 75: 5000 - 500 - 75 = 4425. Without minimums the bar must still fit whole, so 4990
    // becomes 5000 - 75 = 4925. Orientation only decides whether T is the height or the width.
    const struct {
        int orientation;
        int total;
        int topLeftMin;
        int bottomRightMin;
        int position;
        int expected;
    } rows[] = {
        { 0, 5000, 500, 500, 5000, 4425 },
        { 0, 5000, 500, 500, 100, 500 },
        { 0, 5000, 500, 500, 2000, 2000 },
        { 1, 5000, 500, 500, 5000, 4425 },
        { 1, 5000, 500, 500, 100, 500 },
        // Both minimums larger than the control: the limits' order ends at 0, even where
        // T - B (325) would fit, and never below 0 where T - B is negative.
        { 0, 400, 500, 500, 200, 0 },
        { 0, 50, 500, 500, 200, 0 },
        { 0, 5000, 0, 0, -30, 0 },
        { 0, 5000, 0, 0, 4990, 4925 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.total << " " << row.position);
        // Pixel units make the widget's size equal the row's total, so no rounding enters the
        // limits. The total goes into the width for orientation 1 and into the height for 0; the
        // other side is 40 and has no influence on the result.
        Make(ScaleMode::Pixels, row.orientation == 1 ? QSize(row.total, 40) : QSize(40, row.total));
        splitter->SetSplitterOrientation(row.orientation);
        // Set explicitly because a pixel splitter would start with a thickness of 5, and the table
        // is worked out for 75.
        splitter->SetSplitterSize(75);
        splitter->SetControlTopLeftMin(row.topLeftMin);
        splitter->SetControlBottomRightMin(row.bottomRightMin);
        // The position is set after showing, when the size and both minimums are in place, so the
        // value read back has already been limited.
        Show();
        splitter->SetSplitterPosition(row.position);
        EXPECT_EQ(splitter->SplitterPosition(), row.expected);
    }
}

TEST_F(SplitterTest, ChildrenGoToPanesByChildOrderAndSwapControls)
{
    // The columns topLeft and bottomRight are indexes into the children in the order they were
    // added, with -1 for an empty pane. Children alternate between the panes: unswapped they go
    // second, first, second, so of three the last displaces child 0 and the result is 1 and 2.
    // Swapping starts the alternation at the first pane.
    const struct {
        bool swap;
        int children;
        int topLeft;
        int bottomRight;
    } rows[] = {
        { false, 2, 1, 0 },
        { true, 2, 0, 1 },
        { false, 3, 1, 2 }, // the third takes the second pane from the first
        { true, 3, 2, 1 },
        { false, 1, -1, 0 },
        { true, 1, 0, -1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.swap << " " << row.children);
        Splitter s;
        s.SetSwapControls(row.swap);
        std::vector<QWidget*> children;
        for (int i = 0; i < row.children; ++i) {
            children.push_back(new QWidget);
            s.AddControl(children.back());
        }
        // An empty pane must answer null, not the last child it could have had; with one child
        // exactly one of the two getters is null.
        EXPECT_EQ(s.TopLeftControl(), row.topLeft < 0 ? nullptr : children[row.topLeft]);
        EXPECT_EQ(
            s.BottomRightControl(), row.bottomRight < 0 ? nullptr : children[row.bottomRight]);
    }
}

TEST_F(SplitterTest, PanesFillTheirPlacesAndBorderedChildrenReachBeyond)
{
    // Twips: 300 x 400 pixels is 4500 x 6000; the bar at 1500 twips (100 pixels), 75 thick (5).
    splitter = std::make_unique<Splitter>();
    splitter->resize(300, 400);
    auto* info = new QTextEdit; // sunken frame: placed 15 twips beyond its pane
    auto* preview = new QWidget;
    splitter->AddControl(info);
    splitter->AddControl(preview);
    // Set before the window is shown, so the first layout has to use it.
    splitter->SetSplitterPosition(1500);
    Show();
    EXPECT_EQ(preview->geometry(), QRect(0, 0, 300, 100));
    // The second pane starts at 100 + 5 = 105 and is 400 - 105 = 295 high. The sunken frame
    // reaches one pixel beyond on each side, which gives x -1, y 104, width 302 and height 297.
    EXPECT_EQ(info->geometry(), QRect(-1, 104, 302, 297));
    EXPECT_FALSE(splitter->pctButton()->isVisible());

    // An explicit Appearance decides; 0 is flat.
    info->setProperty("Appearance", 0);
    splitter->SetSwapControls(true);
    EXPECT_EQ(info->geometry(), QRect(0, 0, 300, 100));
    EXPECT_EQ(preview->geometry(), QRect(0, 105, 300, 295));

    // Vertical bar with a button in the middle third of its length.
    splitter->SetSplitterOrientation(1);
    splitter->SetResizeButton(2);
    // The position stays 1500 twips but now counts from the left: 100 pixels. With the button the
    // bar is 120 twips or 8 pixels thick, so the other pane starts at 108 and keeps 300 - 108 =
    // 192.
    EXPECT_EQ(info->geometry(), QRect(0, 0, 100, 400));
    EXPECT_EQ(preview->geometry(), QRect(108, 0, 192, 400));
    EXPECT_TRUE(splitter->pctButton()->isVisible());
    // The thirds of 400 pixels fall at 133.3 and 266.7. Both ends are rounded to 133 and 267 and
    // the length is their difference, 134, rather than a rounded third.
    EXPECT_EQ(splitter->pctButton()->geometry(), QRect(100, 133, 8, 134));
}

TEST_F(SplitterTest, CollapseHidesTheFirstPaneAndExpandRestoresThePosition)
{
    Make(ScaleMode::Twips, { 300, 400 });
    splitter->SetResizeButton(1);
    // Chosen so that it does not fall on a whole pixel. The bar runs from 2000 to 2120 twips, that
    // is from 133.3 to 141.3, so the upper pane ends at 133 and the lower starts at 141. Deriving
    // the position back from pixels would give 1995 and fail the checks for 2000 below.
    splitter->SetSplitterPosition(2000); // 133.33 pixels
    Show();
    Record();
    const QRect upperBefore = upper->geometry();
    const QRect lowerBefore = lower->geometry();
    EXPECT_EQ(upperBefore, QRect(0, 0, 300, 133));
    EXPECT_EQ(lowerBefore, QRect(0, 141, 300, 259));
    EXPECT_EQ(splitter->pctButton()->geometry(), QRect(100, 133, 100, 8));

    Click(splitter->pctButton());
    EXPECT_TRUE(splitter->Collapsed());
    EXPECT_FALSE(upper->isVisible());
    // Collapsed, the bar sits at the edge with its 8 pixels and the lower pane gets the remaining
    // 392.
    EXPECT_EQ(lower->geometry(), QRect(0, 8, 300, 392));
    EXPECT_EQ(splitter->pctButton()->geometry(), QRect(100, 0, 100, 8));
    EXPECT_EQ(splitter->SplitterPosition(), 2000); // the saved position
    EXPECT_EQ(events, (std::vector<std::string> { "Resize", "EndResize" }));

    Click(splitter->pctButton());
    EXPECT_FALSE(splitter->Collapsed());
    EXPECT_TRUE(upper->isVisible());
    EXPECT_EQ(splitter->SplitterPosition(), 2000);
    EXPECT_EQ(upper->geometry(), upperBefore);
    EXPECT_EQ(lower->geometry(), lowerBefore);
    // Expanding adds one more Resize and one more EndResize to the two from collapsing.
    EXPECT_EQ(events.size(), 4u);

    // Setting the value it already has does nothing.
    splitter->SetCollapsed(false);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SplitterTest, CollapseTowardTheSecondPaneAndExpandWithinTheCurrentSize)
{
    Make(ScaleMode::Twips, { 300, 400 });
    splitter->SetResizeButton(2);
    splitter->SetSplitterPosition(4500);
    Show();
    splitter->SetCollapsed(true);
    // The bar goes to 6000 - 120 = 5880 twips, which is 392 pixels, ignoring the second pane's
    // minimum of 500 that limits an open bar.
    EXPECT_EQ(upper->geometry(), QRect(0, 0, 300, 392)); // bar at T - B
    EXPECT_EQ(lower->geometry().height(), 0);
    // Shrunk while collapsed: the saved position comes back limited to the new size.
    splitter->resize(300, 200);
    splitter->SetCollapsed(false);
    // The saved 4500 does not fit into 200 pixels, or 3000 twips. Expanding must apply the minimum
    // and the thickness again, giving 2380.
    EXPECT_EQ(splitter->SplitterPosition(), 3000 - 500 - 120);
}

TEST_F(SplitterTest, ReleasingOffTheButtonDoesNotToggle)
{
    Make(ScaleMode::Twips, { 300, 400 });
    splitter->SetResizeButton(1);
    splitter->SetSplitterPosition(2000);
    Show();
    QWidget* button = splitter->pctButton();
    // The press lands on the button and the release on the upper pane, so a toggle on press alone
    // would show here as a collapsed splitter.
    pointer->Press(pointer->At(button, button->rect().center()));
    pointer->MoveTo(pointer->At(upper, { 10, 10 }));
    pointer->Release();
    EXPECT_FALSE(splitter->Collapsed());
}

TEST_F(SplitterTest, DraggingMovesTheBarAndEndsWithOneEndResize)
{
    Make(ScaleMode::Twips, { 300, 400 });
    splitter->SetSplitterPosition(1500); // 100 pixels; the bar is 5 pixels thick
    Show();
    Record();
    // The bar covers 100 to 105 pixels, so 102 is inside it.
    const QPoint onBar(10, 102);
    pointer->Press(onBar);
    pointer->MoveBy({ 0, 10 });
    // The sideways 3 pixels must not count, as a horizontal bar follows the vertical movement
    // alone. In total 10 + 10 - 4 = 16 pixels, or 240 twips, so the position becomes 1740 and the
    // upper pane 116 pixels high.
    pointer->MoveBy({ 3, 10 });
    pointer->MoveBy({ 0, -4 });
    // One Resize for each move and no EndResize yet; that one comes on release, so a host can put
    // costly work there.
    EXPECT_EQ(events, std::vector<std::string>(3, "Resize"));
    EXPECT_EQ(splitter->SplitterPosition(), 1500 + 16 * 15);
    EXPECT_EQ(upper->geometry(), QRect(0, 0, 300, 116));
    pointer->Release();
    EXPECT_EQ(events.back(), "EndResize");
    EXPECT_EQ(events.size(), 4u);

    // Dragged past the minimum the bar stops there.
    pointer->Drag(pointer->At(splitter.get(), { 10, 118 }), { { 0, -200 } });
    EXPECT_EQ(splitter->SplitterPosition(), 500);

    // Other buttons do not drag.
    pointer->Drag(pointer->At(splitter.get(), { 10, 35 }), { { 0, 100 } }, Qt::RightButton);
    EXPECT_EQ(splitter->SplitterPosition(), 500);
}

TEST_F(SplitterTest, DraggingACollapsedBarExpandsItFromTheEdge)
{
    Make(ScaleMode::Twips, { 300, 400 });
    splitter->SetResizeButton(1);
    splitter->SetSplitterPosition(3000);
    Show();
    splitter->SetCollapsed(true);
    Record();
    // The bar lies at 0 to 8 pixels; its button spans the middle third.
    pointer->Drag({ 20, 4 }, { { 0, 50 } });
    EXPECT_FALSE(splitter->Collapsed());
    EXPECT_EQ(splitter->SplitterPosition(), 50 * 15); // from the edge, not from 3000
    EXPECT_TRUE(upper->isVisible());
    // Expanding and moving are reported together as a single Resize, not one for each.
    EXPECT_EQ(events, (std::vector<std::string> { "Resize", "EndResize" }));
}

TEST_F(SplitterTest, ResizeLockTwoKeepsTheDistanceFromTheFarEdge)
{
    // Growing by 20 pixels adds 300 twips. Lock 2 passes them to the first pane, so 2000 becomes
    // 2300; locks 0 and 1 leave the position alone and the second pane grows.
    const struct {
        int lock;
        int orientation;
        bool collapsed;
        int expected;
    } rows[] = {
        { 2, 0, false, 2300 }, { 0, 0, false, 2000 }, { 1, 0, false, 2000 }, { 2, 1, false, 2300 },
        { 2, 0, true, 2300 }, // the saved position follows
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.lock << " " << row.orientation);
        Make(ScaleMode::Twips, { 400, 400 });
        splitter->SetResizeLock(row.lock);
        splitter->SetSplitterOrientation(row.orientation);
        splitter->SetResizeButton(1);
        splitter->SetSplitterPosition(2000);
        Show();
        // Comes before the resize, so the last row checks that the saved position moves while the
        // bar itself stays at the edge.
        splitter->SetCollapsed(row.collapsed);
        splitter->resize(row.orientation == 1 ? QSize(420, 400) : QSize(400, 420)); // 300 twips
        EXPECT_EQ(splitter->SplitterPosition(), row.expected);
    }
}

TEST_F(SplitterTest, ShrinkingMovesTheBarOnlyWhileTheSizeLasts)
{
    const struct {
        int lock;
        int expected; // after growing back to 400 pixels
    } rows[] = { { 0, 4000 }, { 2, 4000 } };
    // In 3000 twips the bar may go no further than 3000 - 600 - 75 = 2325. The limited value must
    // not replace the wanted 4000, or growing back would leave the bar at 2325.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lock);
        Make(ScaleMode::Twips, { 400, 400 });
        splitter->SetResizeLock(row.lock);
        splitter->SetControlTopLeftMin(600);
        splitter->SetControlBottomRightMin(600);
        splitter->SetSplitterPosition(4000);
        Show();
        splitter->resize(400, 200); // 3000 twips: the bar must move up to leave the lower minimum
        EXPECT_LE(splitter->SplitterPosition(), 3000 - 600 - splitter->SplitterSize());
        // One pixel of slack allows for rounding the pane's edges; the minimum of 600 twips is 40
        // pixels.
        EXPECT_GE(lower->height(), 600 / 15 - 1);
        splitter->resize(400, 400);
        EXPECT_EQ(splitter->SplitterPosition(), row.expected);
    }
    // A bar the user moved while the control was small stays where the user put it.
    Make(ScaleMode::Twips, { 400, 400 });
    splitter->SetSplitterPosition(4000);
    Show();
    splitter->resize(400, 200);
    const int before = splitter->SplitterPosition();
    // With the default minimums the limited position is 3000 - 500 - 75 = 2425, or 161 pixels
    // after the division. Two more pixels put the press safely inside the 5 pixel bar. The drag
    // makes the new position the wanted one, so growing back no longer restores 4000.
    pointer->Press(pointer->At(splitter.get(), QPoint(200, before / 15 + 2)));
    pointer->MoveBy(QPoint(0, -30));
    pointer->Release();
    const int moved = splitter->SplitterPosition();
    EXPECT_LT(moved, before);
    splitter->resize(400, 400);
    EXPECT_EQ(splitter->SplitterPosition(), moved);
}

TEST_F(SplitterTest, TheFirstResizeNeverMovesTheBar)
{
    // The position is set for a window of 300 pixels and the height changes before showing.
    // Counted as growth under lock 2, those 100 pixels would add 1500 twips to the bar.
    Make(ScaleMode::Twips, { 300, 300 });
    splitter->SetResizeLock(2);
    splitter->SetSplitterPosition(2000);
    splitter->resize(300, 400); // not shown yet: one resize arrives when shown
    QSignalSpy resized(splitter.get(), &Splitter::Resize);
    Show();
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(splitter->SplitterPosition(), 2000);
    splitter->resize(300, 380);
    // Once shown, the lock works: 20 pixels less take 300 twips from 2000.
    EXPECT_EQ(splitter->SplitterPosition(), 1700);
}

// The way the arrow inside the button's frame points: its tip is the end with a single pixel.
char ArrowDirection(const QImage& button, QColor arrow)
{
    // Cuts off the one pixel frame, whose edges can have the same colour as the arrow when the
    // button looks pressed.
    const QImage image = button.copy(1, 1, button.width() - 2, button.height() - 2);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == arrow)
                box |= QRect(x, y, 1, 1);
    // No pixel of the arrow's colour was found. Like an arrow without a single-pixel end, this
    // gives a character that matches no expected direction.
    if (box.isEmpty())
        return '?';
    // Counts the arrow's pixels in one line of the image: row number at if rows is true, column
    // number at otherwise.
    auto count = [&](bool rows, int at) {
        int n = 0;
        for (int i = 0; i < (rows ? image.width() : image.height()); ++i)
            n += image.pixelColor(rows ? i : at, rows ? at : i) == arrow;
        return n;
    };
    // An arrow pointing up or down is wider than it is high, so the tip is sought in the top and
    // bottom rows of its box; otherwise in the left and right columns.
    if (box.width() > box.height())
        return count(true, box.top()) == 1 ? 'u' : (count(true, box.bottom()) == 1 ? 'd' : '?');
    return count(false, box.left()) == 1 ? 'l' : (count(false, box.right()) == 1 ? 'r' : '?');
}

TEST_F(SplitterTest, TheButtonLooksPressedUnderThePointerAndItsArrowShowsTheWay)
{
    Make(ScaleMode::Twips, { 300, 400 });
    splitter->SetResizeButton(1);
    splitter->SetSplitterPosition(2000);
    Show();
    QWidget* button = splitter->pctButton();
    // Through 8-bit red, green and blue, as drawn.
    auto drawn
        = [&](QPalette::ColorRole role) { return QColor(splitter->palette().color(role).rgb()); };
    const QColor highlight = drawn(QPalette::Light);
    const QColor shadow = drawn(QPalette::Dark);
    const QColor text = drawn(QPalette::ButtonText);
    // If the theme gave both the same colour, the raised and pressed frames could not be told
    // apart.
    ASSERT_NE(highlight, shadow);

    QImage normal = button->grab().toImage();
    EXPECT_EQ(normal.pixelColor(0, 0), highlight);
    EXPECT_EQ(normal.pixelColor(normal.width() - 1, normal.height() - 1), shadow);
    EXPECT_EQ(ArrowDirection(normal, text), 'u');

    // Starts off the button so that the next move enters it. No mouse button is pressed in this
    // test; hovering alone swaps the frame colours and draws the arrow in the highlight colour.
    pointer->MoveTo(pointer->At(splitter.get(), { 10, 300 }));
    pointer->MoveTo(pointer->At(button, button->rect().center()));
    QImage pressed = button->grab().toImage();
    EXPECT_EQ(pressed.pixelColor(0, 0), shadow);
    EXPECT_EQ(pressed.pixelColor(pressed.width() - 1, pressed.height() - 1), highlight);
    EXPECT_EQ(ArrowDirection(pressed, highlight), 'u');

    pointer->MoveTo(pointer->At(splitter.get(), { 10, 300 }));
    EXPECT_EQ(button->grab().toImage().pixelColor(0, 0), highlight);

    // The arrow points where a click would send the bar: toward the pane to be collapsed while
    // open, and back again once collapsed. ResizeButton 1 collapses the first pane, 2 the second.
    const struct {
        int resizeButton;
        int orientation;
        bool collapsed;
        char direction;
    } rows[] = {
        { 1, 0, true, 'd' },
        { 2, 0, false, 'd' },
        { 2, 0, true, 'u' },
        { 1, 1, false, 'l' },
        { 1, 1, true, 'r' },
        { 2, 1, false, 'r' },
        { 2, 1, true, 'l' },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
            << row.resizeButton << " " << row.orientation << " " << row.collapsed);
        // Expands first, so that the button, orientation and position of the new row are applied
        // to an open bar. The pointer was left at 10, 300, off the button in all of these layouts,
        // so the arrow has the normal text colour.
        splitter->SetCollapsed(false);
        splitter->SetResizeButton(row.resizeButton);
        splitter->SetSplitterOrientation(row.orientation);
        splitter->SetSplitterPosition(2000);
        splitter->SetCollapsed(row.collapsed);
        EXPECT_EQ(ArrowDirection(button->grab().toImage(), text), row.direction);
    }
}

TEST_F(SplitterTest, SystemColorToRGBColorTranslatesSystemColours)
{
    Splitter s;
    // Packs red into the lowest byte and blue into the highest of the three, the reverse of Qt's
    // own rgb order.
    auto rgb = [](QColor c) { return c.red() + 256 * c.green() + 65536 * c.blue(); };
    EXPECT_EQ(s.SystemColorToRGBColor(0x8000000F), rgb(s.palette().color(QPalette::Button)));
    EXPECT_EQ(s.SystemColorToRGBColor(0x80000012), rgb(s.palette().color(QPalette::ButtonText)));
    EXPECT_EQ(s.SystemColorToRGBColor(0x80000010), rgb(s.palette().color(QPalette::Dark)));
    // Without the top bit the value is already a colour and comes back unchanged. Values that are
    // neither a plain colour nor a known system colour give 0.
    EXPECT_EQ(s.SystemColorToRGBColor(0x00123456), 0x123456);
    EXPECT_EQ(s.SystemColorToRGBColor(0x80000019), 0); // no such system colour
    EXPECT_EQ(s.SystemColorToRGBColor(0x800000FF), 0);
    EXPECT_EQ(s.SystemColorToRGBColor(0x40000000), 0);
}

TEST_F(SplitterTest, PropertiesPersistByNameWithTheirDefaults)
{
    MemoryPropertyStore store;
    Splitter fresh;
    fresh.WriteProperties(store);
    // Values equal to their defaults are not written, so an untouched splitter leaves the store
    // empty.
    EXPECT_TRUE(store.Values().empty());

    // The main window's splMain.
    Splitter main;
    QSignalSpy changed(&main, &Splitter::PropertyChanged);
    main.SetSwapControls(true);
    main.SetControlTopLeftMin(0);
    main.SetControlBottomRightMin(0);
    main.SetSplitterOrientation(1);
    main.SetSplitterPosition(5000);
    main.SetSplitterSize(90);
    main.SetResizeButton(2);
    main.SetResizeLock(2);
    main.SetCollapsed(true);
    // Each of the nine setters changes its value and reports that once.
    EXPECT_EQ(changed.count(), 9);
    // Written while collapsed, so SplitterPosition has to be the saved 5000 and not the edge where
    // the bar lies.
    main.WriteProperties(store);
    const std::map<std::string, std::string> expected = {
        { "SwapControls", "True" },
        { "ControlTopLeftMin", "0" },
        { "ControlBottomRightMin", "0" },
        { "SplitterOrientation", "1" },
        { "SplitterPosition", "5000" },
        { "SplitterSize", "90" },
        { "ResizeButton", "2" },
        { "Collapsed", "True" },
        { "ResizeLock", "2" },
    };
    EXPECT_EQ(store.Values(), expected);

    Splitter read;
    read.ReadProperties(store);
    EXPECT_TRUE(read.SwapControls());
    EXPECT_EQ(read.ControlTopLeftMin(), 0);
    EXPECT_EQ(read.ControlBottomRightMin(), 0);
    EXPECT_EQ(read.SplitterOrientation(), 1);
    EXPECT_EQ(read.SplitterPosition(), 5000);
    EXPECT_EQ(read.SplitterSize(), 120);
    EXPECT_EQ(read.ResizeButton(), 2);
    EXPECT_TRUE(read.Collapsed());
    EXPECT_EQ(read.ResizeLock(), 2);

    // Reading from an empty store resets every checked property to its default instead of keeping
    // the value read before. The size is 75 again because both the stored 90 and the button are
    // gone.
    read.ReadProperties(MemoryPropertyStore());
    EXPECT_EQ(read.ControlTopLeftMin(), 500);
    EXPECT_EQ(read.SplitterSize(), 75);
    EXPECT_FALSE(read.Collapsed());
}

TEST_F(SplitterTest, ChildrenAddedByParentingAreLaidOutToo)
{
    splitter = std::make_unique<Splitter>();
    splitter->resize(300, 400);
    splitter->SetSplitterPosition(1500);
    Show();
    // These children never pass through AddControl, and the splitter is already visible, so they
    // must be shown explicitly. The events are processed before checking, as the layout may follow
    // later than the constructor.
    auto* bottom = new QWidget(splitter.get());
    auto* top = new QWidget(splitter.get());
    bottom->show();
    top->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 100));
    EXPECT_EQ(bottom->geometry(), QRect(0, 105, 300, 295));
    delete top;
    QCoreApplication::processEvents();
    // The remaining child keeps its pane rather than being dealt out again, and the pointer to the
    // deleted one is cleared.
    EXPECT_EQ(splitter->BottomRightControl(), bottom);
    EXPECT_EQ(splitter->TopLeftControl(), nullptr);
}

TEST(SplitterWindow, NestedSplittersKeepTheirPositionsWhenTheWindowIsShown)
{
    // The main window's arrangement: the positions must survive the window's first layout.
    QMainWindow window;
    window.resize(800, 600);
    auto* splMain = new Splitter;
    splMain->SetSwapControls(true);
    splMain->SetControlTopLeftMin(0);
    splMain->SetControlBottomRightMin(0);
    splMain->SetSplitterOrientation(1);
    splMain->SetSplitterPosition(5000);
    splMain->SetSplitterSize(90);
    splMain->SetResizeButton(2);
    auto* splInfo = new Splitter;
    splInfo->SetSplitterPosition(4000);
    splInfo->SetResizeButton(2);
    auto* splProperty = new Splitter;
    splProperty->SetSplitterPosition(4000);
    splProperty->SetResizeButton(2);
    auto* txtInfo = new QTextEdit;
    auto* pctTemplate = new QWidget;
    splInfo->AddControl(txtInfo);
    splInfo->AddControl(pctTemplate);
    splProperty->AddControl(new QWidget);
    splProperty->AddControl(new QWidget);
    splMain->AddControl(splInfo);
    splMain->AddControl(splProperty);
    window.setCentralWidget(splMain);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The splitters got their positions before they had their final sizes. Any limiting on the way
    // to the first full layout must not stick.
    EXPECT_EQ(splMain->SplitterPosition(), 5000);
    EXPECT_EQ(splInfo->SplitterPosition(), 4000);
    EXPECT_EQ(splProperty->SplitterPosition(), 4000);
    EXPECT_EQ(splInfo->geometry(), QRect(0, 0, 333, 600));
    EXPECT_EQ(pctTemplate->geometry(), QRect(0, 0, 333, 267));
    // The outer bar runs from 5000 to 5120 twips, or 333 to 341 pixels. The inner position 4000 is
    // 266.7 pixels and rounds to the height of 267 above.
    EXPECT_EQ(splProperty->geometry().left(), 341);
}

} // namespace
