// Clicks and keys on the grid: selection, title rows, check boxes, buttons and the editors.
#include "GridInputFixture.h"

#include "grid/GridUpDown.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace GridUser;

// A row's lock must win over its editable column, and an uneditable column must win over an
// unlocked row. Both clicks still move the selection.
TEST_F(GridInputTest, LockedRowAndUneditableColumnSelectWithoutEditor)
{
    AddRow("a", "1");
    auto locked = AddRow("b", "2");
    locked->SetLockEdit(true);
    QSignalSpy selected(grid.get(), &PowGrid::ItemSelected);
    QSignalSpy before(grid.get(), &PowGrid::BeforeEdit);

    Click(2, 1); // locked row, editable column
    EXPECT_EQ(grid->SelRow(), 2);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<PowGridItem*>(), locked.get());
    // The second argument carries the row selected before this one, so it is null for the first
    // selection and the locked row for the next.
    EXPECT_EQ(selected.at(0).at(1).value<PowGridItem*>(), nullptr);

    Click(1, 0); // uneditable column
    EXPECT_EQ(grid->SelRow(), 1);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(1).value<PowGridItem*>(), locked.get());

    Click(1, 0); // the same row again: no new selection
    EXPECT_EQ(selected.count(), 2);
    // Counted once at the end, so it covers all three clicks: a cell that can't be edited does not
    // even announce an edit.
    EXPECT_EQ(before.count(), 0);
}

// Press and release are sent apart here, because the state between them and the place of the
// release decide whether the button counts as clicked.
TEST_F(GridInputTest, ButtonRaisesItemChangedOnlyOnReleaseInside)
{
    auto row = AddRow("color", "#FF8000", "...");
    AddRow("plain", "x", "");
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);

    QTest::mousePress(grid.get(), Qt::LeftButton, {}, Centre(1, 3));
    EXPECT_EQ(changed.count(), 0); // not on press
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Centre(1, 3));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<PowGridItem*>(), row.get());
    // The reported column is the cell index, so the fourth header added arrives as 3.
    EXPECT_EQ(changed.at(0).at(1).toInt(), 3);

    // Pressed on the button but let go over the name column: the count stays at 1, which lets a
    // user back out of a press.
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, Centre(1, 3));
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Centre(1, 0));
    EXPECT_EQ(changed.count(), 1);

    Click(2, 3); // an empty button cell shows no button
    EXPECT_EQ(changed.count(), 1);
    // A further release over the same empty cell, with no press of its own, must not count as a
    // click either.
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Centre(2, 3));
    EXPECT_EQ(changed.count(), 1);
}

// Follows one cell through filtering, the up button, storing, clamping and rejection. The count of
// changes separates what was only shown in the editor from what reached the row.
TEST_F(GridInputTest, WholeNumberEditorKeysAndRange)
{
    auto row = AddRow("x", "7");
    row->SetDataType(1, pgWholeNumber);
    // Header positions start at 1, so Item(2) is the "Value" column that the cells address as
    // column 1.
    grid->Headers()->Item(2)->NumericMin = -50;
    grid->Headers()->Item(2)->NumericMax = 100;
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);

    Click(1, 1);
    ASSERT_FALSE(grid->txtInput()->isHidden());
    EXPECT_FALSE(grid->updInput()->isHidden());
    EXPECT_EQ(grid->updInput()->Buddy(), grid->txtInput());
    EXPECT_EQ(grid->updInput()->Minimum(), -50);
    EXPECT_EQ(grid->updInput()->Maximum(), 100);
    EXPECT_EQ(grid->txtInput()->text(), S("7"));
    // The old number is selected on opening, so typing replaces it: the result is "12" and not
    // "712", with the letters and the point dropped.
    Type("12a.b");
    EXPECT_EQ(grid->txtInput()->text(), S("12"));
    // After typing nothing is selected any more; without this the minus sign would follow "12"
    // instead of starting a new number.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("-5");
    EXPECT_EQ(grid->txtInput()->text(), S("-5"));
    // One step up from -5 gives -4. The step changes the editor's text only, as the single change
    // counted after Return shows.
    ClickOn(grid->updInput()->UpButton());
    EXPECT_EQ(grid->txtInput()->text(), S("-4"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_TRUE(grid->updInput()->isHidden());
    // Closing must also undo the link made on opening, or the up and down buttons would still
    // point at a hidden editor.
    EXPECT_EQ(grid->updInput()->Buddy(), nullptr);
    EXPECT_EQ(row->CellText(1), S("-4"));
    EXPECT_EQ(changed.count(), 1);

    // Typed over the selected number, beyond the column's range: stored at the bound.
    Click(1, 1);
    Type("250");
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("100"));
    EXPECT_EQ(changed.count(), 2);

    // Text that is not a number when the editor closes is not stored.
    Click(1, 1);
    // The minus replaces the selected 100 and is accepted as the start of a negative number, yet
    // it is no number alone. The cell keeps 100 and the count stays at 2.
    Type("-");
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("100"));
    EXPECT_EQ(changed.count(), 2);
}

