// The editor session on a small skin: tree keys, node clicks, the property panel, the structure
// commands, selection in the preview and the moving tool.
#include "EditingFixture.h"

#include "PointerDriver.h"
#include <QHelpEvent>
#include <QLabel>

#include "document/NodeKeys.h"
#include "document/TemplateWriter.h"
#include "editing/properties/StoredText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {

class Editing : public EditingFixture { };

// The key's parts are joined by "|" and run from the inside out, so "Px|Ea|Lmain" is property x of
// element a in layer main. The result tells whether the key was processed, not whether something
// was found: "Lnone" gives true with all three pointers null.
TEST_F(Editing, ResolveNodeKeyConsequences)
{
    struct Row {
        const char* key;
        bool ok;
        const char* layer;
        const char* element;
        const char* property;
    };
    const Row rows[] = {
        { "Px|Ea|Lmain", true, "main", "a", "x" },
        { "Pcolor|Ttbase[0]", true, "", "tbase[0]", "color" },
        { "Pz|Lmain", true, "main", "", "" }, // a layer's property is never resolved
        { "Umain|Sst", true, "main", "", "" }, // the used layer
        { "Lnone", true, "", "", "" }, // processed, no such layer
        { "Ea|Lnone", true, "", "", "" }, // "E" without a layer is not processed
        { "", false, "", "", "" },
        { "Xa", false, "", "", "" },
    };
    for (const Row& r : rows) {
        // Fresh null pointers for each row, so that what one key found cannot pass for the result
        // of the next.
        ElementPtr layer;
        ElementPtr element;
        PropertyPtr property;
        EXPECT_EQ(ResolveNodeKey(doc, r.key, layer, element, property), r.ok) << r.key;
        // A null pointer is compared as "", which is why an empty column in the table means that
        // nothing may be found there.
        EXPECT_EQ(layer ? layer->IDKey : "", r.layer) << r.key;
        EXPECT_EQ(element ? element->IDKey : "", r.element) << r.key;
        EXPECT_EQ(property ? property->IDKey() : "", r.property) << r.key;
    }
}

TEST_F(Editing, AStateThatUsesALayerTwiceResolvesBothUsesToIt)
{
    // The two uses need different node keys, hence the "[0]" in the key below. That suffix belongs
    // to the use and must be gone when the layer is looked up: the current layer's key is plain
    // "status".
    Load("<layer status>\n<state s>\n<uselayer status/>\n<uselayer status/>\n");
    ASSERT_NE(Node("Ustatus[0]|Ss"), nullptr);
    Click("Ustatus[0]|Ss");
    ASSERT_NE(CurrentLayer(), nullptr);
    EXPECT_EQ(CurrentLayer()->IDKey, "status");
}

TEST_F(Editing, NodeClicksSelectAndDraw)
{
    Click("Ea|Lmain");
    EXPECT_EQ(CurrentLayer(), doc.Layers().Item("main"));
    EXPECT_EQ(CurrentElement(), Element("main", "a"));
    EXPECT_FALSE(widgets->mshObject->isHidden());
    EXPECT_EQ(widgets->mshObject->FrameRect().toRect(), QRect(10, 10, 40, 30));
    // The grid's rows are counted from 1, so a number above 0 means that the row is there.
    EXPECT_GT(Row("bmp"), 0);
    // A deep copy: the next click draws on the same surface, and the picture kept for the
    // comparison must not change with it.
    const QImage element = widgets->pctTemplate->Surface().Image().copy();

    // A property click draws like its owner.
    Click("Pbmp|Ea|Lmain");
    EXPECT_EQ(CurrentElement(), Element("main", "a"));
    EXPECT_EQ(widgets->pctTemplate->Surface().Image(), element);

    Click("Lmain");
    EXPECT_EQ(CurrentElement(), nullptr);
    EXPECT_TRUE(widgets->mshObject->isHidden());
    EXPECT_EQ(widgets->pgrProperty->Items()->Count(), 0);
    // The missing picture was reported.
    EXPECT_TRUE(widgets->txtInfo->toPlainText().contains(Q("Unable to locate missing.bmp")));

    // A keyless node blanks the preview and empties the information box.
    Click("Lmain");
    Expand(Node("Ptemplate|Et|Lmain"));
    ClickNode(Node("Ptemplate|Et|Lmain")->child(0));
    EXPECT_EQ(CurrentLayer(), nullptr);
    EXPECT_TRUE(widgets->txtInfo->toPlainText().isEmpty());
    const QImage& blank = widgets->pctTemplate->Surface().Image();
    // The first pixel lies inside the 40 x 30 box that a had at (10, 10), the second far outside
    // it. Equal colours mean that the box is no longer drawn.
    EXPECT_EQ(blank.pixel(20, 20), blank.pixel(300, 300));
}

