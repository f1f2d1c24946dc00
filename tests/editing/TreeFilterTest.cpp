// The object tree's search field, typed into as the user does, on the editor's tree of a small
// skin: what the tree then shows, Esc, and the nodes the editor adds or changes meanwhile.
#include "EditingFixture.h"

#include "editing/ObjectTree.h"
#include "editing/TreeFilter.h"

#include <QAction>
#include <QLayout>

#include <string>
#include <vector>

namespace {

class TreeFilterTest : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        OpenElementsOnce(*widgets->tvwObjects);
        field = new QLineEdit;
        window->layout()->addWidget(field);
        filter = std::make_unique<TreeFilter>(*widgets->tvwObjects, *field);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Opens and closes every node but property nodes, so that the property nodes that the tree
    // may make only when an element is first opened are there to be searched, while template
    // uses keep their subtrees unbuilt.
    static void OpenElementsOnce(TreeView& tree)
    {
        std::vector<TreeView::Node*> nodes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const int kind = TreeView::NodeTagKind(*it);
            if (kind != ObjectTree::kPropertyTag && kind != ObjectTree::kPlaceholderTag)
                nodes.push_back(*it);
        }
        for (TreeView::Node* node : nodes) {
            node->setExpanded(true);
            node->setExpanded(false);
        }
    }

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

    // What the user sees: every node that is not hidden and whose ancestors are open, indented
    // by depth, one a line.
    std::string Seen() const { return Seen(*widgets->tvwObjects); }
    static std::string Seen(const TreeView& tree)
    {
        std::string lines;
        struct Item {
            TreeView::Node* node;
            int depth;
        };
        std::vector<Item> pending;
        for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
            pending.push_back({ tree.topLevelItem(i), 0 });
        while (!pending.empty()) {
            const Item item = pending.back();
            pending.pop_back();
            if (item.node->isHidden())
                continue;
            lines += std::string(static_cast<std::size_t>(item.depth) * 2, ' ')
                + item.node->text(0).toStdString() + '\n';
            if (item.node->isExpanded())
                for (int i = item.node->childCount() - 1; i >= 0; --i)
                    pending.push_back({ item.node->child(i), item.depth + 1 });
        }
        return lines;
    }

    // The open nodes of the whole tree, in tree order.
    std::vector<TreeView::Node*> Open() const
    {
        std::vector<TreeView::Node*> open;
        for (QTreeWidgetItemIterator it(widgets->tvwObjects); *it; ++it)
            if ((*it)->isExpanded())
                open.push_back(*it);
        return open;
    }

    static std::string Lines(std::initializer_list<const char*> lines)
    {
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + '\n';
        return text;
    }

    TreeView::Node* Use() const { return Node("Ptemplate|Et|Lmain"); }

    QLineEdit* field = nullptr;
    std::unique_ptr<TreeFilter> filter;
};

TEST_F(TreeFilterTest, ShowsTheMatchesWithTheirAncestorsOpenedWhateverTheLetterCase)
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