// The editor accepts both separators but keeps a single comma, and the stored text is normalised
// once more on closing.
TEST_F(GridInputTest, DecimalEditorTurnsThePointIntoOneComma)
{
    auto row = AddRow("scale", "1");
    row->SetDataType(1, pgDecimal);
    grid->Headers()->Item(2)->NumericMin = 0;
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    // With a minimum of 0 the minus is dropped. Then 3 stays, the first point becomes a comma, 5
    // stays, the second point goes, 2 stays, and the last comma and x go, leaving "3,52".
    Type("-3.5.2,x");
    EXPECT_EQ(grid->txtInput()->text(), S("3,52"));
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("3.50");
    Press(Qt::Key_Return);
    // The typed "3.50" loses its closing zero only when it is stored; it is the number that is
    // kept, not the keystrokes.
    EXPECT_EQ(row->CellText(1), S("3,5"));
    EXPECT_EQ(changed.count(), 1);
}

// Runs the same typing twice, ended once by Escape and once by Return, so the key alone accounts
// for the different outcome.
TEST_F(GridInputTest, EscKeepsTheValueEnterStoresIt)
{
    auto row = AddRow("name", "old");
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    QSignalSpy before(grid.get(), &PowGrid::BeforeEdit);
    QSignalSpy begin(grid.get(), &PowGrid::BeginEdit);

    Click(1, 1);
    ASSERT_EQ(before.count(), 1);
    // BeforeEdit hands over the editor widget as its third argument, so a listener can tell which
    // editor is about to open.
    EXPECT_EQ(before.at(0).at(2).value<QWidget*>(), grid->txtInput());
    EXPECT_EQ(begin.count(), 1);
    EXPECT_TRUE(grid->txtInput()->hasFocus());
    // Position 3 is the end of "old". A text cell opens with the cursor there, which is why typing
    // "er" makes "older" rather than replacing the word.
    EXPECT_EQ(grid->txtInput()->cursorPosition(), 3);
    Type("er");
    Press(Qt::Key_Escape);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_EQ(row->CellText(1), S("old"));
    EXPECT_EQ(changed.count(), 0);

    Click(1, 1);
    Type("er");
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("older"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<PowGridItem*>(), row.get());
    EXPECT_EQ(changed.at(0).at(1).toInt(), 1);

    // Unchanged text: nothing to report.
    Click(1, 1);
    // Return on untouched text closes the editor without a report, so the count still shows only
    // the one real change.
    Press(Qt::Key_Return);
    EXPECT_EQ(changed.count(), 1);
}

