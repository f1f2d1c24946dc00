// The in-place editors under the pointer and the keyboard: the drop-down list and its pop-up, the
// number editors and their keys, the spinner's arrows, the date picker and its calendar.
#include "GridInputFixture.h"

#include "grid/GridUpDown.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace {

using namespace GridUser;

// Drives the grid's in-place editors with clicks and keys, as a user would, and checks three
// things: what the editor shows, whether it stays open, and what reaches the cell. A click on an
// editable cell opens the editor for its type; the value is stored when Enter is pressed or the
// cell is left, and dropped on Esc. ItemChanged is counted throughout, since it may come once for
// a stored change and not for opening, stepping or an unchanged value. Rows count from 1 and
// columns of a row from 0, so the value cell is column 1 but header 2.
class GridEditorTest : public GridInputTest {
protected:
    // One row whose value cell is a list of three entries, from the column's list (type 6) or
    // from the row's own list (type 11).
    std::shared_ptr<PowGridItem> AddListRow(bool ownList, const char* value)
    {
        auto row = AddRow("template", value);
        clsComboList& list = ownList ? row->ComboList(1) : grid->Headers()->Item(2)->ComboList();
        // The column's list belongs to the header and not to the row, so a second call in the same
        // test would otherwise add the three entries again.
        list.Clear();
        list.Add(S("Title"), S("k1"));
        list.Add(S("Body"), S("k2"));
        list.Add(S("Footer"), S("k3"));
        row->SetDataType(1, ownList ? pgRowList : pgList);
        return row;
    }

    // Asks the list's view, because the combo box itself stays visible while its list is closed.
    bool ListIsOpen() const { return grid->cmbInput()->view()->isVisible(); }
};

TEST_F(GridEditorTest, ListOpensAndStoresAChoiceByMouseAndKeyboard)
{
    enum class Open { Click, F4, AltDown };
    struct Case {
        const char* name;
        Open open;
        bool chooseByMouse;
    };
    const Case cases[] = {
        { "list clicked open, entry clicked", Open::Click, true },
        { "F4, entry clicked", Open::F4, true },
        { "Alt+Down, then Down and Enter in the list", Open::AltDown, false },
    };
    // Both sources of entries go through all three ways of opening, six runs in all.
    for (const bool ownList : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ownList ? " (row list)" : " (column list)"));
            grid->Items()->Clear();
            auto row = AddListRow(ownList, "k1");
            // Made anew in each run, so the count starts at 0.
            QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
            QComboBox* combo = grid->cmbInput();

            Click(1, 1);
            // One click on the cell shows the combo box with its list still closed.
            ASSERT_FALSE(combo->isHidden());
            switch (c.open) {
            case Open::Click:
                ClickOn(combo);
                break;
            case Open::F4:
                Press(Qt::Key_F4);
                break;
            case Open::AltDown:
                Press(Qt::Key_Down, Qt::AltModifier);
                break;
            }
            ASSERT_TRUE(ListIsOpen());
            // The open list is a window of its own and takes the keyboard, which must not count as
            // leaving the cell.
            EXPECT_FALSE(combo->isHidden()) << "opening the list closed the edit";
            EXPECT_EQ(changed.count(), 0);

            if (c.chooseByMouse) {
                ClickListEntry(combo, S("Body"));
            } else {
                // The list starts on the cell's entry, k1, so one step down reaches k2.
                Press(Qt::Key_Down);
                Press(Qt::Key_Return);
            }
            EXPECT_FALSE(ListIsOpen());
            EXPECT_TRUE(combo->isHidden());
            // The cell gets the entry's key, not the text Body that was clicked.
            EXPECT_EQ(row->CellText(1), S("k2"));
            ASSERT_EQ(changed.count(), 1);
            // The signal carries the row and the column, counted from 0.
            EXPECT_EQ(changed.at(0).at(0).value<PowGridItem*>(), row.get());
            EXPECT_EQ(changed.at(0).at(1).toInt(), 1);
        }
    }
}

