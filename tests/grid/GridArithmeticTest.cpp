// Row geometry, scroll bars, number display, text wrapping and the stored properties.
#include "GridTestSupport.h"

#include "grid/GridTextWrap.h"

#include "paths/PropertyStore.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Starts each test from an empty grid of two text columns, laid out at known sizes so that the
// expected values can be worked out by hand. The columns take 3000 of the 6000 twips, so no
// horizontal bar is needed until a test widens one.
class GridGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.Headers()->Add(S("A"), 1500, true, pgText);
        grid.Headers()->Add(S("B"), 1500, true, pgText);
        SizeInner(grid, 400, 200); // 6000 x 3000 twips
        SetRowHeight(grid, 300);
        grid.RedrawGrid();
    }
    // Appends to the rows already there, so repeated calls add up. Rows count from 1: after
    // AddRows(30) on an empty grid they are Item(1) to Item(30).
    void AddRows(int n)
    {
        for (int i = 0; i < n; ++i)
            grid.Items()->Add()->SetCellText(0, QString::number(grid.Items()->Count() + 1));
    }
    PowGrid grid;
};

TEST_F(GridGeometryTest, RowHeightAndVisibleCells)
{
    EXPECT_EQ(grid.TwipsPerPixelX(), 15);
    EXPECT_EQ(grid.CellHeight(), 300);
    EXPECT_EQ(grid.ScaleHeight(), 3000);
    EXPECT_EQ(grid.VisibleCells(), 10); // 10.5 rounds to the even 10
    // 210 pixels are 3150 twips, which hold 10.5 rows of 300. With the half row added before
    // rounding, as in the 10.5 above, this makes 11; rounding 10.5 itself to even would give 10.
    SizeInner(grid, 400, 210);
    EXPECT_EQ(grid.ScaleHeight(), 3150);
    EXPECT_EQ(grid.VisibleCells(), 11);
    grid.SetCellLines(2);
    grid.SetCellLines(0); // refused
    grid.SetCellLines(-3);
    EXPECT_EQ(grid.CellLines(), 2);
    // The height is measured again here: two lines of 300 twips give 600, which also shows that
    // the refused values left the 2 in place.
    grid.RefreshCells();
    EXPECT_EQ(grid.CellHeight(), 600);
}

TEST_F(GridGeometryTest, EmptyGridKeepsTheDisabledVerticalBar)
{
    EXPECT_FALSE(grid.VScroll()->isEnabled());
    EXPECT_FALSE(grid.HScroll()->isEnabled());
    EXPECT_FALSE(grid.VScroll()->isHidden());
    EXPECT_TRUE(grid.HScroll()->isHidden());
    // The bar's width is in pixels, hence the 15 twips for each. A disabled bar still takes its
    // width from the cells as long as it is shown; only hiding it gives the full 6000 back.
    EXPECT_EQ(grid.ScaleWidth(), 6000 - grid.VScroll()->width() * 15);
    grid.SetShowVerticalBar(false);
    EXPECT_TRUE(grid.VScroll()->isHidden());
    EXPECT_EQ(grid.ScaleWidth(), 6000);
}