// Elements and templates share one menu. States and the layers they use have none, but a right
// click must still select their nodes.
TEST_F(Editing, RightClickMenusByKey)
{
    struct Row {
        const char* key;
        const char* menu;
    };
    const Row rows[] = {
        { "Lmain", "Layer" },
        { "Ea|Lmain", "Element" },
        { "Ttbase[0]", "Element" },
        { "Px|Ea|Lmain", "Property" },
        { "Sst", "" },
        { "Umain|Sst", "" },
    };
    for (const Row& r : rows) {
        // Cleared for each row, so that the joined text below names the menus of this click alone.
        // Two menus would show as two names with a comma, none as the empty text.
        dialogs.menusShown.clear();
        const TreeNode node = Node(r.key);
        ASSERT_NE(node, nullptr) << r.key;
        // The click below goes to a position in the viewport, so the node has to be brought into
        // view before its rectangle is taken.
        node.Reveal();
        QTest::mouseClick(
            widgets->tvwObjects->viewport(), Qt::RightButton, {}, node.Rect().center());
        EXPECT_EQ(SelectedNode(), node) << r.key;
        EXPECT_EQ(dialogs.menusShown.join(QLatin1Char(',')), Q(r.menu)) << r.key;
    }
}

TEST_F(Editing, DoubleClickEditKeepsTheQuotes)
{
    // Answers are queued before the action that asks for them, because the prompt is answered
    // while the double click is still being handled.
    dialogs.inputs.push_back(Q("New words"));
    DoubleClick("Ptext|Eq|Lmain");
    EXPECT_EQ(Raw("main", "q", "text"), "'New words'");
    // The bracketed part is the text that the prompt starts with: the stored value without its
    // quotes. The quotes are put back when the answer is stored, as the raw value above shows.
    EXPECT_EQ(dialogs.prompts.value(0), Q("Edit Value: Enter new Value [Quoted text]"));
    EXPECT_EQ(Node("Ptext|Eq|Lmain")->text(0), Q("text='New words'"));
    EXPECT_TRUE(document.Modified());

    // A flag is not edited this way; an empty answer changes nothing.
    DoubleClick("Phide|Eflag|Lmain");
    dialogs.inputs.push_back(Q(""));
    DoubleClick("Ptext|Eq|Lmain");
    // One prompt for "New words" and one for the empty answer. A third would mean that the flag
    // had asked too.
    EXPECT_EQ(dialogs.prompts.size(), 2);
    EXPECT_EQ(Raw("main", "q", "text"), "'New words'");
}

TEST_F(Editing, GridEditsKeepQuotesAndQuoteWhatNeedsIt)
{
    // The stored text and its value differ: Raw gives the characters as the file holds them,
    // quotes included, while StringValue gives the value without them. The edits below check the
    // first, the documents read back check the second.
    Click("Et|Lmain");
    TypeValue("text", "Main menu"); // over the unquoted Title
    EXPECT_EQ(Raw("main", "t", "text"), "'Main menu'");
    {
        // A separate document, filled from the written text, shows that the quotes added for the
        // blank in "Main menu" are read as quotes and do not become part of the value.
        clsOvrinInterface saved;
        ReadTemplateText(saved, WriteTemplateText(doc), false);
        EXPECT_EQ(saved.Layers()
                      .Item("main")
                      ->SubElements()
                      .Item("t")
                      ->Properties.PropertyExist("text")
                      ->StringValue(),
            "Main menu");
    }
    Click("Et|Lmain");
    TypeValue("text", "Plain");
    EXPECT_EQ(Raw("main", "t", "text"), "'Plain'"); // a quoted value keeps its quotes

    Click("Eq|Lmain");
    TypeValue("text", "it's");
    // The value had single quotes, but the typed apostrophe would end it early, so the quotes
    // change to double ones.
    EXPECT_EQ(Raw("main", "q", "text"), "\"it's\"");
    Click("Eq|Lmain");
    TypeValue("text", "both ' and \"");
    // Neither kind of quote can enclose a text that contains both, so the edit is dropped as a
    // whole and the value of the edit before it stays.
    EXPECT_EQ(Raw("main", "q", "text"), "\"it's\""); // refused, with a message
    EXPECT_TRUE(dialogs.messages.last().contains(Q("both kinds of quotes")));

    Click("Ea|Lmain");
    TypeValue("bmp", "other.bmp");
    EXPECT_EQ(Raw("main", "a", "bmp"), "other.bmp"); // can stay unquoted

    // What was saved reads back as it was typed.
    clsOvrinInterface again;
    // Read only after the last edit, so it also shows that the refused text left no trace: q still
    // reads as "it's".
    ReadTemplateText(again, WriteTemplateText(doc), false);
    EXPECT_EQ(again.Layers()
                  .Item("main")
                  ->SubElements()
                  .Item("t")
                  ->Properties.PropertyExist("text")
                  ->StringValue(),
        "Plain");
    EXPECT_EQ(again.Layers()
                  .Item("main")
                  ->SubElements()
                  .Item("q")
                  ->Properties.PropertyExist("text")
                  ->StringValue(),
        "it's");
}

