// Order and names as a designer changes them in the window: the drawing order by keys, renaming
// an element and a layer that states use, removing a used layer, Save As and the history.
#include "WindowFixture.h"

#include "document/TemplateWriter.h"
#include "editing/preview/PreviewController.h"

#include <QUndoStack>
#include <QUndoView>

namespace {

// Plays the edits a designer makes to the structure of a template through the shown window, then
// checks the document, the tree and the undo texts. Each test opens the example first and acts
// with keys, clicks and menu choices. Answers, inputs and menu choices have to be put into dialogs
// before the key or click that asks for them. Tests that end with UndoAll take Text before the
// first edit and compare it at the end, so an undo that leaves a trace anywhere in the written
// template fails them.
class StructureEdits : public Window {
protected:
    // Copies the names out, so a list taken before an edit stays as it was and can be compared
    // with one taken afterwards.
    std::vector<std::string> Names(const char* layer) const
    {
        std::vector<std::string> names;
        for (const ElementPtr& e : window->Document().Layers().Item(layer)->SubElements())
            names.push_back(e->strName);
        return names;
    }
    std::string Text() const { return WriteTemplateText(window->Document()); }
    // Goes through the undo key and not through the stack, so the shortcut is tested along with
    // the commands. The loop ends only when the stack is empty, so every key press has to reach
    // the window and take one step back.
    void UndoAll()
    {
        while (window->Doc().UndoStack().canUndo())
            Keys(QKeySequence::Undo);
    }
};

TEST_F(StructureEdits, KeysChangeTheDrawingOrderAndEachIsOneStep)
{
    Open();
    const std::string original = Text();
    const std::vector<std::string> before = Names("main_menu");
    // The places in the table below count from this start, index 3.
    ASSERT_EQ(before[3], "navigate");
    Click("Enavigate|Lmain_menu");
    const struct {
        QKeySequence keys;
        std::size_t place; // of navigate afterwards, 0-based
    } steps[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_Up), 4 },
        { QKeySequence(Qt::CTRL | Qt::Key_Up), 5 },
        { QKeySequence(Qt::CTRL | Qt::Key_Down), 4 },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), before.size() - 1 },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), 0 },
    };
    // Each row starts where the one before it left the element: 3, then 4, 5, back to 4, then the
    // last place and finally 0. A higher place is nearer the front.
    for (const auto& step : steps) {
        Keys(step.keys, window->tvwObjects);
        const std::vector<std::string> now = Names("main_menu");
        // The size is asserted before the indexing: with as many names as before, every place in
        // the table is inside the list.
        ASSERT_EQ(now.size(), before.size());
        EXPECT_EQ(now[step.place], "navigate");
        // The element keeps its key and stays selected.
        EXPECT_EQ(window->Doc().Selected().NodeKey(), "Enavigate|Lmain_menu");
    }
    // Two equal moves in a row are not merged: five key presses make five steps, the last of them
    // Send to Back.
    EXPECT_EQ(window->Doc().UndoStack().count(), 5);
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Send to Back BUTTON:navigate"));
    UndoAll();
    EXPECT_EQ(Text(), original);
}