// Clears and refills a grid with AutoRefresh off, then compares its vertical bar with that of a
// new grid given the final number of rows at once. One grid runs through all the cases, so each
// starts from what the one before it left behind.
TEST_F(GridGeometryTest, ARefillInOneBatchLeavesTheBarAsAFreshFillDoes)
{
    struct Bar {
        bool hidden, enabled;
        int maximum;
        double scaleWidth;
        QRect geometry;
        bool operator==(const Bar&) const = default;
    };
    auto bar = [](const PowGrid& g) {
        // A disabled bar keeps the maximum it had.
        const bool enabled = g.VScroll()->isEnabled();
        // The -1 stands in for the leftover maximum of a disabled bar, which depends on the grid's
        // past and would make equal layouts compare as different.
        return Bar { g.VScroll()->isHidden(), enabled, enabled ? g.VScroll()->maximum() : -1,
            g.ScaleWidth(), g.VScroll()->geometry() };
    };
    // 30 rows need 9000 twips and overflow the 3000, while 3 rows fit. The pairs thus cover a bar
    // that stays, goes and comes, with the empty grid at either end.
    const struct {
        int before, after;
    } cases[] = { { 30, 30 }, { 30, 3 }, { 3, 30 }, { 30, 0 }, { 0, 30 } };
    for (bool alwaysBar : { true, false }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.before << " rows, then " << c.after
                                            << (alwaysBar ? "" : ", bar only when needed"));
            grid.SetShowVerticalBar(alwaysBar);
            grid.Items()->Clear();
            AddRows(c.before);
            // From here to RedrawGrid the rows change without a layout, so the bar has to go from
            // the old state to the final one in a single step.
            grid.SetAutoRefresh(false);
            grid.Items()->Clear();
            AddRows(c.after);
            grid.RedrawGrid();

            PowGrid fresh;
            fresh.Headers()->Add(S("A"), 1500, true, pgText);
            fresh.Headers()->Add(S("B"), 1500, true, pgText);
            SizeInner(fresh, 400, 200);
            SetRowHeight(fresh, 300);
            fresh.SetShowVerticalBar(alwaysBar);
            for (int i = 0; i < c.after; ++i)
                fresh.Items()->Add()->SetCellText(0, QString::number(i + 1));
            fresh.RedrawGrid();
            EXPECT_EQ(bar(grid), bar(fresh));
        }
    }
}

TEST_F(GridGeometryTest, VerticalBarMaximumStepsAndReset)
{
    const int hh = grid.HeaderHeight();
    // Rows that fit: no bar.
    AddRows(5);
    EXPECT_FALSE(grid.VScroll()->isEnabled());
    // Just past the bottom: the maximum is the overflow in rows, plus one.
    while (300 * grid.Items()->Count() + hh <= 3000)
        AddRows(1);
    const int n = grid.Items()->Count();
    // Were the header 330 twips high, the loop would stop at 9 rows: 2700 + 330 - 3000 = 30 twips
    // over, and 30 / 300 + 1 gives a maximum of 1. The integer division drops the part row and the
    // added one makes up for it.
    int over = 300 * n + hh - 3000;
    EXPECT_TRUE(grid.VScroll()->isEnabled());
    EXPECT_EQ(grid.VScroll()->maximum(), over / 300 + 1);
    EXPECT_EQ(grid.VScroll()->pageStep(), std::min(over / 300 + 1, 5));
    EXPECT_EQ(grid.VScroll()->singleStep(), 1);
    AddRows(20);
    over = 300 * grid.Items()->Count() + hh - 3000;
    EXPECT_EQ(grid.VScroll()->maximum(), over / 300 + 1);
    // 20 more rows are 6000 more twips, so the maximum is now at least 21 and the page step stays
    // at its limit of 5.
    EXPECT_EQ(grid.VScroll()->pageStep(), 5);

    // One call moves one row, whatever the size of the turn; a negative turn goes down. Position 2
    // puts Item(3) on top because positions count from 0 and rows from 1.
    grid.MouseWheel(-120);
    grid.MouseWheel(-120);
    EXPECT_EQ(grid.VScroll()->value(), 2);
    EXPECT_EQ(grid.FirstVisible(), grid.Items()->Item(3).get());
    grid.MouseWheel(0);
    EXPECT_EQ(grid.VScroll()->value(), 2);
    grid.MouseWheel(120);
    EXPECT_EQ(grid.VScroll()->value(), 1);

    // Removing every row returns to the top and disables the bar.
    grid.Items()->Clear();
    EXPECT_EQ(grid.VScroll()->value(), 0);
    EXPECT_FALSE(grid.VScroll()->isEnabled());
    EXPECT_EQ(grid.FirstVisible(), nullptr);
}

TEST_F(GridGeometryTest, WheelStopsAtBothEnds)
{
    AddRows(12);
    const int max = grid.VScroll()->maximum();
    // Three turns more than there are positions, so the last ones must be stopped at the end. The
    // turns of 1 show that only the sign counts.
    for (int i = 0; i < max + 3; ++i)
        grid.MouseWheel(-1);
    EXPECT_EQ(grid.VScroll()->value(), max);
    for (int i = 0; i < max + 3; ++i)
        grid.MouseWheel(1);
    EXPECT_EQ(grid.VScroll()->value(), 0);
}

