// Keys, lookups and predicates of the document model, and the value lookup through chains.
#include "document/clsOvrinInterface.h"

#include <gtest/gtest.h>

// The first element with a name takes the bare name as its key; later ones get name[n] with the
// smallest free n, counted from 0. Names are compared without regard to letter case, but the key
// keeps the spelling passed in: "Btn" meets btn, btn[0] and btn[1] and becomes Btn[2].
TEST(Collections, EqualNamesGetTheSmallestFreeSuffix)
{
    clsElements list;
    EXPECT_EQ(list.Add("btn", "button")->IDKey, "btn");
    EXPECT_EQ(list.Add("btn", "button")->IDKey, "btn[0]");
    EXPECT_EQ(list.Add("btn", "button")->IDKey, "btn[1]");
    EXPECT_EQ(list.Add("Btn", "button")->IDKey, "Btn[2]");
    // The suffix goes into IDKey alone; strName stays as passed, three characters for each of the
    // four elements.
    for (const ElementPtr& e : list)
        EXPECT_EQ(e->strName.size(), 3u);
    // Positions count from 1, so Item(3) below is the third element added, whose key is btn[1].
    EXPECT_EQ(list.Item(1)->strName, "btn");
    EXPECT_EQ(list.ItemExist("BTN"), list.Item(1));
    EXPECT_EQ(list.ItemExist("BTN[1]"), list.Item(3));
    EXPECT_EQ(list.ItemExist("nothing"), nullptr);
    // The valid positions here are 1 to 4. ItemExist answers nullptr on either side of them, while
    // Item and Remove throw.
    EXPECT_EQ(list.ItemExist(0), nullptr);
    EXPECT_EQ(list.ItemExist(5), nullptr);
    EXPECT_THROW(list.Item("nothing"), std::out_of_range);
    EXPECT_THROW(list.Remove(9), std::out_of_range);
}

// The case-blind comparison must also hold against the bare key, with no suffixed key in the list
// yet.
TEST(Collections, ADifferentlyCasedNameCollidesWithTheFirst)
{
    clsElements list;
    list.Add("btn", "button");
    EXPECT_EQ(list.Add("Btn", "button")->IDKey, "Btn[0]");
}

TEST(Collections, EmptyNamesAreKeysToo)
{
    // An empty key counts as taken like any other, so the second element gets the suffix with
    // nothing in front of it.
    clsElements list;
    EXPECT_EQ(list.Add("", "var")->IDKey, "");
    EXPECT_EQ(list.Add("", "var")->IDKey, "[0]");
    EXPECT_EQ(list.Count(), 2);
}

TEST(Collections, SuffixesStayTheSmallestFreeAfterRemovalsInLongLists)
{
    // Long lists use an index; the keys must still be exactly the smallest free ones.
    clsProperties props;
    // One bare key and the suffixes 0 to 98 make 100 properties.
    for (int i = 0; i < 100; ++i)
        props.Add("ScriptLine", "x");
    EXPECT_EQ(props.Item(100)->IDKey(), "ScriptLine[98]");
    // The removals open three gaps: 40, 7 and the bare key. The four adds below must fill them as
    // bare, 7, 40 and only then go on to 99, whatever the order of removal was.
    props.Remove("ScriptLine[40]");
    props.Remove("scriptline[7]");
    props.Remove("ScriptLine");
    EXPECT_EQ(props.Add("ScriptLine", "a")->IDKey(), "ScriptLine");
    EXPECT_EQ(props.Add("ScriptLine", "b")->IDKey(), "ScriptLine[7]");
    EXPECT_EQ(props.Add("ScriptLine", "c")->IDKey(), "ScriptLine[40]");
    EXPECT_EQ(props.Add("ScriptLine", "d")->IDKey(), "ScriptLine[99]");
    EXPECT_EQ(props.ItemExist("SCRIPTLINE[7]")->value, "b");
    // A reused key does not bring back the old place. Add appends, so the 97 properties left are
    // followed by a, b, c and d at positions 98 to 101.
    EXPECT_EQ(props.Item(props.Count())->value, "d");
    // Positions follow removals.
    EXPECT_EQ(props.PositionOf("ScriptLine[99]"), props.Count());
    // The bare key stood first and was removed, so ScriptLine[0] moved down to position 1.
    EXPECT_EQ(props.ItemExist(1)->IDKey(), "ScriptLine[0]");
}

