// The object tree's search field, typed into as the user does: what the tree then shows, Esc,
// Return and Down, and the nodes the editor adds or changes meanwhile.
#include "TreeFixture.h"

#include "editing/commands/RemoveElementCommand.h"
#include "editing/commands/RemovePropertyCommand.h"
#include "editing/commands/SetPropertyValueCommand.h"

#include <QAction>

namespace {

class TreeSearchTest : public TreeFixture {
protected:
    // Clicks into the field when it has not the focus, then types at the end of its text.
    void Type(const char* text)
    {
        FocusField();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, Q(text));
        Settle();
    }

    // Replaces the field's text as the user does: everything selected, then typed over.
    void Retype(const char* text)
    {
        FocusField();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (*text)
            QTest::keyClicks(field, Q(text));
        else
            QTest::keyClick(field, Qt::Key_Delete);
        Settle();
    }

    void FocusField()
    {
        if (QApplication::focusWidget() == field)
            return;
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
    }

    void Press(Qt::Key key)
    {
        QTest::keyClick(field, key);
        Settle();
    }

    // The open nodes of the whole tree in tree order, each by its key and label.
    std::vector<std::string> Open() const
    {
        std::vector<std::string> open;
        const QAbstractItemModel* model = view->model();
        std::vector<QModelIndex> pending;
        for (int row = model->rowCount() - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0));
        while (!pending.empty()) {
            const QModelIndex index = pending.back();
            pending.pop_back();
            if (view->isExpanded(index))
                open.push_back(view->KeyOf(index) + " " + Label(index));
            for (int row = model->rowCount(index) - 1; row >= 0; --row)
                pending.push_back(model->index(row, 0, index));
        }
        return open;
    }

    // The template's use below TEXT:t, in the model (the filter may hide it).
    QModelIndex Use() const { return view->Model().IndexOf("Ptemplate|Et|Lmain"); }
    bool UseNotMade() const
    {
        return view->Model().canFetchMore(Use()) && view->Model().rowCount(Use()) == 0;
    }
};

TEST_F(TreeSearchTest, ShowsTheMatchesWithTheirAncestorsOpenedWhateverTheLetterCase)
{
    struct Row {
        const char* typed;
        std::string seen;
    };
    const Row rows[] = {
        { "BOX.BMP",
            Lines({ "LAYER:main", "  SPRITE:a", "    bmp=box.bmp", "  SPRITE:b", "    bmp=box.bmp",
                "  SPRITE:c", "    bmp=box.bmp", "  BUTTON:flag", "    bmp=box.bmp", "LAYER:other",
                "  SPRITE:noxy", "    bmp=box.bmp" }) },
        { "quoted T", Lines({ "LAYER:main", "  TEXT:q", "    text='Quoted text'" }) },
        { "ff8000",
            Lines({ "TEMPLATE:tbase", "  color=#FF8000", "LAYER:main", "  TEXT:q",
                "    color=#FF8000" }) },
        // A node that matches shows without its children when none of them matches.
        { "Sprite:",
            Lines({ "LAYER:main", "  SPRITE:a", "  SPRITE:b", "  SPRITE:c", "  SPRITE:pic",
                "LAYER:other", "  SPRITE:noxy" }) },
        { "layer",
            Lines({ "LAYER:main", "LAYER:other", "STATE:st", "  USELAYER:main",
                "  USELAYER:other" }) },
        { "y=10",
            Lines({ "LAYER:main", "  SPRITE:a", "    y=10", "  TEXT:t", "    y=100", "  SPRITE:pic",
                "    y=10" }) },
        { "no such node", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Retype(row.typed);
        EXPECT_EQ(Seen(), row.seen);
    }
}

TEST_F(TreeSearchTest, NarrowingAndWideningShowWhatTheTextTypedAfreshShows)
{
    // Each step is a key; the tree must then show what a second tree of the same document shows
    // when the whole text is put into its field at once. A search of only what the last text
    // showed must not miss, and a wider one must not leave nodes hidden.
    ObjectTreeView second(document);
    QLineEdit secondField;
    TreeSearch secondSearch(second, secondField);

    struct Step {
        Qt::Key key;
        const char* text;
    };
    const Step steps[] = {
        { Qt::Key_X, "x" },
        { Qt::Key_Equal, "x=" },
        { Qt::Key_2, "x=2" },
        { Qt::Key_0, "x=20" },
        { Qt::Key_0, "x=200" },
        { Qt::Key_Backspace, "x=20" },
        { Qt::Key_Backspace, "x=2" },
        { Qt::Key_5, "x=25" },
        { Qt::Key_Backspace, "x=2" },
        { Qt::Key_Backspace, "x=" },
        { Qt::Key_1, "x=1" },
        { Qt::Key_Home, "x=1" },
        { Qt::Key_Delete, "=1" },
        { Qt::Key_Y, "y=1" },
        { Qt::Key_End, "y=1" },
        { Qt::Key_0, "y=10" },
        { Qt::Key_Backspace, "y=1" },
        { Qt::Key_Backspace, "y=" },
        { Qt::Key_Backspace, "y" },
        { Qt::Key_Backspace, "" },
        { Qt::Key_B, "b" },
    };
    FocusField();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        Press(step.key);
        ASSERT_EQ(field->text(), Q(step.text));
        secondField.clear();
        secondField.setText(Q(step.text));
        Settle();
        EXPECT_EQ(Seen(), Seen(second));
        if (field->text() == Q("x=2")) {
            EXPECT_EQ(Seen(),
                Lines({ "LAYER:main", "  SPRITE:b", "    x=20", "  SPRITE:c", "    x=25",
                    "  TEXT:t", "    x=200", "  TEXT:q", "    x=200" }));
        }
        if (field->text() == Q("x=25")) {
            EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:c", "    x=25" }));
        }
    }
}