TEST_F(TreeFilterTest, NarrowingAndWideningShowWhatTheTextTypedAfreshShows)
{
    // Each step is a key; the tree must then show what a second tree of the same document shows
    // when the whole text is put into its field at once. A search of only what the last text
    // showed must not miss, and a wider one must not leave nodes hidden.
    TreeView second;
    ObjectTree secondTree(second, doc);
    QObject::connect(&second, &TreeView::NodeExpanding,
        [&](QTreeWidgetItem* node) { secondTree.ExpandNode(node); });
    secondTree.FillObjectTree(false);
    OpenElementsOnce(second);
    QLineEdit secondField;
    TreeFilter secondFilter(second, secondField);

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
        EXPECT_EQ(Seen(*widgets->tvwObjects), Seen(second));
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

TEST_F(TreeFilterTest, EscRestoresTheExpansionAndTheCurrentNodeAndKeepsTheKeyFromTheWindow)
{
    QAction windowEsc(window.get());
    windowEsc.setShortcut(Qt::Key_Escape);
    window->addAction(&windowEsc);
    int windowEscs = 0;
    QObject::connect(&windowEsc, &QAction::triggered, [&] { ++windowEscs; });

    Expand(Node("Lmain"));
    Expand(Node("Ea|Lmain"));
    Click("Eb|Lmain");
    const std::vector<TreeView::Node*> openBefore = Open();
    const std::string seenBefore = Seen();
    ASSERT_EQ(CurrentElement(), Element("main", "b"));

    Type("quoted");
    ASSERT_EQ(Seen(), Lines({ "LAYER:main", "  TEXT:q", "    text='Quoted text'" }));
    // While filtering the user picks another node and closes one that was open.
    Click("Ptext|Eq|Lmain");
    ASSERT_EQ(CurrentElement(), Element("main", "q"));
    Click("Lmain");
    QTest::keyClick(widgets->tvwObjects, Qt::Key_Left);
    ASSERT_FALSE(Node("Lmain")->isExpanded());
    FocusField();
    Press(Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(Open(), openBefore);
    EXPECT_EQ(Seen(), seenBefore);
    EXPECT_EQ(widgets->tvwObjects->currentItem(), Node("Eb|Lmain"));
    // The editor shows the node given back, as after a click on it.
    EXPECT_EQ(CurrentElement(), Element("main", "b"));
    EXPECT_EQ(windowEscs, 0);

    // With nothing to clear, Esc is the window's.
    Press(Qt::Key_Escape);
    EXPECT_EQ(windowEscs, 1);
    EXPECT_EQ(Seen(), seenBefore);
}

TEST_F(TreeFilterTest, ReturnOrDownGoesToTheFirstMatchInTheTree)
{
    Click("Ea|Lmain"); // hidden by the search below
    Type("x=2");
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), widgets->tvwObjects);
    EXPECT_EQ(widgets->tvwObjects->currentItem(), Node("Px|Eb|Lmain"));
    // The editor shows it, as after a click.
    EXPECT_EQ(CurrentElement(), Element("main", "b"));
    // The tree's own keys walk the matches.
    QTest::keyClick(widgets->tvwObjects, Qt::Key_Down);
    QTest::keyClick(widgets->tvwObjects, Qt::Key_Down);
    EXPECT_EQ(widgets->tvwObjects->currentItem(), Node("Px|Ec|Lmain"));

    // A current node that is shown stays.
    FocusField();
    Press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), widgets->tvwObjects);
    EXPECT_EQ(widgets->tvwObjects->currentItem(), Node("Px|Ec|Lmain"));
}

TEST_F(TreeFilterTest, EscSkipsWhatWasRemovedMeanwhile)
{
    Expand(Node("Lmain"));
    Expand(Node("Eb|Lmain"));
    Click("Eb|Lmain");
    Type("box");
    RightClick("Eb|Lmain", "Remove Object");
    ASSERT_EQ(Node("Eb|Lmain"), nullptr);
    FocusField();
    Press(Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(Open(), std::vector<TreeView::Node*> { Node("Lmain") });
    EXPECT_EQ(Seen(),
        Lines({ "TEMPLATE:tbase", "TEMPLATE:tother", "LAYER:main", "  z=0", "  SPRITE:a",
            "  SPRITE:c", "  TEXT:t", "  TEXT:q", "  BUTTON:flag", "  SPRITE:pic", "LAYER:other",
            "STATE:st" }));
}

TEST_F(TreeFilterTest, NodesTheEditorBringsBackFollowTheFilter)
{
    // Removed before the search: a flag, a text that will not match and the only node of a
    // layer that will.
    RightClick("Phide|Eflag|Lmain", "Remove Property");
    RightClick("Et|Lmain", "Remove Object");
    RightClick("Enoxy|Lother", "Remove Object");
    Type("sprite");
    const std::string inMain
        = Lines({ "LAYER:main", "  SPRITE:a", "  SPRITE:b", "  SPRITE:c", "  SPRITE:pic" });
    const std::string inOther = Lines({ "LAYER:other", "  SPRITE:noxy" });
    ASSERT_EQ(Seen(), inMain);

    // One that matches comes back in its place.
    RightClick("Eb|Lmain", "Remove Object");
    ASSERT_EQ(Node("Eb|Lmain"), nullptr);
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Seen(), inMain);

    // The layer that showed nothing shows again, opened on what came back.
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Seen(), inMain + inOther);

    // One that does not match stays hidden.
    document.UndoStack().undo();
    Settle();
    ASSERT_NE(Node("Et|Lmain"), nullptr);
    EXPECT_EQ(Seen(), inMain + inOther);

    // A property that matches shows when it comes back, with its element and layer.
    Retype("hide");
    ASSERT_EQ(Seen(), "");
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  BUTTON:flag", "    hide" }));
}

TEST_F(TreeFilterTest, AHiddenNodeWhoseTextComesToMatchShowsAndStaysThroughNarrowing)
{
    Click("Ec|Lmain");
    TypeValue("x", "77");
    ASSERT_EQ(Raw("main", "c", "x"), "77");
    Type("x=2");
    ASSERT_EQ(Seen(),
        Lines({ "LAYER:main", "  SPRITE:b", "    x=20", "  TEXT:t", "    x=200", "  TEXT:q",
            "    x=200" }));
    document.UndoStack().undo();
    Settle();
    ASSERT_EQ(Raw("main", "c", "x"), "25");
    const std::string withC = Lines({ "LAYER:main", "  SPRITE:b", "    x=20", "  SPRITE:c",
        "    x=25", "  TEXT:t", "    x=200", "  TEXT:q", "    x=200" });
    EXPECT_EQ(Seen(), withC);
    Type("5");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:c", "    x=25" }));
}

