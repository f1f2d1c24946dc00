// The habits of the usual editors on the real window: menus and keys, zoom, nudging, the first
// screen after Open, the layout and the recent files kept between two starts, reloading a file
// changed on disk, and dropping files on the window.
#include "WindowFixture.h"

#include "editing/panels/ProblemsPanel.h"
#include "editing/panels/StructureMenus.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

namespace {

// Plays a designer's work on the real window and checks what the tree, the panels, the document
// and the files on disk hold afterwards. Keys, clicks, drags and drops are sent as events, and
// dialogs are answered from queues that must be filled before the action that asks. Some tests go
// beyond one window: they start further editors on the same settings, or rewrite the open file
// from outside and wait for the editor to notice. The last ones load a file with known problems
// and compare the editor's list with the output of the command line check.
TEST_F(Window, TheMenusCarryTheKeysOfTheUsualEditors)
{
    const struct {
        const char* action;
        QKeySequence keys;
    } rows[] = {
        { "actOpen", QKeySequence(QKeySequence::Open) },
        { "actSave", QKeySequence(QKeySequence::Save) },
        { "actQuit", QKeySequence(Qt::CTRL | Qt::Key_Q) },
        { "actDelete", QKeySequence(QKeySequence::Delete) },
        { "actDuplicate", QKeySequence(Qt::CTRL | Qt::Key_D) },
        { "actSelectParent", QKeySequence(Qt::Key_Escape) },
        { "actZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Equal) },
        { "actZoomOut", QKeySequence(QKeySequence::ZoomOut) },
        { "actActualSize", QKeySequence(Qt::CTRL | Qt::Key_0) },
        { "actFit", QKeySequence(Qt::CTRL | Qt::Key_9) },
        { "actPrevious", QKeySequence(Qt::ALT | Qt::Key_Left) },
        { "actNext", QKeySequence(Qt::ALT | Qt::Key_Right) },
        { "actGuide", QKeySequence(QKeySequence::HelpContents) },
    };
    // The key has to be among the action's shortcuts but need not be the only one, so an action
    // may carry further keys.
    for (const auto& row : rows) {
        QAction* action = window->MenuAction(QLatin1String(row.action));
        ASSERT_NE(action, nullptr) << row.action;
        EXPECT_TRUE(action->shortcuts().contains(row.keys)) << row.action;
    }
    EXPECT_TRUE(window->Button(QStringLiteral("Undo"))
                    ->shortcuts()
                    .contains(QKeySequence(QKeySequence::Undo)));
    for (QKeySequence redo :
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) })
        EXPECT_TRUE(window->Button(QStringLiteral("Redo"))->shortcuts().contains(redo))
            << redo.toString().toStdString();
    // A key bound to two commands does nothing at all (Qt reports it ambiguous).
    QMap<QString, QString> owners;
    // Remembers for each key the first command that has it. A second command with the same key but
    // another object name or text fails, and the message names both. Two actions alike in name and
    // text count as one command.
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString name = action->objectName() + action->text();
            const QString text = key.toString();
            EXPECT_TRUE(!owners.contains(text) || owners[text] == name)
                << text.toStdString() << ": " << owners[text].toStdString() << " and "
                << name.toStdString();
            owners[text] = name;
        }
    }
    // The button is looked up as Lock but shows Move, so its name in the code and its text on the
    // screen must not be mixed up.
    EXPECT_EQ(window->Button(QStringLiteral("Lock"))->text(), QStringLiteral("Move"));
    EXPECT_EQ(window->Button(QStringLiteral("Lock"))->toolTip(),
        QStringLiteral("Lock element positions"));

    // Keys do what their toolbar buttons do.
    Keys(QKeySequence(QKeySequence::Open));
    ASSERT_EQ(dialogs->filePresets.size(), 1); // the open dialog was asked (and cancelled)
    Open();
    // Open selects the first state, main, so next leads to destination_list and previous leads
    // back.
    Keys(QKeySequence(Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(SelectedNode(), Find("Sdestination_list"));
    Keys(QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(SelectedNode(), Find("Smain"));
    Keys(QKeySequence(QKeySequence::Save));
    EXPECT_TRUE(dialogs->filePresets.last().startsWith(QStringLiteral("Ovrin8 Template Editor")));
}

TEST_F(Window, DeleteDuplicateAndSelectParentActOnTheTreesSelection)
{
    Open();
    // Starts on a property row inside the element, so Escape has a parent to go to: the element
    // itself.
    Click("Ptext|Enavigate|Lmain_menu");
    Keys(QKeySequence(Qt::Key_Escape), window->tvwObjects);
    EXPECT_EQ(SelectedNode(), Find("Enavigate|Lmain_menu"));

    Keys(QKeySequence(Qt::CTRL | Qt::Key_D), window->tvwObjects);
    // The copy is set off by 10 pixels both ways from navigate at (30, 112), so it does not hide
    // the original. Its other properties come along unchanged.
    EXPECT_EQ(Raw("main_menu", "navigate_2", "x"), "40");
    EXPECT_EQ(Raw("main_menu", "navigate_2", "y"), "122");
    EXPECT_EQ(Raw("main_menu", "navigate_2", "text"), "'Navigate'");
    EXPECT_EQ(SelectedNode(), Find("Enavigate_2|Lmain_menu"));
    // Right after the original among the layer's elements.
    const clsElements& elements = window->Document().Layers().Item("main_menu")->SubElements();
    EXPECT_EQ(elements.PositionOf("navigate_2"), elements.PositionOf("navigate") + 1);

    Keys(QKeySequence(QKeySequence::Delete), window->tvwObjects);
    EXPECT_EQ(Raw("main_menu", "navigate_2", "x"), "(no element)");
    // With a property row selected, Delete removes that property only and leaves the element.
    Click("Ptext|Emap|Lmain_menu");
    Keys(QKeySequence(QKeySequence::Delete), window->tvwObjects);
    EXPECT_EQ(Raw("main_menu", "map", "text"), "(none)");
    // Each was one step.
    QUndoStack& stack = window->Doc().UndoStack();
    // Duplicating, deleting the copy and deleting the property make three steps. Moving the
    // selection with Escape or a click adds none.
    EXPECT_EQ(stack.count(), 3);
    // Two undos bring back the property and then the copy. The step that made the copy stays done,
    // so navigate_2 is there again.
    stack.undo();
    stack.undo();
    EXPECT_EQ(Raw("main_menu", "map", "text"), "'Map'");
    EXPECT_EQ(Raw("main_menu", "navigate_2", "x"), "40");
}

TEST_F(Window, CtrlFFiltersTheTreeAndReturnGoesToTheMatch)
{
    Open();
    ObjectTreeView* tree = window->tvwObjects;
    Keys(QKeySequence(QKeySequence::Find));
    ASSERT_EQ(QApplication::focusWidget(), window->txtFilter);
    // Found in a property of an element never opened.
    QTest::keyClicks(window->txtFilter, QStringLiteral("'NAVIGATE'"));
    QApplication::processEvents();
    // The file has the value as 'Navigate', so the match shows that the filter looks into property
    // values and ignores case.
    TreeNode match = Find("Ptext|Enavigate|Lmain_menu");
    ASSERT_NE(match, nullptr);
    EXPECT_FALSE(match->isHidden());
    EXPECT_TRUE(Find("Emap|Lmain_menu")->isHidden());
    QTest::keyClick(window->txtFilter, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    EXPECT_EQ(SelectedNode(), match);
    // The match is a property row, and the document's selected element is then the one that owns
    // the property.
    EXPECT_EQ(window->Doc().Selected().Element().get(),
        window->Document().Layers().Item("main_menu")->SubElements().Item("navigate").get());

    // Esc in the field gives the whole tree back.
    Keys(QKeySequence(QKeySequence::Find));
    // Coming back to the field selects the old text, so typing replaces it.
    EXPECT_EQ(window->txtFilter->selectedText(), QStringLiteral("'NAVIGATE'"));
    QTest::keyClick(window->txtFilter, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(window->txtFilter->text(), QString());
    EXPECT_FALSE(Find("Emap|Lmain_menu")->isHidden());
}

TEST_F(Window, ClicksDragsAndTheStatusBarStayInTemplatePixelsAtEveryZoom)
{
    Open();
    for (int percent : { 50, 100, 300 }) {
        SCOPED_TRACE(percent);
        window->pctTemplate->SetZoomPercent(percent);
        QApplication::processEvents();
        EXPECT_EQ(window->cmbZoom->currentText(), QStringLiteral("%1%").arg(percent));
        // Selects the layer first, so that navigate can only become the selected element through
        // the click in the preview below.
        Click("Lmain_menu");
        // The middle of "navigate" (x 30, y 112, a 230 x 100 button).
        const QPoint inside(140, 160);
        // In a large zoom the point can lie outside the visible part, and a click there would miss
        // the preview.
        window->pctTemplateArea->ensureVisible(window->pctTemplate->ToWidget(inside).x(),
            window->pctTemplate->ToWidget(inside).y(), 200, 200);
        PointerDriver pointer(window.get());
        pointer.MoveTo(Shown(inside));
        // The status bar shows template pixels, so the text is the same at all three zooms.
        EXPECT_EQ(window->stbPanel1->text(), QStringLiteral("X:140 Y:160"));
        pointer.Press(Shown(inside));
        pointer.Release();
        QApplication::processEvents();
        ASSERT_EQ(window->Doc().Selected().Element(),
            window->Document().Layers().Item("main_menu")->SubElements().Item("navigate"));
        // The frame lies on the element as it is shown.
        MovableShape* tool = window->mshObject;
        const ElementPtr& e = window->Doc().Selected().Element();
        // The element's rectangle is in template pixels and the frame's in those of the preview,
        // so it is converted before the two are compared.
        EXPECT_EQ(tool->FrameRect().toRect(),
            window->pctTemplate->ToWidget(QRect(e->X, e->y, e->Width, e->Height)));
        // Dragging by 30 pixels of the screen moves by 30 / zoom template pixels.
        const std::string before = Raw("main_menu", "navigate", "x");
        // By the body of the element, as a designer drags it.
        const QPoint body = tool->FrameRect().center().toPoint();
        // Both offsets count from where the button went down: first 6 pixels, then 30 in all.
        pointer.Drag(pointer.At(window->pctTemplate, body), { { 6, 0 }, { 30, 0 } });
        QApplication::processEvents();
        // From x 30 the same drag ends at 90 at 50 percent (30 + 60), at 60 at 100 percent and at
        // 40 at 300 percent (30 + 10).
        EXPECT_EQ(Raw("main_menu", "navigate", "x"), std::to_string(30 + 30 * 100 / percent));
        // Puts navigate back at 30, the place the next round's click and sum start from.
        window->Doc().UndoStack().undo();
        QApplication::processEvents();
        EXPECT_EQ(Raw("main_menu", "navigate", "x"), before);
    }
}

TEST_F(Window, ArrowKeysNudgeTheSelectionAndABurstIsOneStep)
{
    Open();
    Click("Enavigate|Lmain_menu");
    window->pctTemplate->setFocus();
    for (int i = 0; i < 3; ++i)
        Keys(QKeySequence(Qt::Key_Right), window->pctTemplate);
    // An arrow moves by 1 and with Shift by 10: three to the right take x from 30 to 33, and this
    // one takes y from 112 to 122.
    Keys(QKeySequence(Qt::SHIFT | Qt::Key_Down), window->pctTemplate);
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "33");
    EXPECT_EQ(Raw("main_menu", "navigate", "y"), "122");
    // Four key presses in two directions are still one step, so a single undo would take back the
    // whole burst.
    EXPECT_EQ(window->Doc().UndoStack().count(), 1);
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Move BUTTON:navigate"));
    window->pctTemplate->SetZoomPercent(300);
    Keys(QKeySequence(Qt::Key_Left), window->pctTemplate);
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "32"); // a template pixel, whatever the zoom
    // Locked positions are not nudged.
    Press("Lock");
    Keys(QKeySequence(Qt::Key_Left), window->pctTemplate);
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "32");
}

TEST_F(Window, OpenShowsTheFirstStateWithItsBackgroundWhole)
{
    Open();
    EXPECT_EQ(SelectedNode(), Find("Smain"));
    EXPECT_EQ(window->pctTemplate->ZoomPercent(), 100);
    // At 100 percent the whole background of 800 x 480 has to fit, so the panels around the
    // preview must leave it that much of the 1600 x 1000 window.
    const QSize viewport = window->pctTemplateArea->viewport()->size();
    EXPECT_GE(viewport.width(), 800);
    EXPECT_GE(viewport.height(), 480);
    // A small window shows it whole, smaller.
    window->resize(700, 480);
    QApplication::processEvents();
    // The file is opened a second time because the fitting zoom is chosen on opening.
    Open();
    EXPECT_LT(window->pctTemplate->ZoomPercent(), 100);
    const QSize shown = window->pctTemplate->size();
    // The maximum viewport size is the room there is without scroll bars, so a preview within it
    // needs none.
    const QSize room = window->pctTemplateArea->maximumViewportSize();
    EXPECT_LE(shown.width(), room.width());
    EXPECT_LE(shown.height(), room.height());
}

TEST_F(Window, TheLayoutAndTheRecentFilesAreKeptBetweenTwoStarts)
{
    // The settings are written before the new editor is made, since it reads them as it starts.
    // The line with the unknown name has to survive the next writing.
    folder.Write("program/Settings.ini", folder / "skin" + "\r\nFromAnotherVersion=kept\r\n");
    window = std::make_unique<frmEditor>(dialogs);
    window->show();
    window->setGeometry(30, 40, 700, 500);
    window->splProperty->SetSplitterPosition(3000);
    Open();
    dialogs->folders.push_back(Q(folder / "skin/common/ui"));
    Press("Dir");
    // The event is sent by hand: the editor writes its settings while handling it, and the window
    // object stays for the comparisons below.
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    ASSERT_TRUE(close.isAccepted());
    const int info = window->splInfo->SplitterPosition();
    const std::string written = FileText(folder / "program/Settings.ini");
    EXPECT_NE(written.find("FromAnotherVersion=kept\r\n"), std::string::npos);

    auto second = std::make_unique<frmEditor>(dialogs);
    EXPECT_EQ(second->geometry(), QRect(30, 40, 700, 500));
    EXPECT_EQ(second->splProperty->SplitterPosition(), 3000);
    EXPECT_EQ(second->splInfo->SplitterPosition(), info);
    const std::vector<std::string> recent = second->RecentEntries();
    // The newest entry comes first. Folders are kept with D: and files with F: in front, so the
    // folder opened last stands before the file.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], "D:" + (folder / "skin/common/ui"));
    EXPECT_EQ(recent[1], "F:" + mainFile);
    QList<QAction*> entries = second->mnuRecent->actions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), Q(folder / "skin/common/ui"));
    EXPECT_TRUE(entries[1]->isEnabled());

    // A file that is gone is shown disabled, and the next start drops it.
    std::filesystem::rename(mainFile, mainFile + ".moved");
    // Sends the signal a menu gives just before it opens, so its entries are brought up to date
    // without showing it.
    second->mnuRecent->aboutToShow();
    QCloseEvent again;
    QApplication::sendEvent(second.get(), &again);
    auto third = std::make_unique<frmEditor>(dialogs);
    // Only the folder is left, as the renamed file no longer exists under its old path.
    EXPECT_EQ(third->RecentEntries().size(), 1u);
    // Clear Recent empties the list.
    QList<QAction*> now = third->mnuRecent->actions();
    ASSERT_FALSE(now.isEmpty());
    // Clear Recent is the last entry of the menu, below the recent files and folders.
    now.last()->trigger();
    EXPECT_TRUE(third->RecentEntries().empty());
}