// Leaving the editor by mouse must store like Return does, not discard like Escape.
TEST_F(GridInputTest, ClickingElsewhereStoresTheEdit)
{
    auto row = AddRow("name", "a");
    AddRow("other", "b");
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    Type("x");
    // Column 0 can't be edited, so this click closes the first editor without opening another;
    // otherwise the hidden check below would fail on the second row's editor.
    Click(2, 0);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_EQ(row->CellText(1), S("ax"));
    EXPECT_EQ(changed.count(), 1);
}

// Passwords and plain texts share one line edit, so the masking has to be set anew on each
// opening.
TEST_F(GridInputTest, PasswordCellEditsHidden)
{
    auto row = AddRow("secret", "pw");
    row->SetDataType(1, pgPassword);
    Click(1, 1);
    EXPECT_EQ(grid->txtInput()->echoMode(), QLineEdit::Password);
    Press(Qt::Key_Escape);
    auto plain = AddRow("plain", "p");
    // Opened right after the password cell: a leftover echo mode would mask this ordinary text.
    Click(2, 1);
    EXPECT_EQ(grid->txtInput()->echoMode(), QLineEdit::Normal);
}

// The row holds the key while the list shows the text, so "k1" has to select "Title" on opening
// and choosing "Body" has to write "k2".
TEST_F(GridInputTest, RowListStoresTheChosenKey)
{
    auto row = AddRow("template", "k1");
    row->SetDataType(1, pgRowList);
    row->ComboList(1).Add(S("Title"), S("k1"));
    row->ComboList(1).Add(S("Body"), S("k2"));
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    QSignalSpy before(grid.get(), &PowGrid::BeforeEdit);
    QSignalSpy begin(grid.get(), &PowGrid::BeginEdit);

    Click(1, 1);
    ASSERT_FALSE(grid->cmbInput()->isHidden());
    EXPECT_EQ(grid->cmbInput()->count(), 2);
    EXPECT_EQ(grid->cmbInput()->currentIndex(), 0);
    EXPECT_EQ(before.count(), 0); // a row's own list raises no BeforeEdit
    EXPECT_EQ(begin.count(), 1);
    Press(Qt::Key_Down); // on the closed list: chooses "Body"
    // Choosing an entry is enough to store it and close the list; no Return is needed.
    EXPECT_TRUE(grid->cmbInput()->isHidden());
    EXPECT_EQ(row->CellText(1), S("k2"));
    EXPECT_EQ(changed.count(), 1);

    Click(1, 1);
    // The list is refilled from the stored key: "k2" is the second entry, hence index 1, and
    // Escape then leaves it alone.
    EXPECT_EQ(grid->cmbInput()->currentIndex(), 1);
    Press(Qt::Key_Escape);
    EXPECT_EQ(row->CellText(1), S("k2"));
    EXPECT_EQ(changed.count(), 1);
}

// Here the entries belong to the header, so rows in the column can share them, and BeforeEdit is
// raised, unlike for a row's own list.
TEST_F(GridInputTest, ColumnListStoresTheChosenKey)
{
    auto value = grid->Headers()->Item(2);
    value->ColumnDataType = pgList;
    value->ComboList().Add(S("Left"), S("0"));
    value->ComboList().Add(S("Right"), S("1"));
    value->ComboList().Add(S("Centre"), S("2"));
    auto row = AddRow("align", "1");
    QSignalSpy before(grid.get(), &PowGrid::BeforeEdit);
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    ASSERT_EQ(before.count(), 1);
    EXPECT_EQ(before.at(0).at(2).value<QWidget*>(), grid->cmbInput());
    // The value "1" is looked up as a key and finds "Right". That this entry also has index 1 is a
    // coincidence of the data.
    EXPECT_EQ(grid->cmbInput()->currentIndex(), 1);
    ClickOn(grid->cmbInput());
    ClickListEntry(grid->cmbInput(), S("Centre"));
    EXPECT_EQ(row->CellText(1), S("2"));
    EXPECT_EQ(changed.count(), 1);
}