TEST_F(TreeSearchTest, EscRestoresTheExpansionAndTheCurrentNodeAndKeepsTheKeyFromTheWindow)
{
    QAction windowEsc(&window);
    windowEsc.setShortcut(Qt::Key_Escape);
    window.addAction(&windowEsc);
    int windowEscs = 0;
    QObject::connect(&windowEsc, &QAction::triggered, [&] { ++windowEscs; });

    Expand(Node("Lmain"));
    Expand(Node("Ea|Lmain"));
    Click("Eb|Lmain");
    const std::vector<std::string> openBefore = Open();
    const std::string seenBefore = Seen();
    ASSERT_EQ(openBefore, (std::vector<std::string> { "Lmain LAYER:main", "Ea|Lmain SPRITE:a" }));

    Type("quoted");
    ASSERT_EQ(Seen(), Lines({ "LAYER:main", "  TEXT:q", "    text='Quoted text'" }));
    // While filtering the user picks another node and closes one that was open.
    Click("Ptext|Eq|Lmain");
    ASSERT_EQ(clicked.back(), "Ptext|Eq|Lmain");
    Click("Lmain");
    QTest::keyClick(view, Qt::Key_Left);
    ASSERT_FALSE(view->isExpanded(Node("Lmain")));
    clicked.clear();
    FocusField();
    Press(Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(Open(), openBefore);
    EXPECT_EQ(Seen(), seenBefore);
    EXPECT_EQ(view->CurrentKey(), "Eb|Lmain");
    // The editor shows the node given back, as after a click on it.
    EXPECT_EQ(clicked, std::vector<std::string> { "Eb|Lmain" });
    EXPECT_EQ(windowEscs, 0);

    // With nothing to clear, Esc is the window's.
    Press(Qt::Key_Escape);
    EXPECT_EQ(windowEscs, 1);
    EXPECT_EQ(Seen(), seenBefore);
}

TEST_F(TreeSearchTest, ReturnOrDownGoesToTheFirstMatchInTheTree)
{
    Click("Ea|Lmain"); // hidden by the search below
    Type("x=2");
    clicked.clear();
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->CurrentKey(), "Px|Eb|Lmain");
    // The editor shows it, as after a click.
    EXPECT_EQ(clicked, std::vector<std::string> { "Px|Eb|Lmain" });
    // The tree's own keys walk the matches.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->CurrentKey(), "Px|Ec|Lmain");

    // A current node that is shown stays.
    FocusField();
    Press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->CurrentKey(), "Px|Ec|Lmain");
}

