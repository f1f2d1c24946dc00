// Column widths from captions and cells, and their share of the inner width.
#include "GridTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how the grid works out column widths in twips: AutoSizeHeaders finds a natural width from
// the caption and the cells, and AutoSizeHeadersFull scales the natural widths to fill the inner
// width. The fixture gives its grid a set inner size, and its helpers measure the expected texts
// with the grid's own fonts, so that the numbers hold whatever fonts the machine has. Columns
// count from 1 in Width and Headers()->Item, but from 0 in the cell calls of a row.
class GridAutoSizeTest : public ::testing::Test {
protected:
    void SetUp() override { SizeInner(grid, 400, 300); }
    int Width(int column) const { return grid.Headers()->Item(column)->ColumnWidth; }
    int Caption(const char* text) const
    {
        return static_cast<int>(
            std::nearbyint(TextWidthTwips(grid, grid.HeaderFont(), S(text)) + 240));
    }
    double Cell(const QFont& f, const char* text) const { return TextWidthTwips(grid, f, S(text)); }
    PowGrid grid;
};

TEST_F(GridAutoSizeTest, CaptionsAloneGiveTheirWidthPlus240)
{
    grid.Headers()->Add(S("Property"), 5, true, pgText);
    grid.Headers()->Add(S("Hidden one"), 99999, false, pgText);
    // With no rows in the grid, the 405 twips that a check box cell asks for do not count, and the
    // empty caption leaves just the 240.
    grid.Headers()->Add(S(""), 1, true, pgCheckBox);
    grid.AutoSizeHeaders();
    EXPECT_EQ(Width(1), Caption("Property"));
    EXPECT_EQ(Width(2), Caption("Hidden one")); // hidden columns too, earlier width forgotten
    EXPECT_EQ(Width(3), 240);
}

TEST_F(GridAutoSizeTest, CellRulesByDataType)
{
    // Two lines let a text cell do with its width divided by 2 / 1.2, which is 0.6 of it: a text
    // of 3000 twips asks for 1800 + 240 = 2040.
    grid.SetCellLines(2);
    grid.SetButtonRoundSize(2);
    QFont bold = grid.Font();
    bold.setBold(true);
    auto text = grid.Headers()->Add(S(""), 0, true, pgText);
    auto check = grid.Headers()->Add(S("x"), 0, true, pgCheckBox);
    auto list = grid.Headers()->Add(S(""), 0, true, pgList);
    list->ComboList().Add(S("a rather long entry"), S("1"));
    list->ComboList().Add(S("short"), S("2"));
    auto button = grid.Headers()->Add(S(""), 0, true, pgButton);
    auto other = grid.Headers()->Add(S(""), 0, true, pgDate);

    const char* longText = "a text of some length for the first column";
    auto row = grid.Items()->Add();
    row->SetItemColumns(S(longText), S("True"), S("1"), S("Choose..."), S("24/12/2023"));
    auto boldRow = grid.Items()->Add();
    boldRow->SetFontBold(true);
    // The list cell is empty in this row, yet the row decides the column's width, because the
    // list's entries are measured in the row's bold font and not the value.
    boldRow->SetItemColumns(S("x"), S(""), S(""), S(""), S("24/12/2023 10:00:00"));
    grid.AutoSizeHeaders();

    EXPECT_EQ(Width(1), std::nearbyint(Cell(grid.Font(), longText) / (2 / 1.2) + 240));
    EXPECT_EQ(Width(2), std::max(405, Caption("x")));
    EXPECT_EQ(Width(3), std::nearbyint(Cell(bold, "a rather long entry") + 360)); // bold row
    // The 60 goes with the round size of 2 set above; an empty button gets 240 + 60 = 300 in the
    // test with the round numbers below.
    EXPECT_EQ(Width(4), std::nearbyint(Cell(grid.ButtonFont(), "Choose...") + 240 + 60));
    EXPECT_EQ(Width(5), std::nearbyint(Cell(bold, "24/12/2023 10:00:00") + 240)); // as stored
}

TEST_F(GridAutoSizeTest, TitleRowsNeverWidenHiddenRowsDo)
{
    grid.Headers()->Add(S(""), 0, true, pgText);
    auto title = grid.Items()->Add();
    title->SetTitleLine(true);
    title->SetCellText(0, S("a very long title that would need a wide column indeed"));
    auto hidden = grid.Items()->Add();
    hidden->SetCellText(0, S("hidden text"));
    // Hidden after its text is set, the row must still count, so that showing it later needs no
    // new widths.
    hidden->SetVisible(false);
    grid.AutoSizeHeaders();
    EXPECT_EQ(Width(1), std::nearbyint(Cell(grid.Font(), "hidden text") + 240));
}

TEST_F(GridAutoSizeTest, OwnListEntriesMeasureWhateverTheType)
{
    grid.Headers()->Add(S(""), 0, true, pgCheckBox);
    auto row = grid.Items()->Add();
    // The cell's own type replaces the column's check box, and with entries in the cell's own list
    // the longest entry sets the width, with the 360 of a list instead of the 240 of a button.
    row->SetDataType(0, pgButton);
    row->ComboList(0).Add(S("tiny"));
    row->ComboList(0).Add(S("the longest entry of all"));
    row->SetCellText(0, S("tiny"));
    grid.AutoSizeHeaders();
    EXPECT_EQ(Width(1), std::nearbyint(Cell(grid.Font(), "the longest entry of all") + 360));
}