// The tests rely on fixed columns: 1 holds the value, 2 the property's name, 3 its node key and 4
// the button that opens a chooser. The key in column 3 leads from a row back to the property in
// the tree.
TEST_F(Editing, RowSettingsOfThePropertyGrid)
{
    Click("Eflag|Lmain");
    // The plain pointer does not keep the row alive. It is good only as long as the grid holds
    // this row, so it must not be used after the grid has been filled anew.
    PowGridItem* flag = widgets->pgrProperty->Items()->Item(Row("hide")).get();
    EXPECT_TRUE(flag->LockEdit());
    EXPECT_EQ(flag->CellText(1), Q(""));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("x"))->DataType(1), pgWholeNumber);
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("bmp"))->CellText(4), Q("..."));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("x"))->CellText(3), Q("Px|Eflag|Lmain"));

    // A locked row opens no editor.
    ClickCell(Row("hide"), 1);
    EXPECT_TRUE(widgets->pgrProperty->txtInput()->isHidden());

    // A whole-number cell refuses letters.
    ClickCell(Row("x"), 1);
    QLineEdit* input = widgets->pgrProperty->txtInput();
    ASSERT_FALSE(input->isHidden());
    QTest::keyClicks(input, Q("4a2")); // over the selected old value
    // The 4 replaces the selected old value, the a is dropped and the 2 is appended. Refusing a
    // letter must not end the edit or clear what was typed before it.
    EXPECT_EQ(input->text(), Q("42"));
    QTest::keyClick(input, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Raw("main", "flag", "x"), "42");
}

TEST_F(Editing, TemplateListOffersExternalTemplatesAndStoresTheName)
{
    Click("Et|Lmain");
    const int row = Row("template");
    PowGridItem* item = widgets->pgrProperty->Items()->Item(row).get();
    EXPECT_EQ(item->DataType(1), pgRowList);
    const clsComboList& list = item->ComboList(1);
    ASSERT_EQ(list.Count(), 4); // tref, tbase (reference file) and tbase, tother (this file)
    ChooseInList("template", Q("tref"));
    // Stored without quotes and without the "TEMPLATE:" that the tree puts before the name of the
    // definition it finds.
    EXPECT_EQ(Raw("main", "t", "template"), "tref");
    const TreeNode node = Node("Ptemplate|Et|Lmain");
    Expand(node);
    // Stops the test here if the new name led to no definition, since child(0) is used on the next
    // line.
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->child(0)->text(0), Q("TEMPLATE:tref"));

    // Two definitions named alike: the name is stored, not the suffixed key.
    Click("Et|Lmain");
    ChooseInList("template", Q("tbase"), 1);
    EXPECT_EQ(Raw("main", "t", "template"), "tbase");
}

TEST_F(Editing, ColourChooserPresetsAndStoresUpperCase)
{
    Click("Eq|Lmain");
    const int row = Row("color");
    // The colour that the chooser will return. Each opening takes one from this queue, and with
    // the queue empty the chooser counts as cancelled, which the last part of the test uses.
    dialogs.colors.push_back(QColor(255, 128, 0));
    ClickCell(row, 4);
    ASSERT_EQ(dialogs.colorPresets.size(), 1);
    // The preset equals the colour returned, so the stored value already meant this colour, and
    // the check below is about the way it is written.
    EXPECT_EQ(dialogs.colorPresets.first(), QColor(255, 128, 0));
    EXPECT_EQ(Raw("main", "q", "color"), "#FF8000");

    Click("Eq|Lmain");
    dialogs.colors.push_back(QColor(10, 171, 205));
    ClickCell(Row("color"), 4);
    // Each part takes two upper-case hexadecimal digits: 10 is 0A, 171 is AB and 205 is CD.
    // Without the leading zero the value would be a digit short.
    EXPECT_EQ(Raw("main", "q", "color"), "#0AABCD");
    // Cancelled: nothing changes.
    Click("Eq|Lmain");
    ClickCell(Row("color"), 4);
    EXPECT_EQ(Raw("main", "q", "color"), "#0AABCD");
}

