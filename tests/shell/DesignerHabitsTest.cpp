// What a designer trips over when the window does not do what every layout editor does: undoing
// a new layer, the layer Add made, fitting the zoom, clicks at a high zoom, names of copies, value
// cells, the pointer while dragging, the panes kept where they were left, and the small ones.
#include "WindowFixture.h"

#include "editing/properties/PropertyPanel.h"

#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <QUndoStack>

namespace {

// Plays out a designer's everyday actions with mouse, keys and menus, then reads the result from
// the widgets themselves: tree, grid, status bar, scroll bars and splitters. Answers to dialogs
// and menus are queued in the shared dialogs object, so they must be pushed before the action that
// asks for them. Events are processed after steps whose effects may arrive late. Checks often
// compare the document's selection with what the tree or the status bar shows, because the two can
// drift apart.
class Habits : public Window {
protected:
    // Queues the menu item's text first, so that the answer is ready when the click opens the
    // menu. A failed assertion here leaves only this helper; the calling test goes on.
    void RightClick(const std::string& key, const char* item)
    {
        ObjectTreeView* tree = window->tvwObjects;
        TreeNode node = Reveal(key);
        ASSERT_NE(node, nullptr);
        dialogs->menuChoices.push_back(QLatin1String(item));
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, node.Rect().center());
        QApplication::processEvents();
    }
    const std::string& SelectedKey() const { return window->Doc().Selected().NodeKey(); }
    // Whether the tree shows its current node inside its viewport.
    bool TreeShowsCurrent() const
    {
        ObjectTreeView* tree = window->tvwObjects;
        // The rectangle is in viewport coordinates and is empty for a node under a collapsed
        // parent. A node that is only partly scrolled into view does not count as shown.
        const QRect r = tree->visualRect(tree->currentIndex());
        return !r.isEmpty() && tree->viewport()->rect().contains(r);
    }
};

TEST_F(Habits, AddNewLayerShowsItAndItsUndoShowsWhatWasShownBefore)
{
    Open();
    Click("Lmain_menu");
    // Far down, so that the new layer's node must be scrolled to.
    window->tvwObjects->scrollToTop();
    dialogs->inputs.push_back(QStringLiteral("extra"));
    RightClick("Lmain_menu", "Add New Layer");
    EXPECT_EQ(SelectedKey(), "Lextra");
    ASSERT_NE(SelectedNode(), nullptr);
    // The document's selection and the tree's current node are separate, so both are checked.
    EXPECT_EQ(SelectedNode().key(), "Lextra");
    EXPECT_TRUE(TreeShowsCurrent());
    EXPECT_EQ(window->stbPanel2->text(), QStringLiteral("extra"));

    Keys(QKeySequence::Undo);
    // The layer the menu was opened on is shown again, drawn, and named in the status bar.
    EXPECT_EQ(SelectedKey(), "Lmain_menu");
    EXPECT_EQ(SelectedNode(), Find("Lmain_menu"));
    EXPECT_EQ(window->stbPanel2->text(), QStringLiteral("main_menu"));
    // A view left without a redraw could pass the checks on names, so a pixel from its middle is
    // looked at too.
    const QImage shown = window->pctTemplate->grab().toImage();
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::black));
}

TEST_F(Habits, FitToWindowGivesOneLevelFromAnyZoom)
{
    Open();
    std::vector<int> fitted;
    for (int from : { 25, 100, 400, 800 }) {
        window->pctTemplate->SetZoomPercent(from);
        QApplication::processEvents();
        Keys(QKeySequence(Qt::CTRL | Qt::Key_9));
        fitted.push_back(window->pctTemplate->ZoomPercent());
    }
    // The right side repeats the first result four times, so one differing level fails the test.
    // Starting both below and above 100% shows that the old zoom has no influence.
    EXPECT_EQ(fitted, std::vector<int>(4, fitted.front()));
    EXPECT_EQ(fitted.front(), 100); // the window has room for the background at 100%
}

