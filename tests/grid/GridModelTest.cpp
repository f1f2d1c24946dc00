// The grid's model: choice lists, columns, rows and their change reports.
#include "grid/clsComboList.h"
#include "grid/clsHeaders.h"
#include "grid/clsPowGridItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString S(const char* s)
{
    return QString::fromLatin1(s);
}

// A key given with the entry is used as it is; without one the text serves as the key. Uniqueness
// and lookup both ignore case, while the stored spelling is kept.
TEST(ComboListTest, KeysAreUniqueCaseInsensitiveAndDefaultToTheText)
{
    clsComboList list;
    EXPECT_EQ(list.Add(S("Verdana"))->Key, S("Verdana"));
    list.Add(S("Arial Bold"), S("ab"));
    EXPECT_EQ(list.ItemText(S("Verdana")), S("Verdana"));
    EXPECT_EQ(list.ItemText(S("VERDANA")), S("Verdana"));
    EXPECT_EQ(list.ItemText(S("ab")), S("Arial Bold"));
    // "Arial" only begins a text and is no key. ItemText answers an unknown key with an empty
    // string, where Item throws.
    EXPECT_EQ(list.ItemText(S("Arial")), QString());
    EXPECT_THROW(list.Add(S("Other"), S("AB")), std::invalid_argument);
    // No key is given, so the text becomes one and collides with "Verdana".
    EXPECT_THROW(list.Add(S("verdana")), std::invalid_argument);
    // A refused Add leaves nothing behind: two entries before, two after.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.Item(S("missing")), std::out_of_range);
    // Positions run from 1 to Count, so 3 is one past the end.
    EXPECT_THROW(list.Item(3), std::out_of_range);
}

// The entries are added in the order 3, 1, 2, so that a key mistaken for a position would find the
// wrong text.
TEST(ComboListTest, NumericKeysAreKeysNeverPositions)
{
    clsComboList list;
    list.Add(S("three"), S("3"));
    list.Add(S("one"), S("1"));
    list.Add(S("two"), S("2"));
    EXPECT_EQ(list.ItemText(S("2")), S("two"));
    EXPECT_EQ(list.ItemText(S("1")), S("one"));
    EXPECT_EQ(list.Item(S("3"))->strText, S("three"));
    EXPECT_EQ(list.Item(2)->strText, S("one")); // by position only through the int overload
    // As a key this removes "one". Taken as a position it would remove "three", and the lookup of
    // "1" below would still succeed.
    list.Remove(S("1"));
    EXPECT_EQ(list.ItemText(S("1")), QString());
    EXPECT_EQ(list.Item(2)->strText, S("two"));
}

