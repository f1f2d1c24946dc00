// Definitions as a designer reaches them in the window: Find Uses of a template (named directly
// and through a chain) and of a picture found in common, Go to Definition and Back, Rename of a
// template and a font with its refusals and its undo, and the notes and problems about them.
#include "WindowFixture.h"

#include "document/TemplateWriter.h"
#include "editing/panels/DefinitionNavigator.h"
#include "editing/panels/ProblemsPanel.h"
#include "editing/panels/UsesPanel.h"
#include "editing/properties/PropertyPanel.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// A screen of the example skin that defines a chain of templates and a font of its own.
constexpr const char* kDefinitions = "<template base color=#FFFFFF bmp=btn_main.bmp>\r\n"
                                     "<template mid template=base>\r\n"
                                     "<template top template=mid>\r\n"
                                     "<template lonely color=#000000>\r\n"
                                     "<fonttype own_font color=#FF0000>\r\n"
                                     "<layer screen>\r\n"
                                     "\t<button a x=10 y=10 template=base text='A'>\r\n"
                                     "\t<button b x=10 y=60 template=top text='B'>\r\n"
                                     "\t<sprite gpsicon x=300 y=10 bmp='$gps.bmp'>\r\n"
                                     "\t<sprite gpsagain x=340 y=10 iconspr=gps.bmp>\r\n"
                                     "\t<text t x=10 y=120 fonttype=base_font text='T'>\r\n"
                                     "\t<text u x=10 y=160 fonttype=own_font text='U'>\r\n"
                                     "</layer>\r\n"
                                     "<layer second>\r\n"
                                     "\t<text s x=10 y=10 text='S'>\r\n"
                                     "</layer>\r\n"
                                     "<state st>\r\n"
                                     "\t<uselayer screen>\r\n"
                                     "\t<uselayer nowhere>\r\n"
                                     "</state>\r\n";

class Definitions : public Window {
protected:
    void SetUp() override
    {
        Window::SetUp();
        file = folder.Write("skin/800_480/ui/defs_800_480.ui", kDefinitions);
        // Another screen of the folder that names the chain's first template.
        other = folder.Write("skin/800_480/ui/other_800_480.ui",
            "<layer o>\r\n\t<button x template=base>\r\n</layer>\r\n");
        dialogs->openFiles.push_back(Q(file));
        Press("Open");
        QApplication::processEvents();
    }
    std::string Text() const { return WriteTemplateText(window->Document()); }
    UsesPanel& Uses() { return window->Views().Uses(); }
    // The Uses list's rows as "ELEMENT property use".
    QStringList Listed() const
    {
        QStringList rows;
        QTreeWidget* list = window->lstUses;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ')
                    + item->text(3)
                    + (item->text(5).isEmpty() ? QString() : QLatin1Char(' ') + item->text(5));
        }
        return rows;
    }
    QString UsesTabText() const
    {
        return window->tabInfo->tabText(window->tabInfo->indexOf(window->lstUses));
    }
    // The grid row (1-based) showing a property by name.
    int GridRow(const char* name) const
    {
        PowGrid* grid = window->pgrProperty;
        for (int i = 1; i <= grid->Items()->Count(); ++i)
            if (grid->Items()->Item(i)->CellText(0) == QLatin1String(name))
                return i;
        return 0;
    }
    void DoubleClickUse(int row)
    {
        QTreeWidget* list = window->lstUses;
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    const std::string& Selected() const { return window->Doc().Selected().NodeKey(); }

    std::string file;
    std::string other;
};

TEST_F(Definitions, FindUsesListsDirectUsesAndUsesThroughAChain)
{
    Click("Tbase");
    Keys(QKeySequence(Qt::SHIFT | Qt::Key_F12), window->tvwObjects);
    // The definitions that name it or reach it, then the layers' elements, in the tree's order.
    EXPECT_EQ(Listed(),
        QStringList({ QStringLiteral("TEMPLATE:mid template direct"),
            QStringLiteral("TEMPLATE:top template through TEMPLATE:mid"),
            QStringLiteral("BUTTON:a template direct"),
            QStringLiteral("BUTTON:b template through TEMPLATE:top") }));
    EXPECT_EQ(UsesTabText(), QStringLiteral("Uses (4)"));
    EXPECT_EQ(window->tabInfo->currentWidget(), window->lstUses);

    // A double click selects the user, at the property that uses it.
    DoubleClickUse(3);
    EXPECT_EQ(Selected(), "Ptemplate|Eb|Lscreen");
    EXPECT_EQ(window->Doc().Selected().Element()->strName, "b");

    // From an element's node: the template it names, here the end of a chain nothing else uses.
    Click("Eb|Lscreen");
    Keys(QKeySequence(Qt::SHIFT | Qt::Key_F12), window->tvwObjects);
    EXPECT_EQ(Listed(), QStringList({ QStringLiteral("BUTTON:b template direct") }));
}