// Opening a list on a value it doesn't contain must not quietly swap that value for an entry.
TEST_F(GridInputTest, ListWithoutAChosenEntryKeepsAValueOfNoEntry)
{
    auto row = AddRow("template", "defined-elsewhere");
    row->SetDataType(1, pgRowList);
    row->ComboList(1).Add(S("Title"), S("k1"));
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    ASSERT_FALSE(grid->cmbInput()->isHidden());
    // Index -1 means that nothing is chosen. Falling back to the first entry would make the next
    // click store "k1".
    EXPECT_EQ(grid->cmbInput()->currentIndex(), -1);
    Click(1, 0); // out again
    EXPECT_TRUE(grid->cmbInput()->isHidden());
    EXPECT_EQ(row->CellText(1), S("defined-elsewhere"));
    EXPECT_EQ(changed.count(), 0);
    // A list with no entries at all (a settings row without skin formats) alike.
    auto empty = AddRow("format", "800_480");
    empty->SetDataType(1, pgRowList);
    // The list opens even with nothing to offer, and closing it keeps the value just the same.
    Click(2, 1);
    EXPECT_FALSE(grid->cmbInput()->isHidden());
    Click(1, 0);
    EXPECT_TRUE(grid->cmbInput()->isHidden());
    EXPECT_EQ(empty->CellText(1), S("800_480"));
    EXPECT_EQ(changed.count(), 0);
}

// Toggling works on the rows between one title and the next, and it flips each row's own
// visibility instead of setting them all alike.
TEST_F(GridInputTest, TitleRowTogglesTheRowsUpToTheNextTitle)
{
    auto t1 = AddRow("General", "");
    t1->SetTitleLine(true);
    auto a = AddRow("a", "1");
    auto b = AddRow("b", "2");
    auto c = AddRow("c", "3");
    auto t2 = AddRow("Other", "");
    t2->SetTitleLine(true);
    auto d = AddRow("d", "4");
    // Hidden while its neighbours are shown, this row exposes the flipping: it must appear when
    // they vanish.
    b->SetVisible(false); // hidden on its own
    grid->RefreshCells();
    std::vector<const char*> order;
    QObject::connect(
        grid.get(), &PowGrid::BeforeCollapse, [&] { order.push_back("BeforeCollapse"); });
    QObject::connect(
        grid.get(), &PowGrid::AfterCollapse, [&] { order.push_back("AfterCollapse"); });
    QObject::connect(grid.get(), &PowGrid::BeforeExpand, [&] { order.push_back("BeforeExpand"); });
    QObject::connect(grid.get(), &PowGrid::AfterExpand, [&] { order.push_back("AfterExpand"); });

    // Visible rows a and c go, hidden row b comes, and d stays because the second title ends the
    // section. Clicking column 1 shows that a title reacts there too, without an editor.
    Click(1, 1);
    EXPECT_FALSE(a->Visible());
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(c->Visible());
    EXPECT_TRUE(d->Visible());
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_EQ(grid->SelRow(), 0); // a title click does not select
    // The second click flips the three rows back, so b returns to hidden rather than being opened
    // with the section.
    Click(1, 0);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(b->Visible());
    EXPECT_TRUE(c->Visible());
    // Each click raises one pair, before and after, and the kind of pair alternates with the state
    // of the section.
    EXPECT_EQ(order,
        (std::vector<const char*> {
            "BeforeCollapse", "AfterCollapse", "BeforeExpand", "AfterExpand" }));
    // Rows under both titles go at once, while the titles themselves have to stay or there would
    // be nothing left to expand with.
    grid->CollapseAll();
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(d->Visible());
    EXPECT_TRUE(t2->Visible());
}