TEST_F(GridGeometryTest, HiddenRowsTakeNoSpace)
{
    AddRows(30);
    grid.Items()->Item(2)->SetVisible(false);
    grid.Items()->Item(3)->SetVisible(false);
    grid.RefreshCells();
    // Positions count visible rows only: with rows 2 and 3 hidden, position 0 is row 1 and
    // position 1 is row 4.
    grid.MouseWheel(-120);
    EXPECT_EQ(grid.FirstVisible(), grid.Items()->Item(4).get());
    // The rows are painted one below the other, without gaps for the hidden ones.
    EXPECT_EQ(grid.Items()->Item(5)->Top(), grid.Items()->Item(4)->Top() + 300);
    EXPECT_EQ(grid.Items()->Item(4)->Top(), grid.HeaderHeight());
}

TEST_F(GridGeometryTest, SelectionSurvivesRemovalBelowIt)
{
    AddRows(6);
    grid.SetSelRow(3);
    // The rows go from the last one up, so that each number still names the row meant. The
    // selection holds until row 3 itself is removed, then becomes row 0 and no item.
    grid.Items()->Remove(6);
    EXPECT_EQ(grid.SelRow(), 3);
    EXPECT_EQ(grid.SelectedItem(), grid.Items()->Item(3).get());
    grid.Items()->Remove(5);
    grid.Items()->Remove(4);
    grid.Items()->Remove(3);
    EXPECT_EQ(grid.SelRow(), 0);
    EXPECT_EQ(grid.SelectedItem(), nullptr);
}

TEST_F(GridGeometryTest, FirstVisibleSetAndPastTheLastRow)
{
    AddRows(30);
    grid.SetFirstVisible(grid.Items()->Item(7).get());
    EXPECT_EQ(grid.VScroll()->value(), 6);
    EXPECT_EQ(grid.FirstVisible(), grid.Items()->Item(7).get());
    // Rows hidden behind the grid's back leave the position beyond the last visible row.
    for (int i = 2; i <= 30; ++i)
        grid.Items()->Item(i)->SetVisible(false);
    // Only row 1 is still visible, so position 6 has no row to name. Hiding rows does not move the
    // position; RefreshCells below brings it back to 0.
    EXPECT_EQ(grid.FirstVisible(), nullptr);
    grid.Items()->Item(30)->SetCellText(0, S("changed")); // repaints one cell: nothing to do
    grid.RefreshCells();
    EXPECT_EQ(grid.VScroll()->value(), 0);
    EXPECT_EQ(grid.FirstVisible(), grid.Items()->Item(1).get());
}

TEST_F(GridGeometryTest, HorizontalBarFollowsTheColumnWidths)
{
    AddRows(2);
    // The width is a plain field, so the grid takes notice of it only at the next RefreshCells.
    grid.Headers()->Item(2)->ColumnWidth = 9000;
    grid.RefreshCells();
    ASSERT_TRUE(grid.HScroll()->isEnabled());
    EXPECT_FALSE(grid.HScroll()->isHidden());
    // q = (total - W) / HScrollIncrement + 1, total including the vertical bar when needed.
    const double total = 10500 + (grid.VScroll()->isEnabled() ? grid.VScroll()->width() * 15 : 0);
    // Without the vertical bar this is (10500 - 6000) / 750 + 1 = 7, and the page step is held to
    // 5. The horizontal bar in turn takes its own height from ScaleHeight.
    const int q = static_cast<int>(std::nearbyint((total - 6000) / 750.0 + 1));
    EXPECT_EQ(grid.HScroll()->maximum(), q);
    EXPECT_EQ(grid.HScroll()->pageStep(), std::min(q, 5));
    EXPECT_EQ(grid.ScaleHeight(), 3000 - grid.HScroll()->height() * 15);
    grid.Headers()->Item(2)->ColumnWidth = 100;
    grid.RefreshCells();
    EXPECT_FALSE(grid.HScroll()->isEnabled());
    EXPECT_TRUE(grid.HScroll()->isHidden());
}