TEST(Collections, ClearEmptiesAndStartsKeysAfresh)
{
    clsElements list;
    // Clearing a list that is already empty must be harmless.
    list.Clear();
    for (int i = 0; i < 30; ++i)
        list.Add("a", "x");
    // The 30 adds took a and a[0] to a[28]. If Clear left those keys marked as taken, the next add
    // would get a[29] instead of a.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add("a", "x")->IDKey, "a");
    EXPECT_EQ(list.Add("a", "x")->IDKey, "a[0]");
}

TEST(Properties, KeyAndLookupRules)
{
    clsProperties props;
    for (int i = 0; i < 5; ++i)
        props.Add("ScriptLine", std::to_string(i));
    // IDKey is the unique stored key, Key the bare name that all five properties share.
    // PropertyExist searches by the bare name and returns the first match, here the one with value
    // 0.
    EXPECT_EQ(props.Item(5)->IDKey(), "ScriptLine[3]");
    EXPECT_EQ(props.Item(5)->Key(), "ScriptLine");
    EXPECT_EQ(props.PropertyExist("ScriptLine")->value, "0");
    props.Add("x", "1");
    props.Add("x", "2");
    EXPECT_EQ(props.PropertyExist("X"), nullptr); // by bare name, letter case counts
    EXPECT_EQ(props.ItemExist("X")->value, "1"); // by stored key, case ignored
    EXPECT_EQ(props.ItemExist("x[0]")->value, "2");
    EXPECT_EQ(props.PropertyExist("x")->value, "1");
}

TEST(Properties, StringValueKeepsTheQuotesOfTheRawValue)
{
    // Each row gives a raw value, what StringValue must read from it, and the raw value left after
    // a write.
    struct Row {
        const char* raw;
        const char* read;
        const char* written; // raw value after writing "abc" through StringValue
    };
    // Reading strips quotes only where a matching pair encloses the value. Writing puts the same
    // kind of quote back: "old" in double quotes becomes "abc" in double quotes. An opening quote
    // without its partner, as in 'old, is part of the text and is lost on writing. A value that is
    // just one quote character reads as itself, yet writing takes it as the kind of quote to use.
    const Row rows[] = {
        { "'abc'", "abc", "'abc'" },
        { "\"old\"", "old", "\"abc\"" },
        { "'old", "'old", "abc" },
        { "\"<NOV>\"", "<NOV>", "\"abc\"" },
        { "'", "'", "'abc'" },
        { "\"", "\"", "\"abc\"" },
        { "''", "", "'abc'" },
        { "plain", "plain", "abc" },
        { "", "", "abc" },
        { "<NOV>", "<NOV>", "abc" },
    };
    for (const Row& r : rows) {
        // A fresh property for each row, since the write changes the value that the next read
        // would see.
        clsProperty p;
        p.value = r.raw;
        EXPECT_EQ(p.StringValue(), r.read) << r.raw;
        p.SetStringValue("abc");
        EXPECT_EQ(p.value, r.written) << r.raw;
    }
}

TEST(Elements, TypeIsStoredInUpperCase)
{
    clsElements list;
    ElementPtr e = list.Add("t", "Text");
    EXPECT_EQ(e->ElementType(), "TEXT");
    EXPECT_TRUE(e->IsText());
    EXPECT_FALSE(e->IsList());
    // The setter must convert to upper case just as Add does, or the type checks would miss a type
    // set later.
    e->SetElementType("uselayer");
    EXPECT_TRUE(e->IsUseLayer());
    EXPECT_EQ(e->SubElements().Count(), 0);
}

TEST(Document, CollectionsExistEmpty)
{
    // Nothing has been read yet, so the four collections must exist from construction on, and
    // Clear must accept a document without content.
    clsOvrinInterface doc;
    EXPECT_EQ(doc.Layers().Count(), 0);
    EXPECT_EQ(doc.Templates().Count(), 0);
    EXPECT_EQ(doc.Fonts().Count(), 0);
    EXPECT_EQ(doc.Headers().Count(), 0);
    doc.Clear();
}

// Elements under test stand in a list of their own outside the document, so a lookup can use the
// document only for the definitions that an element refers to.
class ValueLookup : public ::testing::Test {
protected:
    ElementPtr Template(const char* name) { return doc.Templates().Add(name, "template"); }
    ElementPtr Font(const char* name) { return doc.Fonts().Add(name, "fonttype"); }
    clsOvrinInterface doc;
    clsElements layer;
};