// An empty cell counts as unchecked, so the first click gives "True" and the next one "False".
TEST_F(GridInputTest, CheckBoxTogglesFromEmptyToTrue)
{
    auto row = AddRow("enabled", "");
    row->SetDataType(1, pgCheckBox);
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1); // the glyph sits in the middle of the cell
    EXPECT_EQ(row->CellText(1), S("True"));
    EXPECT_EQ(changed.count(), 1);
    Click(1, 1);
    EXPECT_EQ(row->CellText(1), S("False"));
    // Beside the glyph: nothing.
    QTest::mouseClick(
        grid.get(), Qt::LeftButton, {}, grid->CellRect(1, 1).topLeft() + QPoint(3, 3));
    EXPECT_EQ(row->CellText(1), S("False"));
    // Two toggles, two reports: the click 3 pixels from the cell's corner changed nothing.
    EXPECT_EQ(changed.count(), 2);
}

// The editor opens as for text, but neither the cell nor the listeners see what was typed, so the
// bar's value can't be changed this way.
TEST_F(GridInputTest, ProgressCellOpensTheTextEditorButStoresNothing)
{
    auto row = AddRow("done", "0,5");
    row->SetDataType(1, pgProgressBar);
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    ASSERT_FALSE(grid->txtInput()->isHidden());
    Type("9");
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("0,5"));
    EXPECT_EQ(changed.count(), 0);
}

// A day above 12 alone would not reveal swapped fields, so the typed date uses 05 and 01, which
// are valid both ways round.
TEST_F(GridInputTest, DatePickerStoresADayFirstDate)
{
    auto row = AddRow("when", "24/12/2023");
    row->SetDataType(1, pgDate);
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    ASSERT_FALSE(grid->dtpInput()->isHidden());
    EXPECT_EQ(grid->dtpInput()->date(), QDate(2023, 12, 24));
    // The digits run on from day to month to year without separators, giving 5 January and not 1
    // May.
    Type("05012024"); // day, month, year
    EXPECT_EQ(grid->dtpInput()->date(), QDate(2024, 1, 5));
    // The picker already shows the new date at this point, yet Escape leaves the stored text as it
    // was.
    Press(Qt::Key_Escape);
    EXPECT_EQ(row->CellText(1), S("24/12/2023"));
    Click(1, 1);
    Type("05012024");
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("05/01/2024"));
    EXPECT_EQ(changed.count(), 1);
}

// An edit belongs to the row it was opened on, not to the row number. The new second row must not
// receive the text typed for the old one.
TEST_F(GridInputTest, EditOfARowThatWasRefilledIsDropped)
{
    // Both settings of the selected-row display are run, since the outcome must not depend on it;
    // the setting is printed when a check fails.
    for (bool selectedRows : { true, false }) {
        grid->SetShowSelectedRow(selectedRows);
        grid->Items()->Clear();
        AddRow("a", "1");
        AddRow("b", "2");
        // Created inside the loop, so each pass counts from 0.
        QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
        Click(2, 1);
        ASSERT_FALSE(grid->txtInput()->isHidden());
        Type("99");
        // The host refills the rows while the editor is open.
        grid->Items()->Clear();
        auto n1 = AddRow("c", "3");
        auto n2 = AddRow("d", "4");
        Press(Qt::Key_Return);
        EXPECT_EQ(n1->CellText(1), S("3")) << selectedRows;
        EXPECT_EQ(n2->CellText(1), S("4")) << selectedRows;
        EXPECT_EQ(changed.count(), 0) << selectedRows;
    }
}