TEST_F(StructureEdits, RenamingAnElementAndAUsedLayer)
{
    Open();
    const std::string original = Text();
    Click("Emap|Lmain_menu");
    // A sibling's name and a name the file cannot carry are refused, then offered again.
    dialogs->inputs
        = { QStringLiteral("music"), QStringLiteral("two words"), QStringLiteral("atlas") };
    // One press of F2 uses up all three inputs. The first two are refused with a message each, and
    // the third is taken.
    Keys(QKeySequence(Qt::Key_F2), window->tvwObjects);
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_TRUE(dialogs->messages[0].contains(QStringLiteral("music")));
    // A node's key holds the element's name, so after the rename the selected row is found under
    // the new key and the old key finds nothing.
    EXPECT_EQ(Find("Eatlas|Lmain_menu"), SelectedNode());
    EXPECT_EQ(Find("Emap|Lmain_menu"), nullptr);
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Rename BUTTON:map to atlas"));

    // A layer takes its states' uses with it, in the same step.
    Click("Lstatus");
    dialogs->inputs = { QStringLiteral("top_bar") };
    Keys(QKeySequence(Qt::Key_F2), window->tvwObjects);
    // Three uses in two states: main draws the layer once and destination_list twice.
    EXPECT_EQ(window->Doc().UndoStack().undoText(),
        QStringLiteral("Rename LAYER:status to top_bar and its 3 uses in states"));
    // The [0] in the last key tells the second use of the layer in a state from the first, which
    // has the plain key.
    for (const char* key : { "Ltop_bar", "Utop_bar|Smain", "Utop_bar|Sdestination_list",
             "Utop_bar[0]|Sdestination_list" })
        EXPECT_NE(Find(key), nullptr) << key;
    EXPECT_EQ(Find("Lstatus"), nullptr);
    // The state still draws the renamed layer.
    Click("Smain");
    // The search is for the layer object itself, not for its name. Its start and end come from
    // separate calls, so LayersDrawn must give the same container each time.
    EXPECT_NE(std::find(window->Views().Preview().Renderer().LayersDrawn().begin(),
                  window->Views().Preview().Renderer().LayersDrawn().end(),
                  window->Document().Layers().ItemExist("top_bar")),
        window->Views().Preview().Renderer().LayersDrawn().end());
    UndoAll();
    EXPECT_EQ(Text(), original);
}