TEST_F(Habits, AClickAtAHighZoomKeepsThePointWhereItWas)
{
    Open();
    Click("Lmain_menu");
    window->pctTemplate->SetZoomPercent(400);
    QApplication::processEvents();
    // "navigate" (x 30, y 112, 230 x 100) shown in part at the view's left edge.
    QScrollBar* across = window->pctTemplateArea->horizontalScrollBar();
    QScrollBar* down = window->pctTemplateArea->verticalScrollBar();
    // ToWidget turns layout coordinates into widget pixels. At 400% the 230 units of "navigate"
    // take 920 pixels, and its left part lies outside the view.
    across->setValue(window->pctTemplate->ToWidget(QPoint(200, 0)).x());
    down->setValue(window->pctTemplate->ToWidget(QPoint(0, 100)).y());
    QApplication::processEvents();
    // Read back instead of assumed, because a scroll bar clamps the value it is given to its
    // range.
    const int x = across->value();
    const int y = down->value();
    PointerDriver pointer(window.get());
    // The point 220,150 lies inside "navigate", which spans x 30 to 260 and y 112 to 212, and to
    // the right of the view's left edge at 200.
    pointer.Press(Shown(QPoint(220, 150)));
    pointer.Release();
    QApplication::processEvents();
    ASSERT_EQ(SelectedKey(), "Enavigate|Lmain_menu");
    // The element starts at x 30, left of the visible part, so a selection that scrolled it into
    // view would move this bar.
    EXPECT_EQ(across->value(), x);
    EXPECT_EQ(down->value(), y);

    // From the tree the element is brought into view.
    Click("Equit|Lmain_menu");
    const ElementPtr& quit = window->Doc().Selected().Element();
    const QRect frame
        = window->pctTemplate->ToWidget(QRect(quit->X, quit->y, quit->Width, quit->Height));
    // The scroll values are the top left corner of the visible part in the picture widget's
    // coordinates, the same ones as the frame's. Being partly visible is enough.
    const QRect seen(
        QPoint(across->value(), down->value()), window->pctTemplateArea->viewport()->size());
    EXPECT_TRUE(seen.intersects(frame));
}

TEST_F(Habits, DuplicatesTakeTheFirstFreeNumberedName)
{
    Open();
    Click("Ephone|Lmain_menu");
    Keys(QKeySequence(Qt::CTRL | Qt::Key_D), window->tvwObjects);
    EXPECT_EQ(SelectedKey(), "Ephone_2|Lmain_menu");
    // The first copy is now selected, so this duplicates phone_2. The number is counted on to
    // phone_3, not added again as phone_2_2.
    Keys(QKeySequence(Qt::CTRL | Qt::Key_D), window->tvwObjects);
    EXPECT_EQ(SelectedKey(), "Ephone_3|Lmain_menu");
    Click("Ephone|Lmain_menu");
    Keys(QKeySequence(Qt::CTRL | Qt::Key_D), window->tvwObjects);
    // Starting from phone again, the numbers 2 and 3 are taken, so 4 is the first free one.
    EXPECT_EQ(SelectedKey(), "Ephone_4|Lmain_menu");
    const clsElements& elements = window->Document().Layers().Item("main_menu")->SubElements();
    // Found by key and compared by name: a duplicate gets a new name as well, whereas a pasted
    // element keeps its name under a fresh key.
    EXPECT_EQ(elements.Item("phone_4")->strName, "phone_4");
    EXPECT_EQ(SelectedNode()->text(0), QStringLiteral("BUTTON:phone_4"));
}