// Storing a value calls the listener, which throws away the very rows the grid is working on. The
// grid must finish the click on the rebuilt ones.
TEST_F(GridInputTest, HostMayRefillTheRowsFromItemChanged)
{
    // The property panel's way: every stored value rebuilds the rows.
    AddRow("a", "1");
    AddRow("b", "2");
    int refills = 0;
    QObject::connect(grid.get(), &PowGrid::ItemChanged, [&](PowGridItem* item, int column) {
        // The item arrives as a plain pointer, so both texts are copied out before Clear removes
        // its row.
        const QString name = item->CellText(0);
        const QString value = item->CellText(column);
        grid->Items()->Clear();
        ++refills;
        // Only the changed row takes the new value; the other gets its starting value back. After
        // the second refill row a therefore reads "1" again.
        AddRow("a", name == S("a") ? value.toUtf8().constData() : "1");
        AddRow("b", name == S("b") ? value.toUtf8().constData() : "2");
        grid->RedrawGrid();
    });
    Click(1, 1);
    Type("0");
    Click(2, 1); // stores row 1 (refill), then opens row 2 of the new rows
    EXPECT_EQ(refills, 1);
    // Typing 0 after "1" gave "10", and the value survived the refill because the listener put it
    // into the new row.
    EXPECT_EQ(grid->Items()->Item(1)->CellText(1), S("10"));
    ASSERT_FALSE(grid->txtInput()->isHidden());
    Type("5");
    Press(Qt::Key_Return);
    EXPECT_EQ(refills, 2);
    // The editor had opened on the new row's "2", so adding 5 gives "25".
    EXPECT_EQ(grid->Items()->Item(2)->CellText(1), S("25"));
}

// An editor opened on a cut-off row would itself be cut off, so the grid scrolls first and places
// the editor afterwards.
TEST_F(GridInputTest, EditingAPartlyHiddenRowScrollsItIn)
{
    for (int i = 0; i < 40; ++i)
        AddRow("r", "v");
    grid->RefreshCells();
    // The last row that starts inside the surface is cut off at the bottom.
    int partly = 0;
    // Takes the first shown row whose bottom comes within 2 pixels of the surface's lower edge or
    // passes it. The number depends on row height, so it is searched for.
    for (int r = 1; r <= 40; ++r) {
        const QRect rect = grid->CellRect(r, 1);
        if (!rect.isEmpty() && rect.bottom() >= grid->contentsRect().bottom() - 2) {
            partly = r;
            break;
        }
    }
    // Zero would mean that no such row was found, and the click below would then prove nothing.
    ASSERT_GT(partly, 0);
    // Aims 2 pixels below the row's top, because the centre of a cut-off row may lie outside the
    // visible surface.
    QTest::mouseClick(grid.get(), Qt::LeftButton, {},
        QPoint(grid->CellRect(partly, 1).center().x(), grid->CellRect(partly, 1).top() + 2));
    EXPECT_EQ(grid->VScroll()->value(), 1);
    ASSERT_FALSE(grid->txtInput()->isHidden());
    // CellRect is asked again after the scroll, so the editor must sit at the row's new place and
    // not where the click was.
    EXPECT_EQ(grid->txtInput()->geometry().top(), grid->CellRect(partly, 1).top());
}

// With no editor open the grid has the focus itself and passes the character on to its listeners.
TEST_F(GridInputTest, CharacterKeysOfTheGridItselfAreReported)
{
    int received = 0;
    QObject::connect(grid.get(), &PowGrid::KeyPress, [&](int& key) { received = key; });
    grid->setFocus();
    QTest::keyClick(grid.get(), 'q');
    // The reported value is the character code of the lower-case letter, 113, and not Qt::Key_Q,
    // which is 81.
    EXPECT_EQ(received, 'q');
}

TEST_F(GridInputTest, WheelOverTheGridScrollsOneRowPerNotch)
{
    for (int i = 0; i < 40; ++i)
        AddRow("r", "v");
    QSignalSpy scrolled(grid.get(), &PowGrid::ScrollGrid);
    const QPoint at = Centre(2, 0);
    // Qt counts 120 for one notch of a common wheel and makes turning towards the user negative,
    // so -240 is two notches down.
    QWheelEvent down(at, grid->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &down);
    EXPECT_EQ(grid->VScroll()->value(), 2);
    // ScrollGrid is raised once for each row scrolled, not once for each wheel event.
    EXPECT_EQ(scrolled.count(), 2);
    QWheelEvent up(at, grid->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &up);
    // One notch up takes the position from 2 back to 1.
    EXPECT_EQ(grid->VScroll()->value(), 1);
}

} // namespace
