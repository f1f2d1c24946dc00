// What an element takes from its template and font chains, shown below its own rows in the
// property grid: the order of the value lookup, overrides through the grid, and the definition
// edited where it stands.
#include "EditingFixture.h"

#include "editing/properties/PropertyPanel.h"

#include <QMenu>

namespace {

// Turns the grid into a list of texts, so that one comparison covers the rows, their order, their
// titles and the definition each inherited value comes from.
class Inherited : public EditingFixture {
protected:
    // The grid's rows as "name=value [column 4]", titles as "# text".
    QStringList Rows() const
    {
        QStringList out;
        clsPowGridItems* items = widgets->pgrProperty->Items();
        // The grid counts its rows from 1 and the panel's own list from 0, hence the i - 1 below.
        // The two lists have to run in step, title lines included, or a row would be read with the
        // kind of its neighbour.
        for (int i = 1; i <= items->Count(); ++i) {
            PowGridItem* r = items->Item(i).get();
            if (r->TitleLine())
                out << QStringLiteral("# ") + r->CellText(0);
            else if (views->Panel().Rows().at(static_cast<std::size_t>(i - 1)).kind
                == PropertyRow::Kind::Inherited)
                out << r->CellText(0) + QLatin1Char('=') + r->CellText(1) + QStringLiteral(" [")
                        + r->CellText(4) + QLatin1Char(']');
            else
                out << r->CellText(0) + QLatin1Char('=') + r->CellText(1);
        }
        return out;
    }
};

TEST_F(Inherited, TheRowsFollowTheValueLookup)
{
    // The first value found for a name wins. The element's x=1 hides the template's x=9. The red
    // of template a hides the blue of b, which still adds its size. With fonttype before template,
    // f's green hides t's red, and t, left with nothing to add, gets no title line.
    const struct {
        const char* name;
        const char* text;
        QStringList rows;
    } cases[] = {
        { "own values only", "<layer L>\n<text e x=1>\n", { Q("x=1") } },
        { "one template", "<template t color=#FF0000 x=9>\n<layer L>\n<text e x=1 template=t>\n",
            { Q("x=1"), Q("template=t"), Q("# From TEMPLATE:t"),
                Q("color=#FF0000 [TEMPLATE:t]") } },
        { "two levels, the nearer wins",
            "<template a color=red template=b>\n<template b color=blue size=3>\n<layer L>\n"
            "<text e template=a>\n",
            { Q("template=a"), Q("# From TEMPLATE:a"), Q("color=red [TEMPLATE:a]"),
                Q("# From TEMPLATE:b"), Q("size=3 [TEMPLATE:b]") } },
        { "template and font chain in the order they stand",
            "<fonttype f fontsize=12 color=green>\n<template t color=red>\n<layer L>\n"
            "<text e fonttype=f template=t>\n",
            { Q("fonttype=f"), Q("template=t"), Q("# From FONTTYPE:f"),
                Q("fontsize=12 [FONTTYPE:f]"), Q("color=green [FONTTYPE:f]") } },
        { "a loop is cut where it comes back",
            "<template a x=1 template=b>\n<template b y=2 template=a>\n<layer L>\n"
            "<text e template=a>\n",
            { Q("template=a"), Q("# From TEMPLATE:a"), Q("x=1 [TEMPLATE:a]"),
                Q("# From TEMPLATE:b"), Q("y=2 [TEMPLATE:b]"),
                Q("# Chain cut at TEMPLATE:a: it comes back to a definition already read") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        Click("Ee|LL");
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(Inherited, ALongChainShowsWhatTheLookupReadsAndWhereItWasCut)
{
    // Fifty links more than the lookup follows, so the cut falls well before the end of the chain,
    // where the colour stands.
    Load(TemplateChainText(clsOvrinInterface::kChainLinkLimit + 50));
    Click("Ee0|Lmain");
    const QStringList rows = Rows();
    // Checked first, because last() may not be called on an empty list.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last(), Q("# Chain cut at TEMPLATE:t1000: longer than 1000 links"));
    // The colour at the chain's end is not read, so it is not shown.
    EXPECT_FALSE(rows.join(QLatin1Char('\n')).contains(Q("color=")));
}

TEST_F(Inherited, AnInheritedRowIsDimmedAndOwnRowsAreBold)
{
    Load("<template t color=#FF0000>\n<layer L>\n<text e x=1 template=t>\n");
    Click("Ee|LL");
    clsPowGridItems* items = widgets->pgrProperty->Items();
    EXPECT_TRUE(items->Item(Row("x"))->FontBold());
    PowGridItem* inherited = items->Item(Row("color")).get();
    // The colour is optional, and the comparison below reads it without asking again.
    ASSERT_TRUE(inherited->ForeColor().has_value());
    const QColor dim = widgets->pgrProperty->palette().color(QPalette::Disabled, QPalette::Text);
    // The grid packs a colour with red in the lowest byte, then green, then blue, so 1, 2, 3
    // becomes 0x030201. The expected value is taken from the palette, so the test holds under
    // other desktop colours too.
    EXPECT_EQ(*inherited->ForeColor(),
        static_cast<std::uint32_t>(dim.red() | dim.green() << 8 | dim.blue() << 16));
}

TEST_F(Inherited, TypingOverAnInheritedValueOverridesItAndUndoShowsItAgain)
{
    Load("<template t color='#FF0000' align=center>\n<layer L>\n<text e x=1 template=t>\n");
    Click("Ee|LL");
    TypeValue("color", "#00FF00");
    // The element's own now, quoted as its template wrote it, in one step.
    EXPECT_EQ(Raw("L", "e", "color"), "'#00FF00'");
    // Adding the property and giving it its value count as one step, so a single undo takes the
    // whole override back.
    EXPECT_EQ(document.UndoStack().count(), 1);
    // The colour has moved up to the element's own rows and is gone from those of the template,
    // while align, which is not overridden, stays where it was.
    EXPECT_EQ(Rows(),
        (QStringList { Q("x=1"), Q("template=t"), Q("color=#00FF00"), Q("# From TEMPLATE:t"),
            Q("align=center [TEMPLATE:t]") }));
    EXPECT_NE(Node("Pcolor|Ee|LL"), nullptr);
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Raw("L", "e", "color"), "(none)");
    EXPECT_TRUE(Rows().contains(Q("color=#FF0000 [TEMPLATE:t]")));
    // Removing an own value that the chain gives too shows the inherited one again.
    document.UndoStack().redo();
    Settle();
    // The other way back from an override: removing the element's own property uncovers the
    // template's value again, just as the undo did.
    RightClick("Pcolor|Ee|LL", "Remove Property");
    Click("Ee|LL");
    EXPECT_TRUE(Rows().contains(Q("color=#FF0000 [TEMPLATE:t]")));
}

TEST_F(Inherited, EditInTheDefinitionSelectsItsPropertyAndEditsItThere)
{
    Load("<template t color=red>\n<layer L>\n<text e template=t>\n");
    Click("Ee|LL");
    const int row = Row("color");
    // A row number of 0 would mean that the inherited colour is not shown, and there would be no
    // cell to click.
    ASSERT_GT(row, 0);
    // Both answers are queued before the click: the menu entry to choose, and the new value for
    // the prompt that this entry opens.
    dialogs.menuChoices.push_back(Q("Edit in TEMPLATE:t"));
    dialogs.inputs.push_back(Q("blue"));
    const QPoint at = widgets->pgrProperty->CellRect(row, 1).center();
    QTest::mouseClick(widgets->pgrProperty, Qt::RightButton, {}, at);
    // In Qt the request for a context menu is an event apart from the mouse click, so it is sent
    // as well, at the same cell.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widgets->pgrProperty->mapToGlobal(at));
    QApplication::sendEvent(widgets->pgrProperty, &menu);
    Settle();
    EXPECT_EQ(dialogs.menusShown.value(0), Q("Inherited"));
    // The change lands in the template itself, so other elements that take their colour from t
    // would follow it. The tree moves to that property, so the user sees where the edit was made.
    EXPECT_EQ(doc.Templates().Item("t")->Properties.Item("color")->value, "blue");
    EXPECT_EQ(SelectedNode(), Node("Pcolor|Tt"));
}

} // namespace