TEST_F(Window, AFileChangedOnDiskIsReloadedWhenNothingIsUnsaved)
{
    Open();
    Click("Lmain_menu");
    // Both writes from outside add one layer to this first text, so the second one also takes away
    // from_outside and the saved x.
    std::string text;
    ReadFileBytes(mainFile, text);
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer from_outside>\r\n");
    // The system reports a changed file some time after the writing, so the test waits for the new
    // layer, at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(Find("Lfrom_outside")); }, 5000));
    // Reloading builds the document anew, yet the selection is found again by its key.
    EXPECT_EQ(SelectedNode(), Find("Lmain_menu"));
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("Reloaded")));
    EXPECT_FALSE(window->fraReload->isVisible());

    // Our own save is no change from outside. The system reports a file's changes in order, so
    // once a change made after the save has been handled, the save's own report was too: the
    // file was read again once, for that change.
    Click("Etitle|Lmain_menu");
    TypeValue("x", "4");
    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    int reads = 0;
    // Connected only now, so the first reload is not counted, while one set off by the save itself
    // would be.
    QObject::connect(&window->Doc(), &EditorDocument::DocumentReset, [&reads] { ++reads; });
    Press("Save");
    QApplication::processEvents();
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer after_save>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(Find("Lafter_save")); }, 5000));
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(window->fraReload->isVisible());
    EXPECT_EQ(SelectedNode(), Find("Etitle|Lmain_menu"));
}