TEST_F(TreeSearchTest, EscSkipsWhatWasRemovedMeanwhile)
{
    Expand(Node("Lmain"));
    Expand(Node("Eb|Lmain"));
    Click("Eb|Lmain");
    Type("box");
    Push(new RemoveElementCommand(document, Doc().Layers().Item("main"), Element("main", "b")));
    ASSERT_FALSE(view->Model().IndexOf("Eb|Lmain").isValid());
    FocusField();
    Press(Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(Open(), std::vector<std::string> { "Lmain LAYER:main" });
    EXPECT_EQ(Seen(),
        Lines({ "TEMPLATE:tbase", "TEMPLATE:tother", "LAYER:main", "  z=0", "  SPRITE:a",
            "  SPRITE:c", "  TEXT:t", "  TEXT:q", "  BUTTON:flag", "  SPRITE:pic", "LAYER:other",
            "STATE:st" }));
}

TEST_F(TreeSearchTest, NodesTheEditorBringsBackFollowTheFilter)
{
    // Removed before the search: a flag, a text that will not match and the only node of a
    // layer that will.
    const ElementPtr main = Doc().Layers().Item("main");
    Push(new RemovePropertyCommand(
        document, Element("main", "flag"), Property("main", "flag", "hide")));
    Push(new RemoveElementCommand(document, main, Element("main", "t")));
    Push(
        new RemoveElementCommand(document, Doc().Layers().Item("other"), Element("other", "noxy")));
    Type("sprite");
    const std::string inMain
        = Lines({ "LAYER:main", "  SPRITE:a", "  SPRITE:b", "  SPRITE:c", "  SPRITE:pic" });
    const std::string inOther = Lines({ "LAYER:other", "  SPRITE:noxy" });
    ASSERT_EQ(Seen(), inMain);

    // One that matches comes back in its place.
    Push(new RemoveElementCommand(document, main, Element("main", "b")));
    ASSERT_FALSE(Node("Eb|Lmain").isValid());
    Undo();
    EXPECT_EQ(Seen(), inMain);

    // The layer that showed nothing shows again, opened on what came back.
    Undo();
    EXPECT_EQ(Seen(), inMain + inOther);

    // One that does not match stays hidden.
    Undo();
    ASSERT_TRUE(view->Model().IndexOf("Et|Lmain").isValid());
    EXPECT_EQ(Seen(), inMain + inOther);

    // A property that matches shows when it comes back, with its element and layer.
    Retype("hide");
    ASSERT_EQ(Seen(), "");
    Undo();
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  BUTTON:flag", "    hide" }));
}

TEST_F(TreeSearchTest, AHiddenNodeWhoseTextComesToMatchShowsAndStaysThroughNarrowing)
{
    Push(new SetPropertyValueCommand(
        document, Element("main", "c"), Property("main", "c", "x"), "77"));
    Type("x=2");
    ASSERT_EQ(Seen(),
        Lines({ "LAYER:main", "  SPRITE:b", "    x=20", "  TEXT:t", "    x=200", "  TEXT:q",
            "    x=200" }));
    Undo();
    ASSERT_EQ(Property("main", "c", "x")->value, "25");
    const std::string withC = Lines({ "LAYER:main", "  SPRITE:b", "    x=20", "  SPRITE:c",
        "    x=25", "  TEXT:t", "    x=200", "  TEXT:q", "    x=200" });
    EXPECT_EQ(Seen(), withC);
    Type("5");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:c", "    x=25" }));
    // And one that stops matching goes.
    Push(new SetPropertyValueCommand(
        document, Element("main", "c"), Property("main", "c", "x"), "26"));
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:c" }));
}

TEST_F(TreeSearchTest, TemplateSubtreesAreNotBuiltBySearchingButFollowItWhenOpened)
{
    ASSERT_TRUE(UseNotMade());
    // The use names the reference file's tbase, whose c=3 only its subtree would show.
    for (const char* text : { "c=3", "tbase", "color", "" }) {
        SCOPED_TRACE(text);
        Retype(text);
        EXPECT_TRUE(UseNotMade());
        EXPECT_FALSE(view->isExpanded(view->Filter().mapFromSource(Use())));
    }
    Retype("c=3");
    EXPECT_EQ(Seen(), "");
    Press(Qt::Key_Escape);
    EXPECT_TRUE(UseNotMade());

    // Opened by the user while searching, the definition follows the filter, and is searched
    // from then on.
    Type("tbase");
    ASSERT_EQ(Seen(), Lines({ "TEMPLATE:tbase", "LAYER:main", "  TEXT:t", "    template=tbase" }));
    Expand(Node("Ptemplate|Et|Lmain"));
    const std::string opened = Lines({ "TEMPLATE:tbase", "LAYER:main", "  TEXT:t",
        "    template=tbase", "      TEMPLATE:tbase" });
    EXPECT_EQ(Seen(), opened);
    Expand(view->model()->index(0, 0, Node("Ptemplate|Et|Lmain")));
    EXPECT_EQ(Seen(), opened);
    Retype("c=3");
    EXPECT_EQ(Seen(),
        Lines({ "LAYER:main", "  TEXT:t", "    template=tbase", "      TEMPLATE:tbase",
            "        c=3" }));
}

TEST_F(TreeSearchTest, PropertiesOfElementsNeverOpenedAreSearchedWithoutMakingNodes)
{
    // Freshly filled: no element has been opened.
    Load("<layer main z=0>\n<sprite s x=5 y=7>\n<sprite t x=6>\n<text u text='Gr\xf6\xdf"
         "e'>\n"
         "</layer>\n");
    const std::size_t nodes = view->Model().NodeCount();
    Type("sprite");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:s", "  SPRITE:t" }));
    // Letters beyond ASCII, in the file's code page, in any case.
    Retype("R\u00d6\u00df");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  TEXT:u", "    text='Gr\u00f6\u00dfe'" }));
    Retype("Y=7");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:s", "    y=7" }));
    // Narrowing keeps to what was shown.
    Type("0");
    EXPECT_EQ(Seen(), "");
    EXPECT_EQ(view->Model().NodeCount(), nodes);
    // The layer that the search left open shows all it holds once the field is empty.
    Retype("");
    EXPECT_EQ(Seen(),
        Lines({ "LAYER:main", "  z=0", "  SPRITE:s", "    x=5", "    y=7", "  SPRITE:t", "  TEXT:u",
            "    text='Gr\u00f6\u00dfe'" }));
}

TEST_F(TreeSearchTest, ATreeFilledAnewWhileSearchingIsFiltered)
{
    Type("sprite");
    Load("<layer main>\n<sprite s x=5>\n<text u x=6>\n</layer>\n<layer empty>\n");
    Settle();
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:s" }));
    Press(Qt::Key_Escape);
    // Nodes made during the search close again like those the search opened.
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "LAYER:empty" }));
}