TEST_F(Habits, EveryValueCellOpensWithItsTextSelected)
{
    Open();
    Click("Emusic|Lmain_menu");
    PowGrid* grid = window->pgrProperty;
    for (const char* name : { "iconphase", "text", "x" }) {
        SCOPED_TRACE(name);
        // Grid rows count from 1, so 0 means that the property was not found.
        int row = 0;
        for (int i = 1; i <= grid->Items()->Count(); ++i)
            if (grid->Items()->Item(i)->CellText(0) == QLatin1String(name))
                row = i;
        ASSERT_GT(row, 0);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row, 1).center());
        QLineEdit* input = grid->txtInput();
        ASSERT_FALSE(input->isHidden());
        EXPECT_EQ(input->selectedText(), grid->Items()->Item(row)->CellText(1));
        // Closes the editor without a change, so that the next cell starts from a closed one.
        QTest::keyClick(input, Qt::Key_Escape);
    }
    // Typed over, not after.
    TypeValue("iconphase", "2");
    // Typing into the selected text replaces it; with the cursor merely at the end, the old value
    // would still stand before the 2.
    EXPECT_EQ(Raw("main_menu", "music", "iconphase"), "2");
}

TEST_F(Habits, TheStatusBarFollowsThePointerWhileDragging)
{
    Open();
    Click("Enavigate|Lmain_menu");
    // At 100% one pixel of pointer movement is one layout unit, which the sums below count on.
    window->pctTemplate->SetZoomPercent(100);
    QApplication::processEvents();
    PointerDriver pointer(window.get());
    const QPoint body = window->mshObject->FrameRect().center().toPoint();
    const QPoint start = window->pctTemplate->ToSurface(body);
    pointer.Press(pointer.At(window->pctTemplate, body));
    pointer.MoveBy(QPoint(6, 0));
    pointer.MoveBy(QPoint(30, 20));
    // Both moves count from the start point: 6 + 30 gives 36 across and 0 + 20 gives 20 down. It
    // is read before the release, while the drag is still going on.
    EXPECT_EQ(window->stbPanel1->text(),
        QStringLiteral("X:%1 Y:%2").arg(start.x() + 36).arg(start.y() + 20));
    pointer.Release();
}