TEST_F(Window, WithUnsavedChangesABarOffersToReloadOrKeepThem)
{
    Open();
    Click("Etitle|Lmain_menu");
    TypeValue("x", "4");
    std::string text;
    ReadFileBytes(mainFile, text);
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer from_outside>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->fraReload->isVisible(); }, 5000));
    // While the bar is asking, the document stays as it is: the new layer is not there and the
    // typed x is kept.
    EXPECT_EQ(Find("Lfrom_outside"), nullptr);
    EXPECT_TRUE(window->lblReload->text().contains(QStringLiteral("main_800_480.ui")));
    QTest::mouseClick(window->cmdKeepMine, Qt::LeftButton);
    EXPECT_FALSE(window->fraReload->isVisible());
    EXPECT_EQ(Raw("main_menu", "title", "x"), "4");

    // Keeping one's own version settles only that change. The next one from outside brings the bar
    // back.
    folder.Write("skin/800_480/ui/main_800_480.ui", text + "<layer again>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->fraReload->isVisible(); }, 5000));
    QTest::mouseClick(window->cmdReload, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(Find("Lagain"), nullptr);
    // The typed 4 is lost with the reload and the file's 0 is back, so nothing is left unsaved.
    EXPECT_EQ(Raw("main_menu", "title", "x"), "0");
    EXPECT_FALSE(window->Doc().Modified());

    // A file that disappears is reported the same way.
    std::filesystem::remove(mainFile);
    // Nothing is unsaved here, yet the bar appears: with the file gone there is nothing to reload,
    // so the reload button is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->fraReload->isVisible(); }, 5000));
    EXPECT_TRUE(window->lblReload->text().contains(QStringLiteral("removed")));
    EXPECT_FALSE(window->cmdReload->isVisible());
}

TEST_F(Window, DroppingAFileOpensItAndAFolderOpensAll)
{
    // Acts out both halves of a drop. The window is given the drop only if it accepted the drag on
    // entering, as Qt itself does, and the result tells whether it did.
    auto drop = [this](const std::string& path) {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(Q(path)) });
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &dropped);
        QApplication::processEvents();
        return true;
    };
    folder.Write("notes.txt", "not a template");
    EXPECT_FALSE(drop(folder / "notes.txt"));
    ASSERT_TRUE(drop(mainFile));
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_FALSE(window->FolderView());
    // A folder dropped on the window switches to the folder view, while the file before it opened
    // alone.
    ASSERT_TRUE(drop(folder / "skin/800_480/ui"));
    EXPECT_TRUE(window->FolderView());
}

} // namespace