TEST_F(Editing, ImageChooserOpensOnTheValueAndStoresTheBareName)
{
    Click("Epic|Lmain");
    // An empty optional stands for a cancelled chooser. It is still recorded in pictureChoices, so
    // the value it opened on can be checked although nothing is stored.
    dialogs.pictures.push_back(std::nullopt);
    ClickCell(Row("bmp"), 4);
    ASSERT_EQ(dialogs.pictureChoices.size(), 1);
    EXPECT_EQ(dialogs.pictureChoices.first().reference, Q("missing.bmp"));
    EXPECT_EQ(Raw("main", "pic", "bmp"), "missing.bmp");

    Click("Ea|Lmain");
    dialogs.pictures.push_back(Q("new_picture.bmp"));
    ClickCell(Row("bmp"), 4);
    ASSERT_EQ(dialogs.pictureChoices.size(), 2);
    EXPECT_EQ(dialogs.pictureChoices.at(1).reference, Q("box.bmp"));
    // The chooser is also given the path of the open template file, besides the value it starts
    // from.
    EXPECT_EQ(dialogs.pictureChoices.at(1).values.CurrentTemplateFile, file);
    EXPECT_EQ(Raw("main", "a", "bmp"), "new_picture.bmp");
    // Only the accepted choice makes an undo step. The cancelled one must not leave an empty step
    // that the user would have to undo first.
    EXPECT_EQ(document.UndoStack().count(), 1);
}

