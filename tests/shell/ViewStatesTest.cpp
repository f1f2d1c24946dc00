// What is hidden and locked while working, through the whole window: kept for the file in
// Settings.ini from one start of the editor to the next, never in the saved file, and left out
// of Select All.
#include "WindowFixture.h"

#include "editing/ViewStates.h"
#include "editing/tree/DocumentTreeModel.h"

#include <QUndoStack>

namespace {

class ViewStatesWindow : public Window {
protected:
    ViewStates& States() { return window->Views().States(); }
    ElementPtr Layer(const char* name) { return window->Document().Layers().Item(name); }
    ElementPtr Element(const char* layer, const char* name)
    {
        return Layer(layer)->SubElements().Item(name);
    }

    // Clicks a row's eye or lock in the tree, as the user does.
    void ClickIcon(const std::string& key, int column)
    {
        ObjectTreeView* tree = window->tvwObjects;
        const TreeNode node = Reveal(key);
        const QRect r = tree->visualRect(node.ViewIndex().siblingAtColumn(column));
        ASSERT_FALSE(r.isEmpty()) << key;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }

    // Ends this run of the editor as the user does and starts the next one on the same
    // Settings.ini.
    void Restart()
    {
        window->close();
        ASSERT_FALSE(window->isVisible());
        window.reset();
        window = std::make_unique<frmEditor>(dialogs);
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
};

TEST_F(ViewStatesWindow, HiddenAndLockedComeBackAtTheNextStartAndAreNeverSaved)
{
    Open();
    // The file as a save writes it while nothing is hidden.
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    Press("Save");
    const std::string saved = Bytes(mainFile);

    ClickIcon("Etitle|Lmain_menu", DocumentTreeModel::kHiddenColumn);
    ClickIcon("Lstatus", DocumentTreeModel::kLockedColumn);
    ClickIcon("Elogo|Lmain_menu", DocumentTreeModel::kLockedColumn);
    ASSERT_TRUE(States().Hidden(*Element("main_menu", "title")));
    ASSERT_TRUE(States().Locked(*Layer("status")));
    // No edit: nothing to undo, the window's title without the modified mark.
    EXPECT_FALSE(window->Doc().Modified());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->Doc().UndoStack().count(), 0);
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    Press("Save");
    EXPECT_EQ(Bytes(mainFile), saved);

    // Shown again, logo's lock is not kept.
    ClickIcon("Elogo|Lmain_menu", DocumentTreeModel::kLockedColumn);
    Restart();
    const std::string settings = FileText(folder / "program/Settings.ini");
    EXPECT_NE(settings.find("ViewState1=F:" + mainFile), std::string::npos) << settings;
    EXPECT_TRUE(States().Empty());

    Open();
    EXPECT_TRUE(States().Has(*Element("main_menu", "title"), ViewStates::kHidden));
    EXPECT_TRUE(States().Has(*Layer("status"), ViewStates::kLocked));
    EXPECT_FALSE(States().Has(*Element("main_menu", "logo"), ViewStates::kLocked));
    EXPECT_TRUE(States().Locked(*Element("status", "clock")));
    // The tree shows them as they were left.
    const TreeNode title = Find("Etitle|Lmain_menu");
    EXPECT_EQ(title.ViewIndex()
                  .siblingAtColumn(DocumentTreeModel::kHiddenColumn)
                  .data(Qt::ToolTipRole)
                  .toString(),
        QStringLiteral("Hidden: click to show"));
    EXPECT_FALSE(window->Doc().Modified());
}

TEST_F(ViewStatesWindow, NodesThatAreGoneWhenTheFileIsOpenedAgainAreDropped)
{
    Open();
    ClickIcon("Etitle|Lmain_menu", DocumentTreeModel::kHiddenColumn);
    ClickIcon("Elogo|Lmain_menu", DocumentTreeModel::kHiddenColumn);
    Restart();
    // Meanwhile another program took the title out of the file.
    std::string text = Bytes(mainFile);
    const std::size_t line = text.find("\t<text title ");
    ASSERT_NE(line, std::string::npos);
    text.erase(line, text.find('\n', line) + 1 - line);
    folder.Write("skin/800_480/ui/main_800_480.ui", text);

    Open();
    EXPECT_TRUE(States().Has(*Element("main_menu", "logo"), ViewStates::kHidden));
    Restart();
    const std::string settings = FileText(folder / "program/Settings.ini");
    EXPECT_NE(settings.find("Elogo|Lmain_menu"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("Etitle|Lmain_menu"), std::string::npos) << settings;
}

TEST_F(ViewStatesWindow, SelectAllLeavesOutWhatIsLockedOrHidden)
{
    Open();
    Click("Lmain_menu");
    ClickIcon("Etitle|Lmain_menu", DocumentTreeModel::kHiddenColumn);
    ClickIcon("Elogo|Lmain_menu", DocumentTreeModel::kLockedColumn);
    Keys(QKeySequence::SelectAll, window->pctTemplate);
    std::vector<std::string> names;
    for (const ElementPtr& e : window->Doc().Selected().Elements())
        names.push_back(e->strName);
    EXPECT_EQ(std::count(names.begin(), names.end(), "title"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "logo"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "banner"), 1);
    EXPECT_GT(names.size(), 5u);
}

} // namespace