namespace {

// A skin file with one problem of every kind, beside the example's pictures.
class Problems : public Window {
protected:
    // The window has to be up before the file is written and opened. The file's path is queued
    // before the press, because the open dialog takes it from there.
    void SetUp() override
    {
        Window::SetUp();
        problemFile = folder.Write("skin/800_480/ui/problems_800_480.ui",
            "<layer broken>\r\n"
            "\t<sprite pic x=1 y=1 bmp=not_there.bmp>\r\n"
            "\t<text words template=no_such_template fonttype=base_font>\r\n"
            "\t<text other fonttype=no_such_font>\r\n"
            "\tstray text\r\n"
            "\t<sprite fine x=5 y=5 bmp=btn_main.bmp>\r\n"
            "</layer>\r\n");
        dialogs->openFiles.push_back(Q(problemFile));
        Press("Open");
    }
    // Joins the first four columns of each row, so a whole row compares as one text. The fifth
    // holds a longer description and is checked on its own.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < window->lstProblems->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = window->lstProblems->topLevelItem(i);
            rows << r->text(0) + QLatin1Char('|') + r->text(1) + QLatin1Char('|') + r->text(2)
                    + QLatin1Char('|') + r->text(3);
        }
        return rows;
    }
    std::string problemFile;
};

TEST_F(Problems, EveryKindIsListedWithItsElementAndPlaces)
{
    EXPECT_EQ(Rows(),
        (QStringList { QStringLiteral("Missing picture|SPRITE:pic|bmp|not_there.bmp"),
            QStringLiteral("Unknown template|TEXT:words|template|no_such_template"),
            QStringLiteral("Unknown font|TEXT:other|fonttype|no_such_font"),
            QStringLiteral("Line not kept|problems_800_480.ui||line 5") }));
    EXPECT_TRUE(
        window->lstProblems->topLevelItem(0)->text(4).contains(QStringLiteral("not_there.bmp")));
    EXPECT_EQ(window->stbProblems->text(), QStringLiteral("4 problems"));
}