TEST_F(GridGeometryTest, DegenerateSizesStayFinite)
{
    AddRows(40);
    // The increment is the divisor in the horizontal bar's maximum, and the row height divides the
    // visible height. The test sets one to zero and makes the other tiny, then asks only for
    // results that are usable, not for exact ones.
    grid.SetHScrollIncrement(0);
    grid.Headers()->Item(2)->ColumnWidth = 90000;
    grid.SetCellHeightMargin(-5000); // the rows would be less than a twip high
    grid.RefreshCells();
    EXPECT_GE(grid.VisibleCells(), 0);
    EXPECT_TRUE(grid.HScroll()->isEnabled());
    grid.SetCellLines(1000);
    SetRowHeight(grid, 300);
    grid.RefreshCells();
    EXPECT_TRUE(grid.AutoRefresh());
}

TEST_F(GridGeometryTest, RepaintTurnsAutoRefreshBackOn)
{
    grid.SetAutoRefresh(false);
    AddRows(50);
    // 50 rows need 15000 twips, yet the bar stays disabled until RefreshCells lays them out and
    // switches AutoRefresh on again.
    EXPECT_FALSE(grid.VScroll()->isEnabled()); // nothing was laid out yet
    grid.RefreshCells();
    EXPECT_TRUE(grid.AutoRefresh());
    EXPECT_TRUE(grid.VScroll()->isEnabled());
}

TEST(GridDecimalTest, FormatAndParse)
{
    // Either a point or a comma is read as the decimal sign, and a comma is written. Zeros at the
    // end, a bare point and the sign of a zero are dropped, an exponent is written out, and text
    // without a number becomes 0.
    const struct {
        const char* in;
        const char* out;
    } formats[] = { { "3.50", "3,5" }, { "12", "12" }, { "3,5", "3,5" }, { "0.1", "0,1" },
        { "-2.25", "-2,25" }, { "12.", "12" }, { "abc", "0" }, { "1.5e3", "1500" },
        { "0,125", "0,125" }, { "-0", "0" } };
    for (const auto& f : formats)
        EXPECT_EQ(PowGrid::FormatDecimal(S(f.in)), S(f.out)) << f.in;
    // Parsing ends at a second comma, so "1,2,3" gives 1.2, and empty text gives 0.
    const struct {
        const char* in;
        double out;
    } parses[] = { { "3,5", 3.5 }, { "1,2,3", 1.2 }, { "", 0 }, { "7", 7 }, { "0,5", 0.5 },
        { "2.5", 2.5 } };
    for (const auto& p : parses)
        EXPECT_DOUBLE_EQ(PowGrid::ParseDecimal(S(p.in)), p.out) << p.in;
}

// Every character is 10 units wide, a space too.
double Tens(const QString& s)
{
    return 10.0 * s.size();
}

TEST(GridTextWrapTest, FillsLinesUpToTheLimit)
{
    using GridTextWrap::FillLines;
    // "word followed by line" must fit: 50 units hold "aaaa" + "bb" but not one more word.
    EXPECT_EQ(FillLines(S("aa bb cc dd"), 50, 3, Tens), (QStringList { S("aa bb"), S("cc dd") }));
    // The last line allowed takes all the rest, even beyond the limit: "cc dd ee ff gg" measures
    // 140 units against 50. Cutting a line to its width is left to ShortenLine.
    EXPECT_EQ(FillLines(S("aa bb cc dd ee ff gg"), 50, 2, Tens),
        (QStringList { S("aa bb"), S("cc dd ee ff gg") }));
    // A line break in the text starts a new line although the width has room, and the two
    // characters of "\r\n" count as one break.
    EXPECT_EQ(FillLines(S("aa\r\nbb"), 500, 3, Tens), (QStringList { S("aa"), S("bb") }));
    EXPECT_EQ(FillLines(S("one line only"), 10, 1, Tens), QStringList { S("one line only") });
    // Never more than five lines, whatever is asked.
    const QStringList many = FillLines(S("a b c d e f g h i j"), 10, 1000, Tens);
    EXPECT_EQ(many.size(), 5);
    EXPECT_EQ(many.back(), S("e f g h i j"));
    // Asking for no lines still yields one, so a caller finds a line even for empty text.
    EXPECT_EQ(FillLines(S(""), 100, 0, Tens), QStringList { QString() });
}