TEST_F(Editing, APictureValueShowsItsPictureAsATip)
{
    Click("Ea|Lmain");
    PowGrid* grid = widgets->pgrProperty;
    // A help event carries the position twice, in the grid's own coordinates and on the screen.
    // The grid finds the cell from the event, so both are made from the same point.
    const QPoint at = grid->CellRect(Row("bmp"), 1).center();
    // The event the pointer resting on the cell makes.
    QHelpEvent help(QEvent::ToolTip, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &help);
    QLabel* shown = nullptr;
    // The tip is a window of its own and no child of the grid, so it is looked for among the
    // top-level widgets by its object name, and only a visible one counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == Q("lblPictureTip") && w->isVisible())
            shown = qobject_cast<QLabel*>(w);
    ASSERT_NE(shown, nullptr);
    // The 40 x 30 box, drawn as the preview decodes it, over the size it reads.
    const QImage picture = shown->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    // Ten pixels from the top is well inside the 30 pixels of the picture and above the line with
    // its size, so the colour read there is the picture's own.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 10), QColor(20, 120, 200));
    // A value that is not a picture shows no picture.
    const QPoint other = grid->CellRect(Row("x"), 1).center();
    QHelpEvent plain(QEvent::ToolTip, other, grid->mapToGlobal(other));
    QApplication::sendEvent(grid, &plain);
    // The pointer found above is used again after the second event, so this check needs the tip to
    // be hidden rather than deleted.
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(Editing, AddElementLayerAndProperty)
{
    // The same name twice: the second element is accepted and told apart by the suffix "[0]" in
    // its key, which its node key takes over.
    dialogs.inputs = { Q("title"), Q("title") };
    RightClick("Lmain", "TEXT");
    RightClick("Lmain", "TEXT");
    ElementPtr first = Element("main", "title");
    ElementPtr second = Element("main", "title[0]");
    EXPECT_EQ(first->ElementType(), "TEXT");
    EXPECT_NE(Node("Etitle|Lmain"), nullptr);
    EXPECT_NE(Node("Etitle[0]|Lmain"), nullptr);
    EXPECT_EQ(second->NodeKey, "Etitle[0]|Lmain");

    // Names that the file cannot carry are refused (each offered again, then cancelled).
    const char* const refused[] = { "my title", "a|b", "x=1" };
    // Each name needs two answers, because a refused name is asked for again: first the name
    // itself, then the cancel that ends the command. That makes one message per name, three in
    // all.
    for (const char* name : refused) {
        dialogs.inputs = { Q(name), std::nullopt };
        RightClick("Lmain", "TEXT");
    }
    // Seven elements were there before (a, b, c, q, t, flag and pic), and the two titles make
    // nine. None of the refused names has added one.
    EXPECT_EQ(doc.Layers().Item("main")->SubElements().Count(), 9);
    EXPECT_EQ(dialogs.messages.size(), 3);

    dialogs.inputs = { Q("X"), Q("hide"), Q("onclick") };
    // The start value depends on the property: x gets 0, hide gets the marker "<NOV>" of a flag
    // without a value, and onclick gets an empty pair of quotes. The typed "X" is stored in lower
    // case.
    for (int i = 0; i < 3; ++i)
        RightClick("Etitle|Lmain", "Add Property");
    EXPECT_EQ(Raw("main", "title", "x"), "0");
    EXPECT_EQ(Raw("main", "title", "hide"), "<NOV>");
    EXPECT_EQ(Raw("main", "title", "onclick"), "\"\"");
    EXPECT_NE(Node("Px|Etitle|Lmain"), nullptr);
    EXPECT_TRUE(widgets->pgrProperty->Items()->Item(Row("hide"))->LockEdit());

    dialogs.inputs.push_back(Q("extra"));
    RightClick("Lmain", "Add New Layer");
    EXPECT_NE(doc.Layers().ItemExist("extra"), nullptr);
    EXPECT_NE(Node("Lextra"), nullptr);
    EXPECT_TRUE(document.Modified());
}

TEST_F(Editing, AddPropertyOffersTheNamesKnownForTheElementsType)
{
    // The document is filled twice inside one reset: first with its own text, then with a second
    // one that is read as a reference file, as the true at the end says. The names of both must be
    // offered.
    document.Reset([](clsOvrinInterface& d) {
        ReadTemplateText(d,
            "<layer L>\n\t<text a x=1 text=A>\n\t<text b Shadow=2>\n\t<sprite s spin=1>\n"
            "\t<list l x=0>\n</layer>\n",
            false);
        ReadTemplateText(d, "<layer ext>\n\t<text e glow=1>\n</layer>\n", true);
    });
    Settle();
    // Opens the command on a node, cancels it so that the element stays as it is, and returns the
    // names that were offered. If none were recorded it returns an empty list, and the checks fail
    // without a crash.
    const auto offered = [&](const std::string& key) {
        dialogs.inputs.push_back(std::nullopt);
        RightClick(key, "Add Property");
        return dialogs.suggestions.isEmpty() ? QStringList() : dialogs.suggestions.takeLast();
    };

    // "Shadow" on element b must come back as "shadow", and "glow" is found only in the reference
    // file. Element a's own x and text are left out, as is spin, which only the sprite carries.
    const QStringList text = offered("Ea|LL");
    // The renderer's names, the file's and a reference file's names for texts, lower case.
    for (const char* name : { "fontsize", "color", "valign", "shadow", "glow" })
        EXPECT_TRUE(text.contains(Q(name))) << name;
    // Not what it has already, nor what only other types carry.
    for (const char* name : { "x", "text", "spin", "cellw" })
        EXPECT_FALSE(text.contains(Q(name))) << name;
    QStringList sorted = text;
    sorted.sort();
    EXPECT_EQ(text, sorted);

    // Neither of the first two names occurs in the texts read above, so they come from the names
    // known for lists. "shadow" is used only by a text here and must not spill over to another
    // type.
    const QStringList list = offered("El|LL");
    EXPECT_TRUE(list.contains(Q("cellw")));
    EXPECT_TRUE(list.contains(Q("element_template")));
    EXPECT_FALSE(list.contains(Q("shadow")));
}

TEST_F(Editing, ARefusedNameIsOfferedAgainForCorrection)
{
    dialogs.inputs = { Q("my title"), Q("my_title") };
    RightClick("Lmain", "TEXT");
    // Two prompts for one command. The brackets show what each starts with: nothing at first, then
    // the refused name, so that the user corrects it instead of typing it again.
    ASSERT_EQ(dialogs.prompts.size(), 2);
    EXPECT_EQ(dialogs.prompts.at(0), Q("Add Element: Type New Object Name []"));
    EXPECT_EQ(dialogs.prompts.at(1), Q("Add Element: Type New Object Name [my title]"));
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_NE(doc.Layers().Item("main")->SubElements().ItemExist("my_title"), nullptr);
}

TEST_F(Editing, ScriptLinesThatWouldReadAsTagsAreRefused)
{
    // In the file a script's lines stand as they are between its tags, so a line whose first
    // significant character is "<" would be read as a tag the next time the file is loaded.
    Load("<layer L>\n<script s>\na = 1;\n</script>\n</layer>\n");
    const struct {
        const char* how;
        const char* text;
        bool refused;
    } rows[] = {
        { "grid", "<text x>", true },
        { "grid", " .<b", true }, // blanks and "." are not significant
        { "tree", "<layer y>", true },
        { "grid", "b = a < 2;", false },
    };
    // In " .<b" the blank and the dot are skipped and "<" comes first, so it is refused. In "b = a
    // < 2;" other characters come before the "<", so it is stored as typed.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Taken anew for each row, because a row that is accepted changes the line that the next
        // one would start from.
        const std::string before = Raw("L", "s", "ScriptLine");
        dialogs.messages.clear();
        Click("Es|LL");
        // The grid and the tree are two ways to the same value, and both have to refuse such a
        // line with one message.
        if (std::string(row.how) == "grid") {
            TypeValue("ScriptLine", row.text);
        } else {
            dialogs.inputs.push_back(Q(row.text));
            DoubleClick("PScriptLine|Es|LL");
        }
        if (row.refused) {
            EXPECT_EQ(Raw("L", "s", "ScriptLine"), before);
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages.first().contains(Q("cannot start with")));
        } else {
            EXPECT_EQ(Raw("L", "s", "ScriptLine"), row.text);
            EXPECT_TRUE(dialogs.messages.isEmpty());
        }
    }
}