TEST_F(Problems, ADoubleClickSelectsTheElementAndAChangeMendsTheList)
{
    QTreeWidget* list = window->lstProblems;
    // The list's tab is brought to the front first, because a row can only be clicked while its
    // list is shown.
    window->tabInfo->setCurrentWidget(list);
    QTreeWidgetItem* first = list->topLevelItem(0);
    list->scrollToItem(first);
    const QPoint at = list->visualItemRect(first).center();
    // A double click by hand starts with a single one, so both are sent.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    // The double click goes to the very property that names the missing picture, so the value can
    // be typed at once.
    EXPECT_EQ(SelectedNode(), Find("Pbmp|Epic|Lbroken"));
    EXPECT_EQ(window->Doc().Selected().Element()->strName, "pic");
    // The picture named right: one problem less once the change is drawn.
    TypeValue("bmp", "btn_main.bmp");
    // The list is brought up to date when the change is drawn, so the waiting events must run
    // before the count is read.
    QApplication::processEvents();
    EXPECT_EQ(window->stbProblems->text(), QStringLiteral("3 problems"));
    window->Doc().UndoStack().undo();
    QApplication::processEvents();
    EXPECT_EQ(window->stbProblems->text(), QStringLiteral("4 problems"));
}

} // namespace

namespace {

// The lines ovrin8-cli check prints for a file, and the same lines made of the editor's list.
QStringList CheckLines(const std::string& file, const std::string& skin)
{
    QProcess check;
    check.start(QStringLiteral(OVRIN8_CLI),
        { QStringLiteral("check"), Q(file), QStringLiteral("--skin-dir"), Q(skin) });
    // An EXPECT and not an ASSERT, since GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(check.waitForFinished(20000));
    QStringList lines = QString::fromUtf8(check.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The line break after the last line leaves an empty entry when the text is split. It has to
    // go, or the count would be one too high.
    lines.removeAll(QString());
    return lines;
}

QStringList ListLines(frmEditor& window)
{
    QStringList lines;
    for (const Problem& p : window.Views().Problems().Problems()) {
        // A line that was not kept belongs to no node and leaves the second column empty. Any
        // other problem without a node gets a dash there. The columns must match those of the
        // check exactly, tabs included.
        const bool line = p.kind == Problem::Kind::LineNotKept;
        lines << Q(p.file + "\t"
            + (line                     ? ""
                    : p.nodeKey.empty() ? "-"
                                        : p.nodeKey)
            + "\t" + p.property + "\t" + p.reference + "\t" + std::string(ProblemKindName(p.kind)));
    }
    return lines;
}

TEST_F(Problems, TheListIsWhatTheCommandLineCheckFinds)
{
    const QStringList fromCheck = CheckLines(problemFile, folder / "skin");
    EXPECT_EQ(fromCheck.size(), 4);
    // Order counts as well as content, so the editor and the check must find the problems in the
    // same sequence.
    EXPECT_EQ(ListLines(*window), fromCheck);
    Open();
    const QStringList example = CheckLines(mainFile, folder / "skin");
    // The example must have at least one problem of its own, otherwise the comparison would only
    // show that two empty lists are equal.
    ASSERT_FALSE(example.isEmpty());
    EXPECT_EQ(ListLines(*window), example);
}

} // namespace
