// The property grid follows the document row by row: an edit repaints the row it changed, a
// property added or removed adds or removes its row and leaves the others as they were, and only
// a new selection fills the grid anew.
#include "EditingFixture.h"

#include "editing/properties/PropertyPanel.h"

#include <QTreeWidget>

#include <vector>

namespace {

class PropertyGrid : public EditingFixture {
protected:
    std::vector<PowGridItem*> GridRows() const
    {
        std::vector<PowGridItem*> rows;
        for (const auto& row : *widgets->pgrProperty->Items())
            rows.push_back(row.get());
        return rows;
    }
};

TEST_F(PropertyGrid, ATypedValueRepaintsOnlyItsRow)
{
    Click("Ea|Lmain");
    const std::vector<PowGridItem*> before = GridRows();
    const int row = Row("y");
    ASSERT_GT(row, 1);
    widgets->pgrProperty->ResetRepaints();
    TypeValue("y", "44");
    EXPECT_EQ(Raw("main", "a", "y"), "44");
    const PowGrid::RepaintLog& log = widgets->pgrProperty->Repaints();
    EXPECT_EQ(log.allRows, 0);
    EXPECT_GT(log.cells, 0);
    EXPECT_EQ(log.firstRow, row);
    EXPECT_EQ(log.lastRow, row);
    EXPECT_EQ(GridRows(), before);

    // Undone elsewhere (the toolbar, a key): the same row shows the old value again.
    widgets->pgrProperty->ResetRepaints();
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(row)->CellText(1), Q("10"));
    EXPECT_EQ(widgets->pgrProperty->Repaints().allRows, 0);
    EXPECT_EQ(widgets->pgrProperty->Repaints().firstRow, row);
    EXPECT_EQ(widgets->pgrProperty->Repaints().lastRow, row);
}

TEST_F(PropertyGrid, AddedAndRemovedPropertiesTouchOnlyTheirRows)
{
    Click("Eb|Lmain");
    const std::vector<PowGridItem*> before = GridRows();
    dialogs.inputs.push_back(Q("Fontsize"));
    RightClick("Eb|Lmain", "Add Property");
    std::vector<PowGridItem*> after = GridRows();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The element's rows stay the rows they were; the new one comes last.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(after.back()->CellText(0), Q("fontsize"));

    // Removed through the tree: the rows around it stay.
    const int x = Row("x");
    RightClick("Px|Eb|Lmain", "Remove Property");
    after = GridRows();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Row("x"), 0);
    EXPECT_EQ(after[static_cast<std::size_t>(x - 1)], before[static_cast<std::size_t>(x)]);
}

TEST_F(PropertyGrid, ANewTemplateBringsItsRowsWithoutARefill)
{
    Click("Et|Lmain");
    const std::vector<PowGridItem*> all = GridRows();
    ASSERT_GT(all.size(), 4u);
    const std::vector<PowGridItem*> own(all.begin(), all.begin() + 4);
    ChooseInList("template", Q("tother"));
    EXPECT_EQ(Raw("main", "t", "template"), "tother");
    const std::vector<PowGridItem*> rows = GridRows();
    // The element's own rows are kept; what tbase gave is replaced by what tother gives.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), rows.begin()));
    bool fromOther = false;
    for (const PowGridItem* r : rows)
        fromOther = fromOther || r->CellText(0) == Q("From TEMPLATE:tother");
    EXPECT_TRUE(fromOther);
}

} // namespace

namespace {

// The problems list looks again only at the top-level element a change touched, and changes only
// its rows.
TEST_F(PropertyGrid, AChangeReplacesOnlyTheProblemsOfItsElement)
{
    Load("<layer one>\n\t<sprite a x=1 y=1 bmp=gone_a.bmp>\n</layer>\n"
         "<layer two>\n\t<sprite b x=1 y=1 bmp=gone_b.bmp>\n\t<sprite c bmp=gone_c.bmp>\n"
         "</layer>\n");
    Settle();
    QTreeWidget* list = widgets->lstProblems;
    // The background, then a, b and c.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    QTreeWidgetItem* b = list->topLevelItem(2);
    QTreeWidgetItem* c = list->topLevelItem(3);
    ASSERT_EQ(b->text(3), Q("gone_b.bmp"));

    Click("Ea|Lone");
    TypeValue("bmp", "box.bmp");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1), b);
    EXPECT_EQ(list->topLevelItem(2), c);

    // Undone: a's problem comes back in its place, the others' rows stay.
    document.UndoStack().undo();
    Settle();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(1)->text(3), Q("gone_a.bmp"));
    EXPECT_EQ(list->topLevelItem(2), b);
    EXPECT_EQ(list->topLevelItem(3), c);
}

} // namespace