TEST_F(GridAutoSizeTest, IconWidthIsAddedOnlyWithAnImageList)
{
    grid.Headers()->Add(S(""), 0, true, pgText);
    auto row = grid.Items()->Add();
    row->SetCellText(0, S("label"));
    row->SetIcon(0, 1);
    grid.AutoSizeHeaders(); // no image list: no failure, no image width
    const double plain = std::nearbyint(Cell(grid.Font(), "label") + 240);
    EXPECT_EQ(Width(1), plain);
    auto images = std::make_shared<GridImageList>(QSize(16, 16));
    images->Add(QPixmap(16, 16));
    // The same icon number now finds an image, and its 16 pixels add 16 * 15 = 240 twips.
    grid.SetImageList(images);
    grid.AutoSizeHeaders();
    EXPECT_EQ(Width(1), std::nearbyint(Cell(grid.Font(), "label") + 240 + 16 * 15));
}

TEST_F(GridAutoSizeTest, FullSharesTheInnerWidthInProportion)
{
    grid.Headers()->Add(S("Property"), 0, true, pgText);
    grid.Headers()->Add(S("Value of the property"), 0, true, pgText);
    grid.Headers()->Add(S("IDKey"), 0, false, pgText);
    grid.AutoSizeHeaders();
    const double n1 = Width(1), n2 = Width(2), n3 = Width(3);
    grid.AutoSizeHeadersFull();
    // One pixel, 15 twips, stays free. Only visible columns make up the divisor, so the hidden one
    // is scaled but takes no share.
    const double target = grid.ScaleWidth() - 15;
    EXPECT_EQ(Width(1), std::nearbyint(target * n1 / (n1 + n2)));
    EXPECT_EQ(Width(2), std::nearbyint(target * n2 / (n1 + n2)));
    EXPECT_EQ(Width(3), std::nearbyint(target * n3 / (n1 + n2))); // hidden: same factor
    // Each width is rounded by itself, so the sum can miss the target by a twip.
    EXPECT_LE(std::abs(Width(1) + Width(2) - target), 2);
    const int w1 = Width(1), w2 = Width(2), w3 = Width(3);
    // A second call must start from the natural widths again or arrive at the same ones, or the
    // columns would drift with each call.
    grid.AutoSizeHeadersFull();
    EXPECT_EQ(Width(1), w1);
    EXPECT_EQ(Width(2), w2);
    EXPECT_EQ(Width(3), w3);
}

TEST_F(GridAutoSizeTest, ThreeHundredAndSixHundredFill1815)
{
    // Natural widths 300 (an empty button, round size 2), 600 (an empty text beside a 24 px
    // image) and, hidden, 405 (a check box); the inner width is 1815 twips.
    grid.SetShowVerticalBar(false);
    // 121 pixels * 15 = 1815 twips, with the vertical bar switched off first so that it takes none
    // of them.
    SizeInner(grid, 121, 100);
    grid.SetButtonRoundSize(2);
    auto images = std::make_shared<GridImageList>(QSize(24, 16));
    images->Add(QPixmap(24, 16));
    grid.SetImageList(images);
    grid.Headers()->Add(S(""), 0, true, pgButton);
    grid.Headers()->Add(S(""), 0, true, pgText);
    grid.Headers()->Add(S(""), 0, false, pgCheckBox);
    auto row = grid.Items()->Add();
    row->SetIcon(1, 1);
    ASSERT_EQ(grid.ScaleWidth(), 1815);
    grid.AutoSizeHeaders();
    EXPECT_EQ(Width(1), 300);
    EXPECT_EQ(Width(2), 600);
    EXPECT_EQ(Width(3), 405);
    // The target is 1815 - 15 = 1800 and the visible widths add up to 300 + 600 = 900, so the
    // factor is exactly 2, for the hidden column too.
    grid.AutoSizeHeadersFull();
    EXPECT_EQ(Width(1), 600);
    EXPECT_EQ(Width(2), 1200);
    EXPECT_EQ(Width(3), 810);
}

TEST_F(GridAutoSizeTest, DegenerateWidthsDoNotFail)
{
    grid.Headers()->Add(S("Only hidden"), 0, false, pgText);
    // The visible widths add up to 0 here, which cannot serve as a divisor.
    grid.AutoSizeHeadersFull(); // no visible width: the natural width stays
    EXPECT_EQ(Width(1), Caption("Only hidden"));
    grid.Headers()->Add(S("Shown"), 0, true, pgText);
    SizeInner(grid, 5, 100); // the inner width is smaller than the vertical bar
    ASSERT_LT(grid.ScaleWidth(), 15);
    // The target is negative now, and the widths must stop at 0 instead of following it below.
    grid.AutoSizeHeadersFull();
    EXPECT_EQ(Width(1), 0);
    EXPECT_EQ(Width(2), 0);
}

} // namespace