// The nearest value wins. At first e and t1 have no color, so the walk goes from e over t1 to t2;
// then t1 gets a color and hides that of t2, and last e hides both.
TEST_F(ValueLookup, OwnValueThenTemplateChainThenFonts)
{
    ElementPtr e = layer.Add("e", "text");
    e->Properties.Add("template", "t1");
    ElementPtr t1 = Template("t1");
    t1->Properties.Add("template", "T2"); // keys of definitions ignore letter case
    ElementPtr t2 = Template("t2");
    t2->Properties.Add("color", "#FF0000");
    EXPECT_EQ(doc.GetElementValue("color", *e), "#FF0000");
    t1->Properties.Add("color", "#00FF00");
    EXPECT_EQ(doc.GetElementValue("color", *e), "#00FF00");
    e->Properties.Add("color", "'#0000FF'");
    EXPECT_EQ(doc.GetElementValue("color", *e), "'#0000FF'"); // raw, quotes kept
    // A name that no element on the chain has gives an empty string, not an error.
    EXPECT_EQ(doc.GetElementValue("size", *e), "");
}

// The walk follows references in property order, not all templates first: "missing" is skipped,
// font f supplies size 12 before template t can offer 20, and align, which f lacks, comes from t.
TEST_F(ValueLookup, ReferencesAreTriedInTheOrderTheyStand)
{
    ElementPtr e = layer.Add("e", "text");
    e->Properties.Add("template", "missing");
    e->Properties.Add("fonttype", "f");
    e->Properties.Add("template", "t");
    e->Properties.Add("template", "'t'"); // a quoted reference finds nothing
    Font("f")->Properties.Add("size", "12");
    ElementPtr t = Template("t");
    t->Properties.Add("size", "20");
    t->Properties.Add("align", "center");
    EXPECT_EQ(doc.GetElementValue("size", *e), "12");
    EXPECT_EQ(doc.GetElementValue("align", *e), "center");
}

// The templates run a, b and back to a through the name "A", and the font refers to itself. The
// walk must notice both returns, the first in spite of the letter case.
TEST_F(ValueLookup, AChainThatComesBackEndsWithoutAValue)
{
    ElementPtr e = layer.Add("e", "text");
    e->Properties.Add("template", "a");
    Template("a")->Properties.Add("template", "b");
    Template("b")->Properties.Add("template", "A");
    Font("self")->Properties.Add("fonttype", "self");
    e->Properties.Add("fonttype", "self");
    EXPECT_EQ(doc.GetElementValue("color", *e), "");
    // Definitions inside a loop still count: b is read before the walk comes back to a.
    doc.Templates().Item("b")->Properties.Add("color", "1");
    EXPECT_EQ(doc.GetElementValue("color", *e), "1");
}

TEST_F(ValueLookup, ALongChainIsCutAtTheLinkLimitAndSaysWhere)
{
    const int limit = clsOvrinInterface::kChainLinkLimit;
    ElementPtr e = layer.Add("e", "text");
    e->Properties.Add("template", "t0");
    // Builds the definitions t0 to t(limit+5), each referring to the next, so the chain goes on
    // well past the limit. Counting from t0, t(limit-1) is the last of the first `limit`
    // definitions.
    for (int i = 0; i <= limit + 5; ++i)
        Template(("t" + std::to_string(i)).c_str())
            ->Properties.Add("template", "t" + std::to_string(i + 1));
    // The last definition within the limit is still read; the one after it is not.
    doc.Templates().Item("t" + std::to_string(limit - 1))->Properties.Add("near", "1");
    doc.Templates().Item("t" + std::to_string(limit))->Properties.Add("far", "1");
    ChainCut cut;
    EXPECT_EQ(doc.GetElementValue("near", *e, &cut), "1");
    // The chain is longer than the limit here too, but the value turned up before it, so no cut is
    // reported.
    EXPECT_FALSE(cut.bCut);
    EXPECT_EQ(doc.GetElementValue("far", *e, &cut), "");
    EXPECT_TRUE(cut.bCut);
    EXPECT_FALSE(cut.bFont);
    // The cut names the first definition that was not read, which is the one to look at when a
    // value is missing.
    EXPECT_EQ(cut.strName, "t" + std::to_string(limit));

    // A loop is not a long chain, however often the walk would go round it.
    ElementPtr f = layer.Add("f", "text");
    // The loop is entered at b, behind a. A check that compared only with the first definition
    // would never see b come round again.
    f->Properties.Add("fonttype", "a");
    Font("a")->Properties.Add("fonttype", "b");
    Font("b")->Properties.Add("fonttype", "c");
    Font("c")->Properties.Add("fonttype", "b");
    ChainCut none;
    EXPECT_EQ(doc.GetElementValue("size", *f, &none), "");
    EXPECT_FALSE(none.bCut);
}