TEST_F(Definitions, FindUsesOfAPictureFoundInCommonListsEveryPropertyThatFindsIt)
{
    // Written with "$" and without, the lookup finds both in the common folder.
    Click("Pbmp|Egpsicon|Lscreen");
    Keys(QKeySequence(Qt::SHIFT | Qt::Key_F12), window->tvwObjects);
    EXPECT_EQ(Listed(),
        QStringList({ QStringLiteral("SPRITE:gpsicon bmp direct"),
            QStringLiteral("SPRITE:gpsagain iconspr direct") }));
    EXPECT_TRUE(Uses().What().contains(QStringLiteral("common")));

    // The grid's context menu on the other one finds the same.
    Click("Egpsagain|Lscreen");
    PowGrid* grid = window->pgrProperty;
    const int row = GridRow("iconspr");
    ASSERT_GT(row, 0);
    window->Views().Uses().Show({}, {});
    dialogs->menuChoices.push_back(QStringLiteral("Find Uses"));
    const QPoint at = grid->CellRect(row, 1).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &menu);
    EXPECT_EQ(Listed().size(), 2);
}

TEST_F(Definitions, GoToDefinitionAndBack)
{
    // F12 on a template property's node selects the template's node.
    Click("Ptemplate|Ea|Lscreen");
    QAction* previous = window->MenuAction(QStringLiteral("actPrevious"));
    QAction* back = window->MenuAction(QStringLiteral("actBack"));
    const QKeySequence altLeft(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(previous->shortcut(), altLeft);
    EXPECT_FALSE(back->isEnabled());
    Keys(QKeySequence(Qt::Key_F12), window->tvwObjects);
    EXPECT_EQ(Selected(), "Tbase");
    EXPECT_EQ(SelectedNode(), Find("Tbase"));

    // Ctrl+click on a value in the grid: the element's template, a step further.
    Click("Eb|Lscreen");
    PowGrid* grid = window->pgrProperty;
    const int row = GridRow("template");
    ASSERT_GT(row, 0);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, grid->CellRect(row, 1).center());
    QApplication::processEvents();
    EXPECT_EQ(Selected(), "Ttop");

    // Alt+Left is Back while there is somewhere to go back to, then Previous Layer again.
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(back->shortcut(), altLeft);
    EXPECT_TRUE(previous->shortcut().isEmpty());
    Keys(altLeft, window->tvwObjects);
    EXPECT_EQ(Selected(), "Eb|Lscreen");
    Keys(altLeft, window->tvwObjects);
    EXPECT_EQ(Selected(), "Ptemplate|Ea|Lscreen");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(previous->shortcut(), altLeft);
    Click("Lsecond");
    Keys(altLeft, window->tvwObjects);
    EXPECT_EQ(Selected(), "Lscreen");
}

TEST_F(Definitions, GoToAFontOfAReferenceFileShowsItBelowItsUseAndSaysWhere)
{
    Click("Pfonttype|Et|Lscreen");
    Keys(QKeySequence(Qt::Key_F12), window->tvwObjects);
    const TreeNode current = SelectedNode();
    EXPECT_EQ(current.text(), QStringLiteral("FONTTYPE:base_font"));
    EXPECT_EQ(current.parent(), Find("Pfonttype|Et|Lscreen"));
    EXPECT_TRUE(
        window->statusBar()->currentMessage().contains(QStringLiteral("templates_800_480.ui")));

    // A picture value opens the picture browser on it.
    Click("Pbmp|Egpsicon|Lscreen");
    Keys(QKeySequence(Qt::Key_F12), window->tvwObjects);
    ASSERT_EQ(dialogs->pictureChoices.size(), 1);
    EXPECT_EQ(dialogs->pictureChoices.front().reference, QStringLiteral("$gps.bmp"));
    EXPECT_EQ(Selected(), "Pbmp|Egpsicon|Lscreen");
}