TEST_F(Editing, RemoveCommands)
{
    // "Remove Object" on a template does nothing.
    RightClick("Ttbase[0]", "Remove Object");
    // The menu of an element serves templates too, so the command can be chosen here. It must
    // leave the definition in place and the document unmodified.
    EXPECT_NE(doc.Templates().ItemExist("tbase[0]"), nullptr);
    EXPECT_FALSE(document.Modified());

    // A property of a layer is removed too.
    RightClick("Pz|Lmain", "Remove Property");
    EXPECT_EQ(doc.Layers().Item("main")->Properties.ItemExist("z"), nullptr);
    EXPECT_EQ(Node("Pz|Lmain"), nullptr);

    RightClick("Px|Eb|Lmain", "Remove Property");
    // "(none)" is what Raw gives for a property that does not exist, as distinct from one with an
    // empty value.
    EXPECT_EQ(Raw("main", "b", "x"), "(none)");
    EXPECT_EQ(Node("Px|Eb|Lmain"), nullptr);
    EXPECT_EQ(CurrentElement(), Element("main", "b"));

    RightClick("Eb|Lmain", "Remove Object");
    EXPECT_EQ(doc.Layers().Item("main")->SubElements().ItemExist("b"), nullptr);
    EXPECT_EQ(Node("Eb|Lmain"), nullptr);
    // The views show the node the tree selects next, not the removed element.
    EXPECT_EQ(CurrentLayer(), doc.Layers().Item("main"));
    // With b gone the tree selects c, the node after it. Tree, current element and grid have to
    // agree on that, or the grid would go on editing an element that is no longer in the layer.
    EXPECT_EQ(CurrentElement(), Element("main", "c"));
    EXPECT_EQ(SelectedNode(), Node("Ec|Lmain"));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(1)->CellText(2), Q("x"));

    // Removing a layer that a state uses is confirmed first. The answer has to be queued before
    // the command is chosen.
    dialogs.answers.push_back(EditorDialogs::Answer::Yes); // the state st uses it
    RightClick("Lmain", "Remove Layer");
    EXPECT_EQ(doc.Layers().ItemExist("main"), nullptr);
    EXPECT_EQ(Node("Lmain"), nullptr);
    EXPECT_EQ(Node("Ea|Lmain"), nullptr);
    EXPECT_EQ(Node("Px|Ea|Lmain"), nullptr);
    // The layer was just removed, so ItemExist gives null here. The check therefore says that some
    // other layer is current now, and not none.
    EXPECT_NE(CurrentLayer(), doc.Layers().ItemExist("main"));
    EXPECT_TRUE(document.Modified());
}

TEST_F(Editing, PreviewHitTest)
{
    Click("Lmain");
    // a (z 2) over b and c (z 1).
    MouseDownInPreview(30, 30);
    // At (30, 30) all three boxes overlap: a starts at (10, 10), b at (20, 20) and c at (25, 25),
    // each 40 x 30. The highest z wins, not the place in the file.
    EXPECT_EQ(CurrentElement(), Element("main", "a"));
    EXPECT_EQ(SelectedNode(), Node("Ea|Lmain"));
    // b and c with equal z: the later one.
    MouseDownInPreview(55, 45);
    // The point (55, 45) is past a's right edge at 50 but still inside b, which ends at 60 and 50,
    // and inside c, which ends at 65 and 55.
    EXPECT_EQ(CurrentElement(), Element("main", "c"));
    // On a's left edge: a misses, nothing else is there, so the layer is selected.
    MouseDownInPreview(10, 20);
    EXPECT_EQ(CurrentElement(), nullptr);
    EXPECT_EQ(CurrentLayer(), doc.Layers().Item("main"));
    EXPECT_EQ(SelectedNode(), Node("Lmain"));
    EXPECT_TRUE(widgets->mshObject->isHidden());
}

