// Renders a grid with every cell type, and one with its editors open, to pictures beside the test
// program, to be looked at.
#include "GridTestSupport.h"
#include "GridUserInput.h"

#include "grid/GridUpDown.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Draws the grid into two picture files for a person to judge, with a few checks on the way. The
// first test fills a grid with one row for each cell type and grabs it without showing it. The
// second needs a shown, active window, because it opens the editors with real clicks and keys, and
// then puts two grabs side by side. Swatch supplies the small round icons; it clears its pixmap
// first, since a new one holds undefined pixels.
QPixmap Swatch(QColor c)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setBrush(c);
    g.setPen(Qt::black);
    g.drawEllipse(1, 1, 13, 13);
    return p;
}

TEST(GridDemoTest, RendersEveryCellType)
{
    PowGrid grid;
    grid.SetShowSelectedRow(true);
    grid.SetButtonRoundSize(6);
    grid.SetAlternateColors(true);
    grid.SetColorUneditableAlternate(PowGrid::ColorFromRgb(242, 246, 252));
    grid.SetColorEditable(PowGrid::ColorFromRgb(255, 255, 230));
    auto images = std::make_shared<GridImageList>(QSize(16, 16));
    images->Add(Swatch(QColor(220, 60, 60)));
    images->Add(Swatch(QColor(60, 160, 60)));
    grid.SetImageList(images);
    // Switched off while the rows are filled; by the end of the test, after RedrawGrid, it is
    // expected to be on again.
    grid.SetAutoRefresh(false);

    grid.Headers()->Add(S("Type"), 1800, true, pgText);
    auto value = grid.Headers()->Add(S("Value"), 3000, true, pgText);
    value->ColumnEditable = true;
    // The second argument is the key that a cell holds, so the value 2 in the row "6 list" stands
    // for Centre.
    value->ComboList().Add(S("Left"), S("0"));
    value->ComboList().Add(S("Centre"), S("2"));
    grid.Headers()->Add(S("Hidden"), 900, false, pgText);
    grid.Headers()->Add(S("..."), 900, true, pgButton)->Alignment = 2;

    // Sets the type of the value cell alone, so the name beside it stays plain text, and returns
    // the row for further settings in the same statement.
    auto add = [&](const char* name, const char* v, int type, const char* button = "") {
        auto row = grid.Items()->Add();
        row->SetItemColumns(S(name), S(v), S("hidden"), S(button));
        row->SetDataType(1, type);
        return row;
    };
    auto title = grid.Items()->Add();
    title->SetTitleLine(true);
    title->SetFontBold(true);
    title->SetCellText(0, S("Every cell type"));
    add("1 text", "a text that is far too long to fit into its cell", pgText)->SetIcon(0, 1);
    add("2 password", "secret", pgPassword);
    add("3 check box", "True", pgCheckBox);
    add("3 check box", "", pgCheckBox);
    add("4 date", "24/12/2023", pgDate);
    add("5 time", "24/12/2023 13:05:09", pgTime);
    add("6 list", "2", pgList);
    add("7 whole number", "12.5", pgWholeNumber)->SetLockEdit(true);
    add("8 decimal", "3.50", pgDecimal);
    add("9 button", "Choose...", pgButton, "...");
    add("10 progress", "0,35", pgProgressBar);
    auto own = add("11 row list", "k2", pgRowList);
    own->ComboList(1).Add(S("Title font"), S("k1"));
    own->ComboList(1).Add(S("Body font"), S("k2"));
    // A text that cannot be read as a date, to show what a date cell makes of it.
    add("bad date", "soon", pgDate)->SetIcon(0, 2);
    add("coloured row", "BackColor", pgText)->SetBackColor(PowGrid::ColorFromRgb(255, 220, 180));
    auto collapsed = grid.Items()->Add();
    collapsed->SetTitleLine(true);
    collapsed->SetCellText(0, S("A collapsed section"));
    // The section counts as collapsed just because its row is hidden here by hand.
    add("hidden", "x", pgText)->SetVisible(false);
    grid.SetSelRow(3);

    grid.resize(560, 480);
    // Must follow the resize, as the columns share the inner width; the widths given to Add above
    // are replaced.
    grid.AutoSizeHeadersFull();
    grid.RedrawGrid();
    const QImage shot = grid.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // QImage::save returns false when the file cannot be written, so a wrong path fails the test.
    ASSERT_TRUE(shot.save(QString::fromUtf8(OVRIN8_GRID_DEMO_PNG)));
    EXPECT_TRUE(grid.AutoRefresh());
    EXPECT_FALSE(grid.VScroll()->isEnabled()); // everything fits
}