TEST(GridTextWrapTest, ShortensTheLastLineWithDots)
{
    using GridTextWrap::ShortenLine;
    EXPECT_EQ(ShortenLine(S("abcdef"), 60, Tens), S("abcdef"));
    // Seven characters measure 70 units, so the text is cut until it fits together with its dots:
    // "abc..." is exactly 60.
    EXPECT_EQ(ShortenLine(S("abcdefg"), 60, Tens), S("abc..."));
    // The dots alone measure 30 units and are returned although only 20 are allowed, so the result
    // can be wider than the limit.
    EXPECT_EQ(ShortenLine(S("abcdefg"), 20, Tens), S("..."));
}

TEST(GridPropertiesTest, DefaultsAreNotWrittenAndChangesRoundTrip)
{
    PowGrid grid;
    MemoryPropertyStore store;
    grid.WriteProperties(store);
    EXPECT_TRUE(store.Values().empty());

    EXPECT_EQ(grid.HeadlineColor(), 0x8000000Fu);
    EXPECT_EQ(grid.HScrollIncrement(), 750);
    EXPECT_EQ(grid.CellHeightMargin(), 120);
    EXPECT_EQ(grid.ButtonRoundSize(), 20);
    EXPECT_EQ(grid.ColorUnused(), 0xC8C8C8u);
    EXPECT_TRUE(grid.AllowEdit());
    EXPECT_TRUE(grid.ShowVerticalBar());
    EXPECT_FALSE(grid.ShowSelectedRow());
    EXPECT_EQ(grid.BorderStyle(), 1);

    QFont bold = grid.Font();
    bold.setBold(true);
    grid.SetHeaderFont(bold);
    grid.SetShowSelectedRow(true);
    grid.SetButtonRoundSize(2);
    grid.SetColorTitleText(0x123456);
    grid.SetColorSelectedRow(0x8000000E);
    grid.WriteProperties(store);
    // The repaint that ShowSelectedRow causes measured the rows and the header: stored too.
    std::map<std::string, std::string> written = store.Values();
    EXPECT_EQ(written["HeaderHeight"], std::to_string(grid.HeaderHeight()));
    EXPECT_EQ(written["CellHeight"], std::to_string(grid.CellHeight()));
    written.erase("HeaderHeight");
    written.erase("CellHeight");
    // Colors are stored as signed decimal numbers: 0x8000000E is written as -2147483634 and must
    // be read back as the unsigned value.
    const std::map<std::string, std::string> expected = { { "ButtonRoundSize", "2" },
        { "ColorSelectedRow", std::to_string(static_cast<std::int32_t>(0x8000000E)) },
        { "ColorTitleText", std::to_string(0x123456) },
        { "HeaderFont", bold.toString().toStdString() }, { "ShowSelectedRow", "True" } };
    EXPECT_EQ(written, expected);

    PowGrid other;
    other.ReadProperties(store);
    EXPECT_TRUE(other.ShowSelectedRow());
    EXPECT_EQ(other.ButtonRoundSize(), 2);
    EXPECT_EQ(other.ColorTitleText(), 0x123456u);
    EXPECT_EQ(other.ColorSelectedRow(), 0x8000000Eu);
    EXPECT_TRUE(other.HeaderFont().bold());
    // Not in the store, as it was at its default, so reading must leave the default in place.
    EXPECT_EQ(other.HScrollIncrement(), 750);
    MemoryPropertyStore again;
    other.WriteProperties(again);
    // The whole store is compared, so the measured heights must survive the reading as well as the
    // properties set above.
    EXPECT_EQ(again.Values(), store.Values());
}

} // namespace