TEST_F(TreeSearchTest, FocusSelectsTheTextSoThatTypingReplacesIt)
{
    Type("box");
    Click("Ea|Lmain");
    ASSERT_EQ(QApplication::focusWidget(), view);
    search->Focus();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), Q("box"));
    QTest::keyClicks(field, Q("hide"));
    Settle();
    EXPECT_EQ(field->text(), Q("hide"));
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  BUTTON:flag", "    hide" }));
}

TEST_F(TreeSearchTest, SelectingAHiddenNodeShowsIt)
{
    Type("sprite");
    view->SelectKey("Ptext|Eq|Lmain");
    EXPECT_EQ(view->CurrentKey(), "Ptext|Eq|Lmain");
    EXPECT_EQ(Seen(),
        Lines({ "LAYER:main", "  SPRITE:a", "  SPRITE:b", "  SPRITE:c", "  TEXT:q",
            "    text='Quoted text'", "  SPRITE:pic", "LAYER:other", "  SPRITE:noxy" }));
    EXPECT_TRUE(clicked.empty());
}

TEST_F(TreeSearchTest, KeysTypedDuringAPassAreFilteredAsOneText)
{
    // Typed without the event loop turning in between, as while a long pass runs.
    FocusField();
    int passes = 0;
    QObject::connect(&view->Filter(), &QAbstractItemModel::modelReset, [&] { ++passes; });
    QTest::keyClicks(field, Q("quoted"));
    Settle();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  TEXT:q", "    text='Quoted text'" }));
}

} // namespace