TEST_F(Habits, ThePanesStayWhereTheUserLeftThem)
{
    Open();
    window->splMain->SetSplitterPosition(6000);
    window->splInfo->SetSplitterPosition(2500);
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    ASSERT_TRUE(close.isAccepted());

    // The first window is destroyed by this assignment, so widget pointers taken from it must not
    // be used afterwards.
    window = std::make_unique<frmEditor>(dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Open();
    EXPECT_EQ(window->splMain->SplitterPosition(), 6000);
    EXPECT_EQ(window->splInfo->SplitterPosition(), 2500);
    // Reloading a file changed on disk leaves them too, bar or no bar.
    std::string text;
    ReadFileBytes(mainFile, text);
    // The document gets an edit of its own before the file on disk gains a layer; the reload bar
    // is then expected to ask.
    Click("Etitle|Lmain_menu");
    TypeValue("x", "4");
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer from_outside>\r\n");
    // The change on disk is noticed asynchronously, so the test waits up to five seconds for the
    // bar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->fraReload->isVisible(); }, 5000));
    QTest::mouseClick(window->cmdReload, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window->splMain->SplitterPosition(), 6000);
    EXPECT_EQ(window->splInfo->SplitterPosition(), 2500);

    // Asked for, they are fitted to the picture.
    window->MenuAction(QStringLiteral("actFitPanes"))->trigger();
    EXPECT_NE(window->splInfo->SplitterPosition(), 2500);
    // maximumViewportSize is the room there would be without scroll bars, so the check does not
    // depend on whether they are showing.
    EXPECT_GE(window->pctTemplateArea->maximumViewportSize().height(), 480);
}

TEST_F(Habits, TheZoomListOpensOnTheLevelShown)
{
    Open();
    for (int percent : { 50, 300, 100 }) {
        window->pctTemplate->SetZoomPercent(percent);
        // The zoom is set on the picture, not in the list, so the list has to follow it in both
        // its data and its text.
        EXPECT_EQ(window->cmbZoom->currentData().toInt(), percent);
        EXPECT_EQ(window->cmbZoom->currentText(), QStringLiteral("%1%").arg(percent));
    }
}

TEST_F(Habits, AButtonThatGoesOffTakesItsTipWithIt)
{
    Open();
    Click("Enavigate|Lmain_menu");
    // Moving the element gives Undo one step to take back; once that is undone, the button goes
    // off.
    Keys(QKeySequence(Qt::Key_Right), window->pctTemplate);
    QWidget* undo = window->tlbMain->widgetForAction(window->Button(QStringLiteral("Undo")));
    // Shown directly, so that the test does not depend on the hover delay.
    QToolTip::showText(
        undo->mapToGlobal(QPoint(4, 4)), window->Button(QStringLiteral("Undo"))->toolTip(), undo);
    ASSERT_TRUE(QToolTip::isVisible());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_FALSE(window->Button(QStringLiteral("Undo"))->isEnabled());
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(Habits, TheAboutBoxShowsItsWholeTitle)
{
    frmAbout about(window.get(), QString());
    about.show();
    // The width is measured in the title bar's font, since the dialog's own font may give another
    // width.
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                          .horizontalAdvance(about.windowTitle());
    EXPECT_GT(about.width(), title + 100);
}

TEST_F(Habits, SaveInAFolderViewSaysWhyNot)
{
    dialogs->folders.push_back(Q(folder / "skin/800_480/ui"));
    Press("Dir");
    // Stops here if the folder did not open as a folder view, because Save would then take another
    // path.
    ASSERT_TRUE(window->FolderView());
    Keys(QKeySequence::Save);
    EXPECT_EQ(
        window->statusBar()->currentMessage(), QStringLiteral("A folder view cannot be saved."));
    EXPECT_TRUE(dialogs->saveFiles.empty());
}

TEST_F(Habits, EditingAReferenceFilesDefinitionIsOfferedOff)
{
    Open();
    // btn_menu comes from the reference file templates_800_480.ui.
    Click("Enavigate|Lmain_menu");
    PowGrid* grid = window->pgrProperty;
    const std::vector<PropertyRow>& rows = window->Views().Panel().Rows();
    int row = 0;
    // Takes the first inherited row and stops there. The list counts from 0 and the grid from 1,
    // so rows[4] is grid row 5.
    for (std::size_t i = 0; i < rows.size() && !row; ++i)
        if (rows[i].kind == PropertyRow::Kind::Inherited)
            row = static_cast<int>(i) + 1;
    ASSERT_GT(row, 0);
    QTest::mouseClick(grid, Qt::RightButton, {}, grid->CellRect(row, 0).center());
    // The context menu event is sent by hand, at the same cell as the click.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, grid->CellRect(row, 0).center(),
        grid->mapToGlobal(grid->CellRect(row, 0).center()));
    QApplication::sendEvent(grid, &menuEvent);
    ASSERT_FALSE(dialogs->menusShown.isEmpty());
    QMenu* menu = grid->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* edit = menu->actions().first();
    // The item stays visible but disabled, and its tip carries the reason, including the file that
    // holds the definition.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("templates_800_480.ui")));
    EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("not saved with this file")));
}

TEST_F(Habits, ATemplateThatDrawsNothingHasNoFrame)
{
    Open();
    // Neither text, picture nor icon: only the placeholder of a text without words is drawn.
    Click("Tscreen_title");
    EXPECT_FALSE(window->mshObject->isVisible());
    // Answers the question for the new property's name, so it must be queued before the menu is
    // used.
    dialogs->inputs.push_back(QStringLiteral("text"));
    RightClick("Tscreen_title", "Add Property");
    TypeValue("text", "Title");
    // With words to draw, the template has something to put a frame around.
    EXPECT_TRUE(window->mshObject->isVisible());
}

} // namespace