// The grid as a user sees it while editing: on the left its list open (the pop-up is a window of
// its own, drawn where it stands on the screen), on the right a whole number stepped once with
// the spinner's up arrow.
TEST(GridDemoTest, RendersTheOpenEditors)
{
    PowGrid grid;
    grid.SetShowSelectedRow(true);
    grid.Headers()->Add(S("Property"), 1800, true, pgText);
    grid.Headers()->Add(S("Value"), 3000, true, pgText)->ColumnEditable = true;
    auto add = [&](const char* name, const char* v, int type) {
        auto row = grid.Items()->Add();
        row->SetItemColumns(S(name), S(v));
        row->SetDataType(1, type);
        return row;
    };
    auto font = add("fonttype", "k2", pgRowList);
    font->ComboList(1).Add(S("Title font"), S("k1"));
    font->ComboList(1).Add(S("Body font"), S("k2"));
    font->ComboList(1).Add(S("Small print"), S("k3"));
    add("x", "142", pgWholeNumber);
    add("text", "Main menu", pgText);
    grid.resize(360, 200);
    grid.show();
    grid.activateWindow();
    // Keys and focus go to the active window, so the clicks below have to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.AutoSizeHeadersFull();
    grid.RedrawGrid();

    GridUser::ClickOn(&grid, grid.CellRect(1, 1).center());
    // The first click opens the edit in the cell, this second one opens the list.
    GridUser::ClickOn(grid.cmbInput());
    QWidget* popup = grid.cmbInput()->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // Measured from the grid's top left corner; it turns negative if the list opens above or to
    // the left of it.
    const QPoint popupAt = popup->mapToGlobal(QPoint(0, 0)) - grid.mapToGlobal(QPoint(0, 0));
    // The smallest area that holds both the grid and the list. If the list stands at (100, -20),
    // the area starts at (0, -20), and the grid is drawn at (0, 20) and the list at (100, 0).
    const QRect listArea = QRect(QPoint(0, 0), grid.size()) | QRect(popupAt, popup->size());
    QImage list(listArea.size(), QImage::Format_RGB32);
    list.fill(Qt::darkGray);
    {
        // The block ends the painter before the image is used again.
        QPainter p(&list);
        p.drawPixmap(-listArea.topLeft(), grid.grab());
        p.drawPixmap(popupAt - listArea.topLeft(), popup->grab());
    }
    // The first Esc closes the list alone, the second the edit, so the next click starts from a
    // plain grid.
    GridUser::Press(Qt::Key_Escape);
    GridUser::Press(Qt::Key_Escape);

    GridUser::ClickOn(&grid, grid.CellRect(2, 1).center());
    GridUpDown* spinner = grid.updInput();
    GridUser::ClickOn(spinner, QPoint(spinner->width() / 2, 2));
    EXPECT_EQ(grid.txtInput()->text(), S("143"));
    // Grabbed before anything closes the edit, so that the picture shows the spinner and the new
    // number.
    const QPixmap stepped = grid.grab();

    // The two pictures stand 12 pixels apart; the lower one leaves white below it.
    QImage both(list.width() + 12 + stepped.width(), std::max(list.height(), stepped.height()),
        QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawImage(0, 0, list);
        p.drawPixmap(list.width() + 12, 0, stepped);
    }
    ASSERT_TRUE(both.save(QString::fromUtf8(OVRIN8_GRID_EDITORS_PNG)));
}

} // namespace
