// Copy, cut and paste of elements through the window's keys: within a layer, into another layer,
// between two editor windows, and from a text editor's lines.
#include "WindowFixture.h"

#include "document/TemplateWriter.h"
#include "editing/panels/ProblemsPanel.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUndoStack>

namespace {

// Sends copy, cut and paste keys to the object tree and checks what reaches the document, the undo
// stack and the system clipboard. Nodes are picked by keys that run from the node to its parent:
// "Emap|Lmain_menu" is the element map in the layer main_menu. A paste goes by what is selected at
// that moment, so a test selects its target before it pastes. The clipboard outlives a test, so
// each one fills it before its first paste. Text() gives the document as written text, which lets
// a test show that undo restores it exactly.
class Clipboard : public Window {
protected:
    std::vector<std::string> Selected(frmEditor& w) const
    {
        // Names are gathered, not keys, so a pasted element with the key "map[0]" still appears
        // here as "map".
        std::vector<std::string> names;
        for (const ElementPtr& e : w.Doc().Selected().Elements())
            names.push_back(e->strName);
        return names;
    }
    void CtrlClick(const std::string& key)
    {
        QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
            Reveal(key).Rect().center());
        QApplication::processEvents();
    }
    std::string Text() const { return WriteTemplateText(window->Document()); }
};

TEST_F(Clipboard, CopyAndPasteInTheSameLayerAndAnother)
{
    Open();
    const std::string original = Text();
    Click("Emap|Lmain_menu");
    CtrlClick("Emusic|Lmain_menu");
    Keys(QKeySequence::Copy, window->tvwObjects);
    // The clipboard owns this object, so it has to be read before a later copy or cut replaces the
    // contents.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The writer's lines, as a text editor takes them.
    EXPECT_TRUE(mime->text().contains(QStringLiteral("<BUTTON map x=285 y=112")));
    EXPECT_TRUE(mime->text().contains(QStringLiteral("<BUTTON music x=540 y=112")));

    // Pasted where they came from: fresh keys, 10,10 away, after the selected one, selected.
    Keys(QKeySequence::Paste, window->tvwObjects);
    // The names equal the originals' names, so this alone does not prove that the copies are
    // selected; the fresh keys checked below do.
    EXPECT_EQ(Selected(*window), (std::vector<std::string> { "map", "music" }));
    const ElementPtr copy
        = window->Document().Layers().Item("main_menu")->SubElements().Item("map[0]");
    // The original stands at 285,112, so an offset of 10,10 gives 295,122.
    EXPECT_EQ(copy->Properties.PropertyExist("x")->value, "295");
    EXPECT_EQ(copy->Properties.PropertyExist("y")->value, "122");
    // Of the two pasted elements, the last one becomes the selection's own node.
    EXPECT_EQ(window->Doc().Selected().NodeKey(), "Emusic[0]|Lmain_menu");
    EXPECT_EQ(window->Doc().UndoStack().undoText(), QStringLiteral("Paste 2 elements"));

    // Into another layer: where they were.
    Click("Ldestinations");
    Keys(QKeySequence::Paste, window->tvwObjects);
    const ElementPtr there
        = window->Document().Layers().Item("destinations")->SubElements().Item("map");
    EXPECT_EQ(there->Properties.PropertyExist("x")->value, "285");
    // Two pastes were made; undoing until the stack is empty must take back both.
    while (window->Doc().UndoStack().canUndo())
        Keys(QKeySequence::Undo);
    EXPECT_EQ(Text(), original);
}

TEST_F(Clipboard, CutIsCopyAndRemoveInOneStep)
{
    Open();
    Click("Ephone|Lmain_menu");
    Keys(QKeySequence::Cut, window->tvwObjects);

    EXPECT_EQ(Find("Ephone|Lmain_menu"), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("<BUTTON phone ")));
    Click("Lstatus");
    Keys(QKeySequence::Paste, window->tvwObjects);
    EXPECT_NE(Find("Ephone|Lstatus"), nullptr);
    // One step for the cut and one for the paste; a cut that recorded its removal separately would
    // give three.
    EXPECT_EQ(window->Doc().UndoStack().count(), 2);
}

TEST_F(Clipboard, FromOneWindowToAnother)
{
    Open();
    Click("Enavigate|Lmain_menu");
    Keys(QKeySequence::Copy, window->tvwObjects);

    // A second editor in the same process, on a file of its own without reference files.
    folder.Write("elsewhere/other.ui", "<layer plain>\r\n</layer>\r\n");
    auto second = std::make_unique<frmEditor>(dialogs);
    second->show();
    second->activateWindow();
    // Activation arrives asynchronously, and setFocus below takes effect only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(second.get()));
    ASSERT_TRUE(second->OpenTemplatePath(folder / "elsewhere/other.ui"));
    QApplication::processEvents();
    // The paste relies on this: opening the file has already selected its only layer.
    ASSERT_EQ(second->Doc().Selected().NodeKey(), "Lplain");
    second->tvwObjects->setFocus();
    QTest::keySequence(second->tvwObjects, QKeySequence::Paste);
    QApplication::processEvents();
    const clsElements& plain = second->Document().Layers().Item("plain")->SubElements();
    ASSERT_EQ(plain.Count(), 1);
    EXPECT_EQ(plain.Item(1)->strName, "navigate");
    EXPECT_EQ(plain.Item(1)->Properties.PropertyExist("template")->value, "btn_menu");
    // Its template is not this file's: the problems list says so.
    bool unknown = false;
    // The result is or-ed together so that a later, unrelated problem cannot clear a match.
    for (const Problem& p : second->Views().Problems().Problems())
        unknown
            = unknown || (p.kind == Problem::Kind::UnknownTemplate && p.reference == "btn_menu");
    EXPECT_TRUE(unknown);
}

TEST_F(Clipboard, LinesOfATextEditorArePastedAndWhatIsNotReadIsSaid)
{
    Open();
    Click("Lstatus");
    QGuiApplication::clipboard()->setText(
        QStringLiteral("\t<sprite dot x=5 y=6 bmp=gps.bmp>\n\t<text note text='Hi'>\nnot a tag\n"));
    Keys(QKeySequence::Paste, window->tvwObjects);
    EXPECT_NE(Find("Edot|Lstatus"), nullptr);
    EXPECT_NE(Find("Enote|Lstatus"), nullptr);
    EXPECT_TRUE(window->txtInfo->toPlainText().contains(QStringLiteral("the clipboard")));
    // "not a tag" stands on the third line of the pasted text.
    EXPECT_TRUE(window->txtInfo->toPlainText().contains(QStringLiteral("3")));

    // Nothing that reads as elements: nothing pasted, and why.
    const int steps = window->Doc().UndoStack().count();
    QGuiApplication::clipboard()->setText(QStringLiteral("just some words"));
    dialogs->messages.clear();
    Keys(QKeySequence::Paste, window->tvwObjects);
    // A paste that yields nothing must not leave an empty step behind; the count is compared with
    // the one taken after the first paste.
    EXPECT_EQ(window->Doc().UndoStack().count(), steps);
    ASSERT_FALSE(dialogs->messages.isEmpty());
    EXPECT_TRUE(dialogs->messages.last().contains(QStringLiteral("Nothing on the clipboard")));
}

} // namespace