TEST_F(Editing, PointerPositionInTheStatusBar)
{
    QString text;
    // The lambda keeps the last text in the local variable, so the connection has to be made
    // before the pointer moves.
    QObject::connect(
        &views->Tool(), &SelectionTool::PointerPositionText, [&](const QString& t) { text = t; });
    QTest::mouseMove(widgets->pctTemplate, QPoint(12, 345));
    EXPECT_EQ(text, Q("X:12 Y:345"));
}

// Adds a pointer driver to the session, for gestures that need press, move and release as separate
// steps. The frame must be showing before a drag starts, since the starting point is taken from
// it.
class Dragging : public EditingFixture {
protected:
    void SetUp() override
    {
        // The base class has to go first: the driver is built on the window, which is ready only
        // after that.
        EditingFixture::SetUp();
        pointer = std::make_unique<PointerDriver>(window.get());
    }
    // The middle of the framed element: it is dragged by its body.
    QPoint Centre() const
    {
        // The frame is measured in the preview, while the driver works with points of the window,
        // so the centre is converted. It is computed at each call, so take it before the drag that
        // moves the frame.
        return pointer->At(
            widgets->pctTemplate, widgets->mshObject->FrameRect().center().toPoint());
    }
    std::unique_ptr<PointerDriver> pointer;
};

TEST_F(Dragging, DraggingAnElementWithoutXAddsItsPosition)
{
    Click("Enoxy|Lother");
    ASSERT_FALSE(widgets->mshObject->isHidden());
    ASSERT_EQ(Raw("other", "noxy", "x"), "(none)");
    // The points are offsets from the start of the drag, not from each other. From (0, 0) the
    // element ends at (17, 9), the last offset, and not at (20, 11), the sum of both.
    pointer->Drag(Centre(), { { 3, 2 }, { 17, 9 } });
    EXPECT_EQ(Raw("other", "noxy", "x"), "17");
    EXPECT_EQ(Raw("other", "noxy", "y"), "9");
    EXPECT_NE(Node("Px|Enoxy|Lother"), nullptr);
    EXPECT_EQ(Node("Px|Enoxy|Lother")->text(0), Q("x=17"));
    EXPECT_EQ(widgets->mshObject->FrameRect().toRect(), QRect(17, 9, 40, 30));
    EXPECT_TRUE(document.Modified());
    // Moving writes the position only. The size still comes from the picture and must not be fixed
    // in the document by a drag.
    EXPECT_EQ(Raw("other", "noxy", "w"), "(none)");
}

TEST_F(Dragging, TheFrameLeavesTheElementUncoveredAndAClickOnItSelectsWhatLiesAbove)
{
    // c lies below a where they overlap: its frame's handles stand outside it, and a click on its
    // body where a is drawn selects a, as a click on the preview does.
    Click("Ec|Lmain");
    const QRect frame = widgets->mshObject->FrameRect().toRect();
    EXPECT_EQ(frame, QRect(25, 25, 40, 30));
    for (int i = 0; i < MovableShape::HandleCount; ++i) {
        QWidget* handle = widgets->mshObject->shpMove(i);
        if (!handle->isVisible())
            continue;
        // A handle's position is relative to the moving tool, so it is mapped into the preview
        // first. Only then can it be compared with the frame.
        EXPECT_FALSE(frame.intersects(
            QRect(widgets->mshObject->mapTo(widgets->pctTemplate, handle->pos()), handle->size())))
            << i;
    }
    // Inside both boxes: a reaches from 10 to 50 across and from 10 to 40 down, and c starts at
    // (25, 25). The press lands on the frame of c, but a has the higher z.
    const QPoint onA = pointer->At(widgets->pctTemplate, QPoint(30, 30));
    pointer->Press(onA);
    pointer->Release();
    Settle();
    EXPECT_EQ(CurrentElement(), Element("main", "a"));
    // The press may not count as the start of a move: a click that only changes the selection
    // leaves nothing to save or undo.
    EXPECT_FALSE(document.Modified());
}

TEST_F(Dragging, ReleaseWithoutMovementChangesNothing)
{
    Click("Ea|Lmain");
    pointer->Press(Centre());
    pointer->Release();
    EXPECT_EQ(Raw("main", "a", "x"), "10");
    EXPECT_FALSE(document.Modified());
}

