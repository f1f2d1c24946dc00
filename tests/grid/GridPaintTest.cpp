// What the grid draws: display texts per data type, colours, glyphs, buttons and bars.
#include "GridTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads the pixels of the grid's surface, which RefreshCells and RedrawGrid fill even while the
// window is not shown.
class GridPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.Headers()->Add(S("Name"), 1500, true, pgText);
        value = grid.Headers()->Add(S("Value"), 2700, true, pgText);
        SizeInner(grid, 400, 300);
        // Gives the cells a known white ground; the colours in these tests are written blue,
        // green, red, so 0xFF0000 is blue.
        grid.SetColorUneditable(0xFFFFFF);
        grid.RedrawGrid();
    }
    std::shared_ptr<PowGridItem> Row(const char* v, int type = 0)
    {
        auto r = grid.Items()->Add();
        r->SetItemColumns(S("n"), S(v));
        r->SetDataType(1, type);
        return r;
    }
    // The cell as drawn inside its grid lines, in surface pixels.
    QImage Cell(int row, int column) const
    {
        // CellRect counts from the widget's corner and the surface from the corner of its
        // contents, hence the shift before pixels are read.
        const QRect r = grid.CellRect(row, column).translated(-grid.contentsRect().topLeft());
        return grid.Surface().copy(r.adjusted(1, 1, 0, 0));
    }
    // The offset counts from the cell's outer corner, grid line included, so callers stay a few
    // pixels inside.
    QColor At(int row, int column, QPoint offset) const
    {
        const QRect r = grid.CellRect(row, column).translated(-grid.contentsRect().topLeft());
        return grid.Surface().pixelColor(r.topLeft() + offset);
    }
    // Only an exact match counts; the blended pixels at the edge of a glyph don't.
    bool Contains(const QImage& img, QColor c) const
    {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c)
                    return true;
        return false;
    }
    PowGrid grid;
    std::shared_ptr<Header> value;
};

// The expected text is drawn by a plain text row beneath the tested one, and the two pictures must
// be equal. This needs no reading of text from pixels and works with whatever font is present.
TEST_F(GridPaintTest, EachTypeShowsItsDisplayText)
{
    value->ComboList().Add(S("Kay"), S("k"));
    const struct {
        int type;
        const char* value;
        const char* shown;
    } cases[] = {
        { pgPassword, "abc", "***" },
        { pgDate, "abc", "???" },
        { pgDate, "24/12/2023", "24/12/23" },
        { pgDate, "2023-12-24 08:00", "24/12/23" },
        { pgTime, "24/12/2023 13:05:09", "13.05.09" },
        { pgTime, "7:30", "07.30.00" },
        { pgTime, "never", "???" },
        { pgList, "k", "Kay" },
        { pgList, "zz", "???" },
        { pgWholeNumber, "12abc", "???" },
        { pgWholeNumber, "12.5", "12.5" },
        { pgWholeNumber, "&h10", "16" },
        { pgWholeNumber, " 0042 ", "42" },
        { pgDecimal, "3.50", "3,5" },
        { pgDecimal, "2,25", "2,25" },
        { pgDecimal, "x", "???" },
        { pgRowList, "k", "???" },
        { 0, "plain", "plain" },
        { 42, "unknown type", "unknown type" },
    };
    for (const auto& c : cases) {
        // Starting empty each time keeps the tested row at 1 and the expected one at 2.
        grid.Items()->Clear();
        Row(c.value, c.type);
        Row(c.shown, pgText);
        grid.RefreshCells();
        EXPECT_EQ(Cell(1, 1), Cell(2, 1)) << c.type << " " << c.value;
    }
    // A row's own list takes the place of the type.
    grid.Items()->Clear();
    auto own = Row("k2", pgWholeNumber);
    own->ComboList(1).Add(S("Body"), S("k2"));
    Row("Body", pgText);
    auto missing = Row("k9", pgText);
    missing->ComboList(1).Add(S("Body"), S("k2"));
    Row("???", pgText);
    grid.RefreshCells();
    EXPECT_EQ(Cell(1, 1), Cell(2, 1));
    EXPECT_EQ(Cell(3, 1), Cell(4, 1));
}

// Each row adds one rule on top of the last, so a change in the order of the rules shows up as one
// wrong colour.
TEST_F(GridPaintTest, RowColoursFollowTheirPrecedence)
{
    grid.SetColorEditable(0x00FF00);
    grid.SetColorUneditableAlternate(0xFF00FF);
    grid.SetColorSelectedRow(0x0000FF);
    grid.SetAlternateColors(true);
    for (int i = 0; i < 5; ++i)
        Row("");
    // The value is yellow, as blue is the highest byte: 0x00FFFF has green and red at full
    // strength.
    grid.Items()->Item(3)->SetBackColor(0x00FFFF);
    // Row 4 is even and uneditable as well, so its red shows that selection beats alternation.
    grid.SetSelRow(4);
    value->ColumnEditable = true;
    grid.Items()->Item(5)->SetLockEdit(true);
    grid.RefreshCells();
    // Three pixels in from the corner lies past the grid line and before the text.
    const QPoint in(3, 3);
    EXPECT_EQ(At(1, 0, in), QColor(255, 255, 255)); // uneditable
    EXPECT_EQ(At(2, 0, in), QColor(255, 0, 255)); // uneditable, even row
    EXPECT_EQ(At(2, 1, in), QColor(0, 255, 0)); // editable: not alternated
    EXPECT_EQ(At(3, 1, in), QColor(255, 255, 0)); // own colour first
    EXPECT_EQ(At(4, 0, in), QColor(255, 0, 0)); // selected first of all
    EXPECT_EQ(At(4, 1, in), QColor(255, 0, 0));
    EXPECT_EQ(At(5, 1, in), QColor(255, 255, 255)); // locked: uneditable colour
    // Right of the last column lies the unused colour.
    const QRect last = grid.CellRect(1, 1).translated(-grid.contentsRect().topLeft());
    EXPECT_EQ(grid.Surface().pixelColor(last.right() + 5, last.top() + 3), QColor(200, 200, 200));
}