TEST_F(Definitions, RenameOfATemplateIsOneStepThatUndoesToTheOriginalBytes)
{
    const std::string original = Text();
    Click("Tbase");
    dialogs->inputs = { QStringLiteral("mid"), QStringLiteral("two words"),
        QStringLiteral("scheme_button"), QStringLiteral("base_main") };
    Keys(QKeySequence(Qt::Key_F2), window->tvwObjects);
    // The count in the dialog, the other file's use said; each refused name offered again.
    ASSERT_EQ(dialogs->prompts.size(), 4);
    EXPECT_TRUE(dialogs->prompts[0].contains(QStringLiteral("2 uses in this file")))
        << dialogs->prompts[0].toStdString();
    EXPECT_TRUE(dialogs->prompts[0].contains(QStringLiteral("1 use in other files")));
    EXPECT_TRUE(dialogs->prompts[1].endsWith(QStringLiteral("[mid]")));
    ASSERT_EQ(dialogs->messages.size(), 3);
    EXPECT_TRUE(dialogs->messages[0].contains(QStringLiteral("Another template is named mid")));
    EXPECT_TRUE(dialogs->messages[1].contains(QStringLiteral("would not read")));
    // A name a reference file's template has is taken too.
    EXPECT_TRUE(dialogs->messages[2].contains(QStringLiteral("scheme_button")));

    QUndoStack& stack = window->Doc().UndoStack();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename TEMPLATE:base to base_main: 2 uses"));
    EXPECT_EQ(Selected(), "Tbase_main");
    EXPECT_EQ(Raw("screen", "a", "template"), "base_main");
    EXPECT_EQ(window->Document().Templates().Item("mid")->Properties.Item("template")->value,
        "base_main");
    // The chain still reaches it: b draws the same colour.
    EXPECT_EQ(window->Document().GetElementValue(
                  "color", *window->Document().Layers().Item("screen")->SubElements().Item("b")),
        "#FFFFFF");
    // The other screen was not changed, and the list says so.
    EXPECT_NE(Bytes(other).find("template=base>"), std::string::npos);
    EXPECT_TRUE(Listed().contains(QStringLiteral("BUTTON:x template direct not changed")));
    EXPECT_TRUE(Listed().contains(QStringLiteral("BUTTON:a template direct renamed")));

    Keys(QKeySequence::Undo);
    EXPECT_EQ(Text(), original);
    EXPECT_EQ(Selected(), "Tbase");
    EXPECT_TRUE(Find("Tbase"));
    Keys(QKeySequence::Redo);
    EXPECT_EQ(Raw("screen", "a", "template"), "base_main");
    EXPECT_EQ(Find("Tbase_main").text(), QStringLiteral("TEMPLATE:base_main"));
}

TEST_F(Definitions, RenameOfAFontFromItsRowBelowAUse)
{
    const std::string original = Text();
    Click("Pfonttype|Eu|Lscreen");
    Keys(QKeySequence(Qt::Key_F12), window->tvwObjects);
    ASSERT_EQ(SelectedNode().text(), QStringLiteral("FONTTYPE:own_font"));
    dialogs->inputs = { QStringLiteral("accent_font") };
    Keys(QKeySequence(Qt::Key_F2), window->tvwObjects);
    EXPECT_EQ(window->Doc().UndoStack().undoText(),
        QStringLiteral("Rename FONTTYPE:own_font to accent_font: 1 use"));
    EXPECT_EQ(Raw("screen", "u", "fonttype"), "accent_font");
    EXPECT_TRUE(window->Document().Fonts().ItemExist("accent_font"));
    Keys(QKeySequence::Undo);
    EXPECT_EQ(Text(), original);

    // A reference file's font is not the file's to rename.
    Click("Pfonttype|Et|Lscreen");
    Keys(QKeySequence(Qt::Key_F12), window->tvwObjects);
    dialogs->inputs = { QStringLiteral("other_font") };
    Keys(QKeySequence(Qt::Key_F2), window->tvwObjects);
    ASSERT_FALSE(dialogs->messages.isEmpty());
    EXPECT_TRUE(dialogs->messages.back().contains(QStringLiteral("templates_800_480.ui")));
    EXPECT_EQ(Text(), original);
}

TEST_F(Definitions, TheProblemsListNotesUnusedDefinitionsAndUnknownLayers)
{
    const ProblemsPanel& problems = window->Views().Problems();
    std::vector<std::string> notes;
    for (const Problem& p : problems.Notes())
        notes.push_back(ProblemKindName(p.kind).data() + (" " + p.element));
    EXPECT_EQ(notes, std::vector<std::string>({ "unused-definition TEMPLATE:lonely" }));
    bool unknownLayer = false;
    for (const Problem& p : problems.Problems())
        if (p.kind == Problem::Kind::UnknownLayer)
            unknownLayer = p.reference == "nowhere" && p.nodeKey == "Unowhere|Sst";
    EXPECT_TRUE(unknownLayer);
    // Shown with a text of its own; the notes are not counted as problems.
    const QList<QTreeWidgetItem*> rows
        = window->lstProblems->findItems(QStringLiteral("Unused definition"), Qt::MatchExactly, 0);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_FALSE(
        window->lstProblems->findItems(QStringLiteral("Unknown layer"), Qt::MatchExactly, 0)
            .isEmpty());
    ASSERT_EQ(problems.Problems().size(), 1u);
    EXPECT_EQ(window->stbProblems->text(), QStringLiteral("1 problem"));

    // Used once, it is noted no more.
    const TreeNode use = Reveal("Ptemplate|Ea|Lscreen");
    dialogs->inputs.push_back(QStringLiteral("lonely"));
    QTest::mouseClick(window->tvwObjects->viewport(), Qt::LeftButton, {}, use.Rect().center());
    QTest::mouseDClick(window->tvwObjects->viewport(), Qt::LeftButton, {}, use.Rect().center());
    QApplication::processEvents();
    EXPECT_EQ(Raw("screen", "a", "template"), "lonely");
    EXPECT_TRUE(problems.Notes().empty());
}

} // namespace