TEST_F(StructureEdits, RemovingALayerThatStatesUseAsksFirst)
{
    Open();
    // The menu choice is queued before the right click, because the click opens the menu that
    // takes it. Whether a question follows depends on the layer, so the callers queue the answers.
    const auto removeLayer = [this](const std::string& key) {
        dialogs->menuChoices = { QStringLiteral("Remove Layer") };
        QTest::mouseClick(
            window->tvwObjects->viewport(), Qt::RightButton, {}, Reveal(key).Rect().center());
        QApplication::processEvents();
    };
    dialogs->answers = { EditorDialogs::Answer::No };
    removeLayer("Lstatus");
    ASSERT_EQ(dialogs->messages.size(), 1);
    // The question names each state once, although destination_list uses the layer twice.
    EXPECT_EQ(dialogs->messages[0],
        QStringLiteral("Remove Layer: The layer status is used by the states main, "
                       "destination_list. Remove it?"));
    EXPECT_NE(Find("Lstatus"), nullptr);
    // Answering No leaves the layer and also leaves no step behind, so the document still counts
    // as unmodified.
    EXPECT_FALSE(window->Doc().Modified());

    dialogs->answers = { EditorDialogs::Answer::Yes };
    removeLayer("Lstatus");
    EXPECT_EQ(Find("Lstatus"), nullptr);

    // A layer no state uses goes without a question.
    dialogs->messages.clear();
    dialogs->inputs = { QStringLiteral("spare") };
    dialogs->menuChoices = { QStringLiteral("Add New Layer") };
    QTest::mouseClick(
        window->tvwObjects->viewport(), Qt::RightButton, {}, Reveal("Lmain_menu").Rect().center());
    QApplication::processEvents();
    // Asserted, because the removal below needs a row to click on.
    ASSERT_NE(Find("Lspare"), nullptr);
    removeLayer("Lspare");
    EXPECT_EQ(Find("Lspare"), nullptr);
    // The messages were cleared before the layer was added, so an empty list covers both the
    // adding and the removing.
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(StructureEdits, SaveAsIsInTheFileMenu)
{
    Open();
    QAction* saveAs = window->MenuAction(QStringLiteral("actSaveAs"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_TRUE(saveAs->isEnabled());
    const std::string copy = folder / "skin/800_480/ui/copy_800_480.ui";
    dialogs->saveFiles = { Q(copy) };
    Keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The file on disk must hold exactly what the writer makes of the open document, byte for
    // byte.
    EXPECT_EQ(Bytes(copy), Text());
    // After Save As the copy is the file being edited, so a later save is meant for it and not for
    // the example.
    EXPECT_EQ(window->Values().CurrentTemplateFile, copy);
}

TEST_F(StructureEdits, AClickInTheHistoryGoesToThatStep)
{
    Open();
    Click("Etitle|Lmain_menu");
    // Setting x twice with y in between gives each row of the history its own pair of values: 4
    // and the old y, 4 and 60, 8 and 60.
    TypeValue("x", "4");
    TypeValue("y", "60");
    TypeValue("x", "8");
    window->MenuAction(QStringLiteral("actHistory"))->trigger();
    auto* history = window->findChild<QUndoView*>(QStringLiteral("wndHistory"));
    ASSERT_NE(history, nullptr);
    // The rows are clicked by their rectangles, so the list has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    // The opened file, then the three steps by their text.
    ASSERT_EQ(history->model()->rowCount(), 4);
    EXPECT_EQ(
        history->model()->index(2, 0).data().toString(), QStringLiteral("Set y of TEXT:title"));
    // Row 1 is the state after the first step. Going there takes back two steps at once: x returns
    // from 8 to 4, and y from 60 to the file's own 52.
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
        history->visualRect(history->model()->index(1, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(Raw("main_menu", "title", "x"), "4");
    EXPECT_EQ(Raw("main_menu", "title", "y"), "52");
    // Row 0 is the file as opened, so all three steps are undone and nothing is left to save.
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
        history->visualRect(history->model()->index(0, 0)).center());
    QApplication::processEvents();
    EXPECT_FALSE(window->Doc().Modified());
}

TEST_F(StructureEdits, DeleteAndDuplicateTakeEverySelectedElement)
{
    Open();
    const std::string original = Text();
    Click("Emap|Lmain_menu");
    const QPoint music = Reveal("Emusic|Lmain_menu").Rect().center();
    // The click with Ctrl adds music to the selection, where a plain click would leave map out.
    QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier, music);
    QApplication::processEvents();
    ASSERT_EQ(window->Doc().Selected().Elements().size(), 2u);
    // Each copy right after its original; the copies are selected.
    Keys(QKeySequence(Qt::CTRL | Qt::Key_D), window->tvwObjects);
    const std::vector<std::string> names = Names("main_menu");
    // Gives the place of a name in the drawing order, or the size of the list when the name is
    // missing.
    const auto at = [&](const char* name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_EQ(at("map_2"), at("map") + 1);
    EXPECT_EQ(at("music_2"), at("music") + 1);
    std::vector<std::string> selected;
    for (const ElementPtr& e : window->Doc().Selected().Elements())
        selected.push_back(e->strName);
    // The originals have left the selection, so the Delete that follows takes the copies and not
    // map and music.
    EXPECT_EQ(selected, (std::vector<std::string> { "map_2", "music_2" }));
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Duplicate 2 elements"));
    // Delete takes both copies in one step.
    Keys(QKeySequence(Qt::Key_Delete), window->tvwObjects);
    EXPECT_EQ(Find("Emap_2|Lmain_menu"), nullptr);
    EXPECT_EQ(Find("Emusic_2|Lmain_menu"), nullptr);
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Remove 2 elements"));
    // A single undo brings both copies back, which shows that the removal was one step.
    Keys(QKeySequence::Undo);
    EXPECT_NE(Find("Emap_2|Lmain_menu"), nullptr);
    EXPECT_NE(Find("Emusic_2|Lmain_menu"), nullptr);
    UndoAll();
    EXPECT_EQ(Text(), original);
}

TEST_F(StructureEdits, AlignAndDistributeFromTheirToolbar)
{
    Open();
    const std::string original = Text();
    // navigate (30,112), map (285,112), music (540,112), phone (30,256): buttons of one size.
    Click("Emap|Lmain_menu");
    // The order of the clicks matters: navigate comes last and so is the current element, the one
    // the others are aligned to.
    for (const char* key : { "Ephone|Lmain_menu", "Enavigate|Lmain_menu" })
        QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
            Reveal(key).Rect().center());
    QApplication::processEvents();
    ASSERT_EQ(window->Doc().Selected().Elements().size(), 3u);
    const auto press = [this](const char* name) {
        QAction* action = window->MenuAction(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        // Clicks the button on the toolbar instead of triggering the action, so a button that is
        // missing or disabled shows up here.
        QTest::mouseClick(window->tlbArrange->widgetForAction(action), Qt::LeftButton);
        QApplication::processEvents();
    };
    // To the current one, navigate: its top (112) and its left (30).
    press("actAlignTop");
    EXPECT_EQ(Raw("main_menu", "phone", "y"), "112");
    EXPECT_EQ(Raw("main_menu", "map", "y"), "112");
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Align top of 3 elements"));
    press("actAlignLeft");
    EXPECT_EQ(Raw("main_menu", "map", "x"), "30");
    EXPECT_EQ(Raw("main_menu", "phone", "x"), "30");
    // Each alignment is one step however many elements it moved, so two undos give back the opened
    // file.
    Keys(QKeySequence::Undo);
    Keys(QKeySequence::Undo);
    EXPECT_EQ(Text(), original);

    // Spread across: navigate (30) and music (540) stay, map goes back between them.
    Click("Emap|Lmain_menu");
    TypeValue("x", "100");
    Click("Enavigate|Lmain_menu");
    for (const char* key : { "Emusic|Lmain_menu", "Emap|Lmain_menu" })
        QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
            Reveal(key).Rect().center());
    QApplication::processEvents();
    ASSERT_EQ(Raw("main_menu", "map", "x"), "100");
    {
        QAction* move = window->MenuAction(QStringLiteral("actDistributeAcross"));
        QTest::mouseClick(window->tlbArrange->widgetForAction(move), Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "30");
    EXPECT_EQ(Raw("main_menu", "music", "x"), "540");
    // The buttons are equally wide, so equal gaps mean equally spaced left edges: (30 + 540) / 2 =
    // 285, the place map had before it was moved to 100.
    EXPECT_EQ(Raw("main_menu", "map", "x"), "285");
    UndoAll();
    EXPECT_EQ(Text(), original);
}

} // namespace

TEST_F(StructureEdits, ALockedElementStaysWhereItIsWhenOthersAreAligned)
{
    Open();
    Click("Emap|Lmain_menu");
    for (const char* key : { "Ephone|Lmain_menu", "Enavigate|Lmain_menu" })
        QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
            Reveal(key).Rect().center());
    // Phone's padlock in the tree: the selection stays.
    const TreeNode phone = Reveal("Ephone|Lmain_menu");
    // The click lands in the lock column of phone's row. It must only toggle the lock: a change of
    // selection would leave fewer than three elements to align.
    QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, {},
        window->tvwObjects
            ->visualRect(phone.ViewIndex().siblingAtColumn(DocumentTreeModel::kLockedColumn))
            .center());
    QApplication::processEvents();
    ASSERT_EQ(window->Doc().Selected().Elements().size(), 3u);
    QAction* top = window->MenuAction(QStringLiteral("actAlignTop"));
    QTest::mouseClick(window->tlbArrange->widgetForAction(top), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Raw("main_menu", "map", "y"), "112");
    // Phone is selected like the others but keeps its 256. Unlocked, the same button takes it to
    // 112, as in the test of the toolbar above.
    EXPECT_EQ(Raw("main_menu", "phone", "y"), "256");
}