// ItemKey searches the ComboListIndex stored in each entry, not the order in the list, so whoever
// fills a combo box must write those indexes first.
TEST(ComboListTest, ItemKeyFollowsTheIndexesTheEditorWrote)
{
    clsComboList list;
    list.Add(S("a"), S("ka"));
    list.Add(S("b"), S("kb"));
    // Never shown: every index is still 0, so only 0 finds an entry (the first).
    EXPECT_FALSE(list.ItemKey(5).has_value());
    EXPECT_EQ(list.ItemKey(0), S("ka"));
    int n = 0;
    // Numbers the entries from 0 as a combo box does, which makes index 1 lead to "kb".
    for (const auto& e : list)
        e->ComboListIndex = n++;
    EXPECT_EQ(list.ItemKey(1), S("kb"));
    // A combo box reports -1 when nothing is chosen; the lookup then gives no key instead of
    // failing.
    EXPECT_FALSE(list.ItemKey(-1).has_value());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Also pins down what happens to a header that is removed while someone still holds it.
TEST(HeadersTest, AddSetsDefaultsRaisesAddedAndKnowsItsIndex)
{
    clsHeaders headers;
    QSignalSpy added(&headers, &clsHeaders::ItemAdded);
    auto a = headers.Add(S("Property"), 100, true, 1);
    auto b = headers.Add(S("Value"), 200, false, 9, S("val"));
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(b->Caption, S("Value"));
    EXPECT_EQ(b->ColumnWidth, 200);
    EXPECT_FALSE(b->Visible);
    EXPECT_EQ(b->ColumnDataType, 9);
    EXPECT_EQ(b->Alignment, 0);
    EXPECT_FALSE(b->ColumnEditable);
    EXPECT_EQ(b->NumericMin, -2147483648.0);
    EXPECT_EQ(b->NumericMax, 2147483647.0);
    EXPECT_EQ(b->mParent(), &headers);
    EXPECT_EQ(headers.ItemExist(S("VAL")), b);
    // Asking by position or by key whether a header exists gives null when it doesn't, so callers
    // can probe without catching an exception.
    EXPECT_EQ(headers.ItemExist(7), nullptr);
    EXPECT_EQ(headers.ItemExist(S("nope")), nullptr);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_EQ(b->ComboList().Count(), 0); // created on first read
    headers.Remove(1);
    EXPECT_EQ(a->Index(), 0); // removed: kept its link, found nowhere
    EXPECT_EQ(a->mParent(), &headers);
    // Removing the first header moves this one up from 2 to 1: Index reflects the present place
    // and isn't fixed when adding.
    EXPECT_EQ(b->Index(), 1);
    // The second header, keyed "val", is still there, and keys are compared without regard to
    // case.
    EXPECT_THROW(headers.Add(S("x"), 1, true, 1, S("Val")), std::invalid_argument);
    headers.Clear();
    EXPECT_EQ(headers.Count(), 0);
    // Neither the removal, the refused Add nor Clear raised ItemAdded.
    EXPECT_EQ(added.count(), 2);
}

// The first argument asks for insertion at the front. With no row present that comes to the same
// as appending.
TEST(GridItemsTest, AddAppendsOrInsertsFirstAndMakesVisibleRows)
{
    clsPowGridItems items;
    QSignalSpy added(&items, &clsPowGridItems::ItemAdded);
    auto first = items.Add(true); // empty collection: appended
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(first->mParent(), &items);
    auto second = items.Add(false, S("two"));
    auto top = items.Add(true, S("top"));
    // Added as first, second, top, the rows now stand as top, first, second, since only the last
    // call went in front of existing rows.
    EXPECT_EQ(items.Item(1), top);
    EXPECT_EQ(items.Item(2), first);
    EXPECT_EQ(items.Item(3), second);
    EXPECT_EQ(second->Key(), S("two"));
    EXPECT_EQ(items.Item(S("TWO")), second);
    EXPECT_EQ(top->Index(), 1);
    EXPECT_EQ(added.count(), 3);
    // "Top" equals the existing key "top" when case is ignored.
    EXPECT_THROW(items.Add(false, S("Top")), std::invalid_argument);
    EXPECT_THROW(items.Item(4), std::out_of_range);
    EXPECT_EQ(items.ItemExist(S("none")), nullptr);
}

// Listeners hear about text, icon and data type, and only when the value differs from the one
// held. That spares repaints and stops needless rounds of reports.
TEST(GridItemsTest, CellsNotifyOnlyADifferentValue)
{
    clsPowGridItems items;
    auto row = items.Add();
    QSignalSpy changed(&items, &clsPowGridItems::ItemChanged);
    row->SetCellText(3, S("a"));
    row->SetCellText(3, S("a"));
    row->SetIcon(3, 2);
    row->SetIcon(3, 2);
    // Column 49 is the last valid one: cells run from 0 to 49, so 50 and -1 throw below.
    row->SetDataType(49, 7);
    row->SetDataType(49, 7);
    row->SetFontBold(true); // no other member reports
    row->SetComboList(2, std::make_shared<clsComboList>());
    // Each of the three setters ran twice with the same value, so six calls give three reports.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).value<PowGridItem*>(), row.get());
    EXPECT_EQ(changed.at(0).at(1).toInt(), 3);
    EXPECT_EQ(changed.at(2).at(1).toInt(), 49);
    // A cell that was never set reads as an empty string; only an index out of range is an error.
    EXPECT_EQ(row->CellText(40), QString());
    EXPECT_THROW(row->CellText(50), std::out_of_range);
    EXPECT_THROW(row->SetCellText(-1, S("x")), std::out_of_range);
    EXPECT_THROW(row->ComboList(50), std::out_of_range);

    // The missing second value skips column 1 entirely, so two reports are added and the count
    // goes from 3 to 5.
    row->SetItemColumns(S("c0"), std::nullopt, S("c2"));
    EXPECT_EQ(row->CellText(0), S("c0"));
    EXPECT_EQ(row->CellText(2), S("c2"));
    EXPECT_EQ(changed.count(), 5);

    // A row that was never added reports to no one.
    PowGridItem loose;
    loose.SetCellText(0, S("x"));
    EXPECT_EQ(changed.count(), 5);
}

// A title has to be visible so that its section can be opened again, and setting the flag
// therefore overrides an earlier hiding.
TEST(GridItemsTest, TitleLineMakesTheRowVisible)
{
    clsPowGridItems items;
    auto row = items.Add();
    row->SetVisible(false);
    row->SetTitleLine(true);
    EXPECT_TRUE(row->Visible());
    // Taking the flag away does not bring the hidden state back.
    row->SetTitleLine(false);
    EXPECT_TRUE(row->Visible());
}

// Removal is reported once per call and not once per row.
TEST(GridItemsTest, RemoveAndClearReportRemoval)
{
    clsPowGridItems items;
    QSignalSpy removed(&items, &clsPowGridItems::ItemRemoved);
    items.Clear(); // also when empty
    EXPECT_EQ(removed.count(), 1);
    auto a = items.Add(false, S("a"));
    items.Add();
    items.Add();
    items.Remove(S("A"));
    EXPECT_EQ(removed.count(), 2);
    // The test still holds the row, so it lives on outside the collection, and index 0 says that
    // it has no place there.
    EXPECT_EQ(a->Index(), 0);
    EXPECT_EQ(items.ItemExist(S("a")), nullptr);
    items.Add(false, S("a")); // its key is free again
    items.Clear();
    // Three rows were cleared at once, yet the count rises only from 2 to 3.
    EXPECT_EQ(removed.count(), 3);
    EXPECT_EQ(items.Count(), 0);
    EXPECT_THROW(items.Remove(1), std::out_of_range);
}

// Rows 1 and 4 stay visible. The offset is what must be added to a visible row's ordinal to get
// its real row number.
TEST(GridItemsTest, CountVisibleAndOffsetSkipHiddenRows)
{
    clsPowGridItems items;
    for (int i = 0; i < 4; ++i)
        items.Add();
    items.Item(2)->SetVisible(false);
    items.Item(3)->SetVisible(false);
    EXPECT_EQ(items.CountVisible(), 2);
    EXPECT_EQ(items.CountVisibleOffset(0), 0);
    EXPECT_EQ(items.CountVisibleOffset(1), 0);
    // Two hidden rows stand before row 4, so 2 + 2 = 4.
    EXPECT_EQ(items.CountVisibleOffset(2), 2); // the second visible row is row 4
    // Asking beyond the last visible row returns the two hidden rows passed on the way and does
    // not throw.
    EXPECT_EQ(items.CountVisibleOffset(9), 2);
}

// Each row is put in its place as it is added, the largest value first, with equal values kept
// side by side.
TEST(GridItemsTest, AddSortedKeepsDescendingOrder)
{
    struct Case {
        const char* name;
        std::vector<const char*> values;
        std::vector<const char*> expected;
    };
    // Numbers compare by value: as text, "7" would come before "12". Texts compare by character
    // code, where capitals are lower than small letters, so "Mango" ends up last.
    const Case cases[] = {
        { "numbers", { "5", "12", "7", "-3", "12" }, { "12", "12", "7", "5", "-3" } },
        { "texts", { "pear", "apple", "zebra", "Mango" }, { "zebra", "pear", "apple", "Mango" } },
    };
    for (const Case& c : cases) {
        clsPowGridItems items;
        QSignalSpy added(&items, &clsPowGridItems::ItemAdded);
        for (const char* v : c.values)
            items.AddSorted(1, S(v));
        ASSERT_EQ(items.Count(), static_cast<int>(c.expected.size())) << c.name;
        for (int i = 0; i < items.Count(); ++i)
            EXPECT_EQ(items.Item(i + 1)->CellText(1), S(c.expected[i])) << c.name << " row " << i;
        // Inserting in the middle must still report each row exactly once.
        EXPECT_EQ(added.count(), items.Count()) << c.name;
        EXPECT_TRUE(items.Item(1)->Visible());
        EXPECT_EQ(items.Item(1)->mParent(), &items);
    }
    clsPowGridItems keyed;
    keyed.AddSorted(0, S("1"), S("k1"));
    // The value 2 is greater than 1, so this later row goes in front and gets index 1.
    auto r = keyed.AddSorted(0, S("2"), S("k2"));
    EXPECT_EQ(keyed.Item(S("K2")), r);
    EXPECT_EQ(r->Index(), 1);
    EXPECT_THROW(keyed.AddSorted(50, S("1")), std::out_of_range);
}

} // namespace