TEST_F(Dragging, AChangeToTheDocumentDuringADragShowsInItsNextFrame)
{
    // b without its picture, then a dragged away from over b.
    RightClick("Pbmp|Eb|Lmain", "Remove Property");
    Click("Ea|Lmain");
    const QPoint start = Centre();
    pointer->Press(start);
    pointer->MoveTo(start + QPoint(100, 150));
    // A pixel of b's box that neither a nor c covers: the background, while b has no picture.
    const QRgb without = widgets->pctTemplate->Surface().Image().pixel(55, 22);
    // The removal undone while the mouse is still down (Ctrl+Z in mid-drag): b is drawn again.
    document.UndoStack().undo();
    // The extra move makes the drag draw a new frame. If the drag drew from a picture kept since
    // the press, b would still be missing from it.
    pointer->MoveTo(start + QPoint(110, 150));
    EXPECT_NE(widgets->pctTemplate->Surface().Image().pixel(55, 22), without);
    pointer->Release();
}

TEST_F(Dragging, ThePreviewFollowsTheDragBeforeTheRelease)
{
    Click("Ea|Lmain");
    const QPoint start = Centre();
    pointer->Press(start);
    pointer->MoveTo(start + QPoint(100, 150));
    // Drawn at its would-be place, not yet moved in the document.
    const QImage& image = widgets->pctTemplate->Surface().Image();
    // The point (130, 175) is inside the box at its new place, which runs from (110, 160) to (150,
    // 190). The point compared with it, (170, 175), lies to the right of it.
    const QRgb moved = image.pixel(10 + 100 + 20, 10 + 150 + 15);
    EXPECT_NE(moved, image.pixel(10 + 100 + 60, 10 + 150 + 15));
    // The document is written once, at the release. Until then only the preview shows the new
    // place, so the moves in between do not fill the undo history.
    EXPECT_EQ(Raw("main", "a", "x"), "10");
    pointer->Release();
    EXPECT_EQ(Raw("main", "a", "x"), "110");
    EXPECT_EQ(Raw("main", "a", "y"), "160");
}

TEST_F(Dragging, LockHidesTheToolAndReleasingItShowsIt)
{
    Click("Ea|Lmain");
    views->Tool().SetLockMove(true); // what the toolbar's Lock button does
    EXPECT_TRUE(widgets->mshObject->isHidden());
    // Selecting goes on as usual while the tool is locked. Only the frame stays away.
    Click("Eb|Lmain");
    EXPECT_TRUE(widgets->mshObject->isHidden());
    EXPECT_EQ(CurrentElement(), Element("main", "b"));
    views->Tool().SetLockMove(false);
    EXPECT_FALSE(widgets->mshObject->isHidden());
    // The frame comes back around b, which was selected during the lock, and not around a, which
    // had it before.
    EXPECT_EQ(widgets->mshObject->FrameRect().toRect(), QRect(20, 20, 40, 30));
}

TEST(StoredText, ValuesReadBackAsStored)
{
    struct Row {
        const char* old;
        const char* text;
        const char* raw; // "" when refused
    };
    // Old quotes are kept even where the new text could do without them, and an unquoted value
    // gets quotes only when its text needs them: for a blank, a colon, a percent sign or nothing
    // at all. A minus, a backslash, a dot and "#" can stay bare. If the text contains the quote in
    // use, the other kind is taken.
    const Row rows[] = {
        { "Title", "Main menu", "'Main menu'" },
        { "Title", "Other", "Other" },
        { "'Title'", "Other", "'Other'" },
        { "\"Title\"", "it's", "\"it's\"" },
        { "'Title'", "it's", "\"it's\"" },
        { "\"a\"", "say \"hi\"", "'say \"hi\"'" },
        { "x", "a'b\"c", "" },
        { "5", "-12", "-12" },
        { "5", "", "''" },
        { "a", "path\\file.bmp#3", "path\\file.bmp#3" },
        { "a", "c:\\file.bmp", "'c:\\file.bmp'" },
        { "a", "50%", "'50%'" },
    };
    // An empty text is stored as a pair of quotes, never as nothing, so "" in the last column can
    // only mean a refusal.
    for (const Row& r : rows) {
        std::string refusal;
        const std::optional<std::string> raw = StoredValue(r.old, r.text, refusal);
        EXPECT_EQ(raw.value_or(""), r.raw) << r.old << " <- " << r.text;
        // A value and a reason exclude each other: the caller gets either the text to store or the
        // words to show the user.
        EXPECT_EQ(raw.has_value(), refusal.empty()) << r.text;
    }
    std::string refusal;
    // Names are stricter than values, because there are no quotes to help them. A blank, a "|" or
    // an empty name is refused outright.
    EXPECT_TRUE(IsStorableName("title_2", refusal));
    EXPECT_FALSE(IsStorableName("my title", refusal));
    EXPECT_FALSE(IsStorableName("a|b", refusal));
    EXPECT_FALSE(IsStorableName("", refusal));
}

} // namespace