TEST_F(TreeFilterTest, TemplateSubtreesAreNotBuiltBySearchingButFollowItWhenOpened)
{
    auto isPlaceholder = [](TreeView::Node* use) {
        return use->childCount() == 1
            && TreeView::NodeTagKind(use->child(0)) == ObjectTree::kPlaceholderTag;
    };
    ASSERT_TRUE(isPlaceholder(Use()));
    // The use names the reference file's tbase, whose c=3 only its subtree would show.
    for (const char* text : { "c=3", "tbase", "color", "" }) {
        SCOPED_TRACE(text);
        Retype(text);
        EXPECT_TRUE(isPlaceholder(Use()));
        EXPECT_FALSE(Use()->isExpanded());
    }
    Retype("c=3");
    EXPECT_EQ(Seen(), "");
    Press(Qt::Key_Escape);
    EXPECT_TRUE(isPlaceholder(Use()));

    // Opened by the user while searching, the definition follows the filter, and is searched
    // from then on.
    Type("tbase");
    ASSERT_EQ(Seen(), Lines({ "TEMPLATE:tbase", "LAYER:main", "  TEXT:t", "    template=tbase" }));
    Expand(Use());
    Settle();
    const std::string opened = Lines({ "TEMPLATE:tbase", "LAYER:main", "  TEXT:t",
        "    template=tbase", "      TEMPLATE:tbase" });
    EXPECT_EQ(Seen(), opened);
    Expand(Use()->child(0));
    Settle();
    EXPECT_EQ(Seen(), opened);
    Retype("c=3");
    EXPECT_EQ(Seen(),
        Lines({ "LAYER:main", "  TEXT:t", "    template=tbase", "      TEMPLATE:tbase",
            "        c=3" }));
}

TEST_F(TreeFilterTest, PropertiesNotMadeYetAreSearchedAndMadeOnlyWhereOneMatches)
{
    // Freshly filled: no element has been opened, so no property node is made.
    Load("<layer main z=0>\n<sprite s x=5 y=7>\n<sprite t x=6>\n<text u text='Gr\xf6\xdf"
         "e'>\n"
         "</layer>\n");
    // Made nodes are looked up in the view only: the tree's own lookup would make them.
    auto made = [&](const char* key) { return widgets->tvwObjects->Find(key) != nullptr; };
    ASSERT_FALSE(made("Pz|Lmain"));
    Type("sprite");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:s", "  SPRITE:t" }));
    EXPECT_FALSE(made("Pz|Lmain"));
    // Letters beyond ASCII, in the file's code page, in any case.
    Retype("R\u00d6\u00df");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  TEXT:u", "    text='Gr\u00f6\u00dfe'" }));
    EXPECT_FALSE(made("Px|Es|Lmain"));
    Retype("Y=7");
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:s", "    y=7" }));
    EXPECT_FALSE(made("Pz|Lmain"));
    EXPECT_FALSE(made("Px|Et|Lmain"));
    // Narrowing keeps to what was made.
    Type("0");
    EXPECT_EQ(Seen(), "");
    // The layer that the search left open shows all it holds once the field is empty.
    Retype("");
    EXPECT_EQ(Seen(),
        Lines({ "LAYER:main", "  z=0", "  SPRITE:s", "    x=5", "    y=7", "  SPRITE:t", "  TEXT:u",
            "    text='Gr\u00f6\u00dfe'" }));
    EXPECT_FALSE(made("Px|Et|Lmain"));
}

TEST_F(TreeFilterTest, ATreeFilledAnewWhileSearchingIsFiltered)
{
    Type("sprite");
    Load("<layer main>\n<sprite s x=5>\n<text u x=6>\n</layer>\n<layer empty>\n");
    Settle();
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  SPRITE:s" }));
    Press(Qt::Key_Escape);
    // Nodes made during the search close again like those the search opened.
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "LAYER:empty" }));
}

TEST_F(TreeFilterTest, FocusSelectsTheTextSoThatTypingReplacesIt)
{
    Type("box");
    Click("Ea|Lmain");
    ASSERT_EQ(QApplication::focusWidget(), widgets->tvwObjects);
    filter->Focus();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), Q("box"));
    QTest::keyClicks(field, Q("hide"));
    Settle();
    EXPECT_EQ(field->text(), Q("hide"));
    EXPECT_EQ(Seen(), Lines({ "LAYER:main", "  BUTTON:flag", "    hide" }));
}

} // namespace
