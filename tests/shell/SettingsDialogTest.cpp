// The settings dialog as a user works it: Esc and Enter while its grid has the focus, the cell
// editors inside it, and the skin-format list chosen with the mouse.
#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include "GridUserInput.h"
#include "grid/PowGrid.h"
#include "shell/frmSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace GridUser;

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// In the grid, row 1 is the skin directory and row 2 the skin format; column 1 holds the value and
// column 2 the "..." of the folder chooser. The dialog is declared after the values and scripted
// answers it is constructed with, so it is destroyed before them.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(skins.Path() / "800_480");
        std::filesystem::create_directories(skins.Path() / "480_272");
        std::filesystem::create_directories(skins.Path() / "common");
        values.DefaultSkinDirectory = skins.Path().string();
        values.CurrentSkinFormat = "800_480";
        dialog = std::make_unique<frmSettings>(nullptr, values, dialogs);
        dialog->show();
        dialog->activateWindow();
        // Qt gives the keyboard focus to a widget of the active window, so the focus checks and
        // key presses need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        grid = dialog->pgrSettings;
    }

    void ClickCell(int row, int column)
    {
        const QRect r = grid->CellRect(row, column);
        // The centre of an empty rectangle would send the click to some other spot. A failure here
        // ends this helper, not the test that called it.
        ASSERT_FALSE(r.isEmpty()) << "row " << row << " column " << column << " is not shown";
        ClickOn(grid, r.center());
    }

    QString Cell(int row) const { return grid->Items()->Item(row)->CellText(1); }

    TempFolder skins;
    ApplicationValues values;
    ScriptedDialogs dialogs;
    std::unique_ptr<frmSettings> dialog;
    // Points into the dialog, so it has to be set again whenever the dialog is replaced.
    PowGrid* grid = nullptr;
};

TEST_F(SettingsDialog, EscCancelsAndEnterSavesWhileTheGridHasTheFocus)
{
    struct Case {
        const char* name;
        Qt::Key key;
        QDialog::DialogCode result;
        const char* directoryAfter; // nullptr: the one the dialog opened with
    };
    const Case cases[] = {
        { "Esc", Qt::Key_Escape, QDialog::Rejected, nullptr },
        { "Return", Qt::Key_Return, QDialog::Accepted, "/chosen" },
        { "Enter of the keypad", Qt::Key_Enter, QDialog::Accepted, "/chosen" },
    };
    // An accepted case stores "/chosen" in the values. Without the reset, the keypad case would
    // start with "/chosen" and pass even if Enter saved nothing.
    const std::string opened = values.DefaultSkinDirectory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.DefaultSkinDirectory = opened;
        // A closed dialog has served its case, so the next one gets a new one. From here until
        // grid is set again, grid still points into the old dialog.
        dialog = std::make_unique<frmSettings>(nullptr, values, dialogs);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        grid = dialog->pgrSettings;
        dialogs.folders.push_back(Q("/chosen"));
        ClickCell(1, 2); // "...": the folder chooser, which leaves the focus on the grid
        ASSERT_EQ(Cell(1), Q("/chosen"));
        ASSERT_TRUE(grid->hasFocus());
        Press(c.key);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.result);
        // In the Esc case the cell already shows "/chosen" while the stored value must still be
        // the old one: the grid's text reaches the values through saving.
        EXPECT_EQ(values.DefaultSkinDirectory, c.directoryAfter ? c.directoryAfter : opened);
    }
}

TEST_F(SettingsDialog, WhileACellEditorIsOpenEscAndEnterEndTheEdit)
{
    ClickCell(1, 1);
    ASSERT_FALSE(grid->txtInput()->isHidden());
    Type(Q("/x"));
    Press(Qt::Key_Escape);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Cell(1), QString::fromStdString(skins.Path().string()));

    ClickCell(1, 1);
    // Selecting the whole old path first makes the typed text replace it, wherever the caret
    // stands when the editor opens.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(Q("/typed"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(grid->txtInput()->isHidden());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Cell(1), Q("/typed"));

    // The list editor alike: Esc ends the edit, not the dialog.
    ClickCell(2, 1);
    ASSERT_FALSE(grid->cmbInput()->isHidden());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(grid->cmbInput()->isHidden());
    EXPECT_TRUE(dialog->isVisible());

    // With the edits ended, Enter is the dialog's "Save".
    Press(Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The committed directory is stored, and the format is still the old one because its list edit
    // ended with Esc.
    EXPECT_EQ(values.DefaultSkinDirectory, "/typed");
    EXPECT_EQ(values.CurrentSkinFormat, "800_480");
}

TEST_F(SettingsDialog, SkinFormatListOpensAndStoresAChoiceWithTheMouse)
{
    ClickCell(2, 1);
    QComboBox* list = grid->cmbInput();
    ASSERT_FALSE(list->isHidden());
    EXPECT_EQ(list->currentText(), Q("800_480"));
    // The open list is a popup of its own and may take the focus from the combo box; the edit must
    // survive that.
    ClickOn(list);
    ASSERT_TRUE(list->view()->isVisible());
    EXPECT_FALSE(list->isHidden()) << "opening the list closed the edit";
    ClickListEntry(list, Q("480_272"));
    // Picking the entry ends the edit and fills the cell without a further key; the button then
    // stores it.
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(Cell(2), Q("480_272"));
    ClickOn(dialog->cmdOK);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(values.CurrentSkinFormat, "480_272");
}

} // namespace