TEST_F(GridEditorTest, ListClosedWithoutAChoiceKeepsTheValue)
{
    // The last entry is the value, so falling back to the first one by mistake would show. Both
    // cases use this same row, and the second relies on the first leaving k3 in it.
    AddListRow(true, "k3");
    AddRow("other", "x");
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        { "Esc on the list", [] { Press(Qt::Key_Escape); } },
        { "a click outside the list", [this] { ClickOn(grid.get(), Centre(2, 0)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
        Click(1, 1);
        ClickOn(grid->cmbInput());
        ASSERT_TRUE(ListIsOpen());
        c.close();
        EXPECT_FALSE(ListIsOpen());
        // Leaving the cell now stores what the list still shows: the old entry.
        Click(2, 0);
        EXPECT_TRUE(grid->cmbInput()->isHidden());
        EXPECT_EQ(grid->Items()->Item(1)->CellText(1), S("k3"));
        // Storing k3 over k3 is no change, so no signal may come.
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST_F(GridEditorTest, EscOnTheOpenListLeavesTheEditOpen)
{
    AddListRow(false, "k1");
    Click(1, 1);
    Press(Qt::Key_F4);
    ASSERT_TRUE(ListIsOpen());
    // Esc works in two steps: this one closes the list and gives the keyboard back to the combo
    // box, and it would take another to close the edit.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(ListIsOpen());
    EXPECT_FALSE(grid->cmbInput()->isHidden());
    EXPECT_TRUE(grid->cmbInput()->hasFocus());
}

// One key or one typed text of a row of cases.
struct Keystroke {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers {};
    // When this is set the text is typed and the key and modifiers are ignored; nullptr means that
    // the key is pressed.
    const char* text = nullptr;
};
Keystroke K(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return { key, modifiers, nullptr };
}
Keystroke T(const char* text)
{
    return { Qt::Key_unknown, {}, text };
}

// Each case opens the edit on a fresh row, sends its keys and compares the text in the edit, not
// the cell. Esc ends it, so nothing is ever stored.
TEST_F(GridEditorTest, NumberEditorsTakeEditingKeysAndRefuseWhatNoNumberHolds)
{
    struct Case {
        const char* name;
        int type;
        double numericMin;
        const char* value;
        const char* clipboard; // nullptr: left as it is
        std::vector<Keystroke> keys;
        const char* expected;
    };
    // Its sign is what matters: a minimum below 0 lets a whole number start with a minus.
    const double negative = -50;
    // The edit opens with the whole number selected, so the first typed character replaces it
    // unless End, Home or an arrow comes first. Left and Right: from the end of 142 the caret goes
    // to 2, 1 and back to 2, and Backspace takes the 4, leaving 12. Typed characters are refused
    // one by one, so 3.5.2,x gives 3,52, but a pasted 12ab is refused as a whole. The stored 12.5
    // passes through "12." on its way to 12, so deleting must work even while the text is no whole
    // number.
    const Case cases[] = {
        { "typing replaces the number", pgWholeNumber, 0, "142", nullptr, { T("150") }, "150" },
        { "Ctrl+A selects it again", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_End), T("9"), K(Qt::Key_A, Qt::ControlModifier), T("7") }, "7" },
        { "End, Backspace", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_End), K(Qt::Key_Backspace) }, "14" },
        { "Home, Delete", pgWholeNumber, 0, "142", nullptr, { K(Qt::Key_Home), K(Qt::Key_Delete) },
            "42" },
        { "Left and Right move the caret", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_End), K(Qt::Key_Left), K(Qt::Key_Left), K(Qt::Key_Right),
                K(Qt::Key_Backspace) },
            "12" },
        { "Shift+Left selects", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_End), K(Qt::Key_Left, Qt::ShiftModifier),
                K(Qt::Key_Left, Qt::ShiftModifier), T("5") },
            "15" },
        { "Shift+Right selects", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_Home), K(Qt::Key_Right, Qt::ShiftModifier), T("9") }, "942" },
        { "Ctrl+C, then Ctrl+V", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_C, Qt::ControlModifier), K(Qt::Key_End),
                K(Qt::Key_V, Qt::ControlModifier) },
            "142142" },
        { "Ctrl+X, then Ctrl+V", pgWholeNumber, 0, "142", nullptr,
            { K(Qt::Key_X, Qt::ControlModifier), T("1"), K(Qt::Key_V, Qt::ControlModifier) },
            "1142" },
        { "letters and points are refused", pgWholeNumber, 0, "142", nullptr, { T("1a2.b") },
            "12" },
        { "a leading minus where the minimum allows it", pgWholeNumber, negative, "142", nullptr,
            { T("-5") }, "-5" },
        { "a minus after the digits", pgWholeNumber, negative, "142", nullptr, { T("5-") }, "5" },
        { "no minus when the minimum is 0", pgWholeNumber, 0, "142", nullptr, { T("-5") }, "5" },
        { "a pasted number", pgWholeNumber, 0, "142", "77", { K(Qt::Key_V, Qt::ControlModifier) },
            "77" },
        { "a pasted text that is no number", pgWholeNumber, 0, "142", "12ab",
            { K(Qt::Key_End), K(Qt::Key_V, Qt::ControlModifier) }, "142" },
        { "a stored value that is no number can be deleted from", pgWholeNumber, 0, "12.5", nullptr,
            { K(Qt::Key_End), K(Qt::Key_Backspace), K(Qt::Key_Backspace) }, "12" },
        { "decimal: a typed point becomes a comma", pgDecimal, 0, "1", nullptr, { T("3.5") },
            "3,5" },
        { "decimal: one separator only", pgDecimal, 0, "1", nullptr, { T("3.5.2,x") }, "3,52" },
        { "decimal: a minus is refused whatever the minimum", pgDecimal, negative, "1", nullptr,
            { T("-1.5-") }, "1,5" },
        { "decimal: a pasted number", pgDecimal, 0, "1", "2.25",
            { K(Qt::Key_V, Qt::ControlModifier) }, "2,25" },
    };
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Items()->Clear();
        // The minimum belongs to the column and outlives the rows, so each case sets it; otherwise
        // the -50 of one case would let a minus into the next.
        grid->Headers()->Item(2)->NumericMin = c.numericMin;
        AddRow("n", c.value)->SetDataType(1, c.type);
        // The cases with Ctrl+C and Ctrl+X fill the clipboard themselves.
        if (c.clipboard)
            QGuiApplication::clipboard()->setText(S(c.clipboard));
        Click(1, 1);
        ASSERT_TRUE(grid->txtInput()->hasFocus());
        // The typing cases build on this selection.
        EXPECT_EQ(grid->txtInput()->selectedText(), S(c.value));
        for (const Keystroke& k : c.keys) {
            if (k.text)
                Type(k.text);
            else
                Press(k.key, k.modifiers);
        }
        EXPECT_EQ(grid->txtInput()->text(), S(c.expected));
        // Refused keys must not close the edit either.
        EXPECT_FALSE(grid->txtInput()->isHidden());
        // Drops the text, so the next case can clear the rows with no edit open.
        Press(Qt::Key_Escape);
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(GridEditorTest, SpinnerArrowsAndKeysStepTheValueWhileTheEditStaysOpen)
{
    auto row = AddRow("x", "98");
    row->SetDataType(1, pgWholeNumber);
    grid->Headers()->Item(2)->NumericMin = 0;
    grid->Headers()->Item(2)->NumericMax = 100;
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    GridUpDown* spinner = grid->updInput();
    // Points of the spinner's arrow area, where the pointer finds the arrows.
    const auto up = [spinner] { ClickOn(spinner, QPoint(spinner->width() / 2, 2)); };
    // Three pixels above the lower edge, inside the lower arrow.
    const auto down
        = [spinner] { ClickOn(spinner, QPoint(spinner->width() / 2, spinner->height() - 3)); };
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* expected;
    };
    // Each step goes on from the text the one before left, so their order matters. Arrows and the
    // Up and Down keys move by 1, the Page keys by 10, and both stop at the limits: Page Up takes
    // 88 to 98, but then 98 to 100 and not to 108.
    const Step steps[] = {
        { "up arrow", up, "99" },
        { "up arrow", up, "100" },
        { "up arrow at the maximum", up, "100" },
        { "down arrow", down, "99" },
        { "Down key", [] { Press(Qt::Key_Down); }, "98" },
        { "Page Down", [] { Press(Qt::Key_PageDown); }, "88" },
        { "Page Up", [] { Press(Qt::Key_PageUp); }, "98" },
        { "Page Up past the maximum", [] { Press(Qt::Key_PageUp); }, "100" },
        { "Up key at the maximum", [] { Press(Qt::Key_Up); }, "100" },
        { "Down key", [] { Press(Qt::Key_Down); }, "99" },
    };
    Click(1, 1);
    ASSERT_FALSE(spinner->isHidden());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(grid->txtInput()->text(), S(s.expected));
        EXPECT_FALSE(grid->txtInput()->isHidden()) << "the edit closed";
        EXPECT_FALSE(spinner->isHidden());
        // A click on the spinner must leave the keyboard in the number, or the keys further down
        // the list would go elsewhere.
        EXPECT_TRUE(grid->txtInput()->hasFocus());
    }
    // Ten steps have changed only the text in the edit; the cell still holds 98 until Enter stores
    // 99 in one go.
    EXPECT_EQ(changed.count(), 0);
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("99"));
    EXPECT_EQ(changed.count(), 1);

    // At the minimum; leaving the cell stores the stepped value.
    row->SetCellText(1, S("5"));
    Click(1, 1);
    // 5 - 10 would be -5, so the step stops at the minimum of 0, and the arrow after it has
    // nowhere left to go.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(grid->txtInput()->text(), S("0"));
    down();
    EXPECT_EQ(grid->txtInput()->text(), S("0"));
    // The property column of the same row is enough to leave the cell.
    Click(1, 0);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(row->CellText(1), S("0"));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(GridEditorTest, LeavingTheGridForAnotherWidgetStoresTheEdit)
{
    // The test builds a window of its own, because the focus has to move to a widget beside the
    // grid. Both widgets are children of the window and are deleted with it.
    QWidget window;
    auto* host = new PowGrid(&window);
    auto* other = new QLineEdit(&window);
    host->setGeometry(0, 0, 400, 200);
    other->setGeometry(410, 0, 180, 30);
    host->Headers()->Add(S("Property"), 1500, true, pgText);
    host->Headers()->Add(S("Value"), 1500, true, pgText)->ColumnEditable = true;
    auto text = host->Items()->Add();
    text->SetItemColumns(S("name"), S("a"));
    auto number = host->Items()->Add();
    number->SetItemColumns(S("x"), S("7"));
    number->SetDataType(1, pgWholeNumber);
    window.resize(600, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(host, &PowGrid::ItemChanged);

    ClickOn(host, host->CellRect(1, 1).center());
    // The caret stands behind the text and nothing is selected, unlike in a number edit, so b is
    // added to a.
    Type("b");
    ClickOn(other);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(host->txtInput()->isHidden());
    EXPECT_EQ(text->CellText(1), S("ab"));

    ClickOn(host, host->CellRect(2, 1).center());
    GridUpDown* spinner = host->updInput();
    // The click on the arrow steps 7 to 8 and keeps the edit open; only the click on the other
    // widget closes it and stores the 8.
    ClickOn(spinner, QPoint(spinner->width() / 2, 2));
    ClickOn(other);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(number->CellText(1), S("8"));
    // One signal for each of the two edits.
    EXPECT_EQ(changed.count(), 2);
}

// One picker serves all the cells, so each must set it afresh, or the date of the cell before
// would still show.
TEST_F(GridEditorTest, DatePickerStartsFromEachCellsOwnValue)
{
    struct Case {
        const char* value;
        int type;
        QDate date; // the day the picker shows
        QTime time; // checked for time cells
    };
    const QDate today = QDate::currentDate();
    // A time without a day falls on 30/12/1899, and a text that is no date starts the picker at
    // today. Types alternate so that a time cell follows a date cell and the other way round.
    const Case cases[] = {
        { "24/12/2023 13:05:09", pgTime, QDate(2023, 12, 24), QTime(13, 5, 9) },
        { "05/01/2024", pgDate, QDate(2024, 1, 5), {} },
        { "soon", pgDate, today, {} },
        { "08:30", pgTime, QDate(1899, 12, 30), QTime(8, 30) },
        { "31/07/1999", pgDate, QDate(1999, 7, 31), {} },
    };
    // All rows exist before the first click, and the picker then goes from one to the next.
    for (const Case& c : cases)
        AddRow("when", c.value)->SetDataType(1, c.type);
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    int r = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ++r;
        Click(r, 1);
        ASSERT_FALSE(grid->dtpInput()->isHidden());
        EXPECT_EQ(grid->dtpInput()->date(), c.date);
        // Date cells give no time in their case, so there is nothing to compare.
        if (c.type == pgTime) {
            EXPECT_EQ(grid->dtpInput()->time(), c.time);
        }
        // Enter on a date that was not changed stores nothing; a value that is no date would
        // take today's, so that one is left with Esc.
        Press(c.date == today ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_TRUE(grid->dtpInput()->isHidden());
        // The text must come back unchanged, so 08:30 may not gain the day that the picker shows
        // with it.
        EXPECT_EQ(grid->Items()->Item(r)->CellText(1), S(c.value));
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(GridEditorTest, CalendarOfTheDatePickerChoosesADayWithTheMouse)
{
    auto row = AddRow("when", "24/12/2023");
    row->SetDataType(1, pgDate);
    QSignalSpy changed(grid.get(), &PowGrid::ItemChanged);
    Click(1, 1);
    QDateTimeEdit* picker = grid->dtpInput();
    ClickOn(picker, QPoint(picker->width() - 4, picker->height() / 2)); // its drop-down arrow
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    // Like the drop-down list, the open calendar must not count as leaving the cell.
    EXPECT_FALSE(picker->isHidden()) << "opening the calendar closed the edit";

    // The open calendar gives the keyboard to its table of days, which is how the test gets hold
    // of it; with the focus anywhere else the cast gives nullptr or another view.
    auto* days = qobject_cast<QAbstractItemView*>(Focused());
    ASSERT_NE(days, nullptr);
    QModelIndex fifteenth;
    // The table also shows days of the months before and after, but 15 appears once: of its 42
    // days at least 28 belong to the month, so no more than 14 of the next one fit in.
    for (int y = 0; y < days->model()->rowCount(); ++y)
        for (int x = 0; x < days->model()->columnCount(); ++x)
            if (days->model()->index(y, x).data().toString() == S("15"))
                fifteenth = days->model()->index(y, x);
    ASSERT_TRUE(fifteenth.isValid());
    // An item view takes its mouse clicks on the viewport, and visualRect counts from there too.
    ClickOn(days->viewport(), days->visualRect(fifteenth).center());
    EXPECT_FALSE(calendar->isVisible());
    // Choosing a day closes the calendar alone. The picker stays open with the new date, and the
    // cell keeps 24/12/2023 until Enter.
    ASSERT_FALSE(picker->isHidden());
    EXPECT_EQ(picker->date(), QDate(2023, 12, 15));
    EXPECT_EQ(changed.count(), 0);
    Press(Qt::Key_Return);
    EXPECT_EQ(row->CellText(1), S("15/12/2023"));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