// The glyph is not stored with the title but follows from the next row: minus while that row is
// visible, plus while it is hidden.
TEST_F(GridPaintTest, TitleRowGlyphShowsTheStateOfTheNextRow)
{
    const QColor minus(200, 0, 0);
    const QColor plus(0, 150, 0);
    auto title = Row("Section");
    title->SetTitleLine(true);
    auto child = Row("x");
    auto second = Row("Next");
    second->SetTitleLine(true);
    grid.RefreshCells();
    const QImage shown = Cell(1, 0);
    EXPECT_TRUE(Contains(shown, minus));
    EXPECT_FALSE(Contains(shown, plus));
    // Hidden directly on the row, without a click on the title, and the glyph must change all the
    // same.
    child->SetVisible(false);
    grid.RefreshCells();
    EXPECT_TRUE(Contains(Cell(1, 0), plus));
    EXPECT_FALSE(Contains(Cell(1, 0), minus));
    // Followed by a title row, or by nothing: no glyph.
    EXPECT_FALSE(Contains(Cell(2, 0), plus) || Contains(Cell(2, 0), minus));
    // The child is still hidden, so a plus would be due; switching the feature off must remove it.
    grid.SetAllowExpandCollapse(false);
    grid.RefreshCells();
    EXPECT_FALSE(Contains(Cell(1, 0), plus));
    // The title's background spans the row, over the other columns too.
    grid.SetColorTitleBackground(0x00FFFF);
    grid.RefreshCells();
    // Column 1 of the title row shows the title's yellow, although the title text stands in column
    // 0.
    EXPECT_EQ(At(1, 1, QPoint(3, 3)), QColor(255, 255, 0));
}

// The pressed colour must appear with the press itself and go with the release, so the surface is
// read after each step without another refresh.
TEST_F(GridPaintTest, ButtonShowsItsPressedColourWhileHeld)
{
    value->ColumnDataType = pgButton;
    grid.SetButtonColor(0x808080);
    grid.SetButtonClickColor(0x00FFFF);
    Row("...");
    Row("");
    grid.show();
    // The mouse events go to a real window, so the grid has to be on screen first, which the other
    // tests here don't need.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_TRUE(Contains(Cell(1, 1), QColor(128, 128, 128)));
    EXPECT_FALSE(Contains(Cell(2, 1), QColor(128, 128, 128))); // empty value: no button
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(1, 1).center());
    EXPECT_TRUE(Contains(Cell(1, 1), QColor(255, 255, 0)));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(1, 1).center());
    EXPECT_FALSE(Contains(Cell(1, 1), QColor(255, 255, 0)));
    EXPECT_TRUE(Contains(Cell(1, 1), QColor(128, 128, 128)));
}

// One row each for half, below zero and above one, to show that the bar is limited to its own
// length.
TEST_F(GridPaintTest, ProgressBarFillsItsShare)
{
    grid.SetColorProgressBar(0xFF0000); // blue
    grid.SetColorEmptyProgressBar(0xFFFFFF); // white
    grid.SetCellHeightMargin(300); // room above the percentage text
    Row("0,5", pgProgressBar);
    Row("-1", pgProgressBar);
    Row("7", pgProgressBar);
    grid.RefreshCells();
    // The bar runs from CellHeightMargin (20 px) inside the left edge to as much inside the
    // right one; the percentage stands in the middle.
    auto sample = [&](int row, bool right) {
        const QRect cell = grid.CellRect(row, 1).translated(-grid.contentsRect().topLeft());
        const int x = right ? cell.right() - 25 : cell.left() + 25;
        return grid.Surface().pixelColor(x, cell.center().y());
    };
    const QColor blue(0, 0, 255);
    const QColor white(255, 255, 255);
    // At "0,5" the left sample lies within the filled half and the right one beyond it.
    EXPECT_EQ(sample(1, false), blue);
    EXPECT_EQ(sample(1, true), white);
    // -1 is treated as 0, so even the left end stays empty; in the same way 7 fills the bar to the
    // right end.
    EXPECT_EQ(sample(2, false), white);
    EXPECT_EQ(sample(2, true), white);
    EXPECT_EQ(sample(3, false), blue);
    EXPECT_EQ(sample(3, true), blue);
}

// Row 55 is drawn once and then scrolled away. A change to it must not be painted at the place
// where it last stood.
TEST_F(GridPaintTest, ChangedCellRepaintsOnlyWhereItIsShown)
{
    for (int i = 0; i < 100; ++i)
        Row("v");
    grid.RefreshCells();
    grid.SetFirstVisible(grid.Items()->Item(51).get()); // row 55 is painted here ...
    grid.SetFirstVisible(grid.Items()->Item(1).get()); // ... and now scrolled out again
    // An independent copy, because later painting on the surface must not alter the picture
    // compared against.
    const QImage before = grid.Surface().copy();
    grid.Items()->Item(55)->SetCellText(1, S("changed while out of view"));
    grid.Items()->Item(1)->SetCellText(1, S("v")); // unchanged value: nothing either
    EXPECT_EQ(grid.Surface(), before);
    // The counter-check: a changed value in a visible row does reach the surface, so the equality
    // above isn't due to painting having stopped.
    grid.Items()->Item(2)->SetCellText(1, S("shown"));
    EXPECT_NE(grid.Surface(), before);
}

} // namespace
