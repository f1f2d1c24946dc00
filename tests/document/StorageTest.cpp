// How the document holds what it reads: keyed lists that stay consistent under removals and
// insertions at any place, unique keys next to keys that entered otherwise, and handles that
// keep their property or element after the list or the document is gone.
#include "document/TemplateReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The keys of a list in position order.
std::vector<std::string> KeysOf(const clsElements& list)
{
    std::vector<std::string> keys;
    for (const ElementPtr& e : list)
        keys.push_back(e->IDKey);
    return keys;
}
std::vector<std::string> KeysOf(const clsProperties& list)
{
    std::vector<std::string> keys;
    for (const PropertyPtr& p : list)
        keys.push_back(p->IDKey());
    return keys;
}

template <typename List> std::string KeyOf(const List& list, std::int32_t position);
template <> std::string KeyOf(const clsElements& list, std::int32_t position)
{
    return list.Item(position)->IDKey;
}
template <> std::string KeyOf(const clsProperties& list, std::int32_t position)
{
    return list.Item(position)->IDKey();
}

template <typename List> void AddNamed(List& list, const std::string& name);
template <> void AddNamed(clsElements& list, const std::string& name)
{
    list.Add(name, "text");
}
template <> void AddNamed(clsProperties& list, const std::string& name)
{
    list.Add(name, "v");
}

// Every key finds its own position, in any letter case, and a removed key finds nothing.
template <typename List>
void ExpectConsistent(const List& list, const std::vector<std::string>& model,
    const std::vector<std::string>& gone, const std::string& step)
{
    ASSERT_EQ(KeysOf(list), model) << step;
    for (std::size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(list.PositionOf(model[i]), static_cast<std::int32_t>(i + 1)) << step;
        EXPECT_EQ(list.PositionOf(Lower(model[i])), static_cast<std::int32_t>(i + 1)) << step;
    }
    for (const std::string& key : gone) {
        if (std::find(model.begin(), model.end(), key) == model.end()) {
            EXPECT_EQ(list.PositionOf(key), 0) << step << ": " << key;
        }
    }
}

template <typename List> void RemoveAndInsertEverywhere(std::size_t size)
{
    // Names repeat so that suffixed keys are among them; one differs from another by letter case.
    List list;
    std::vector<std::string> model;
    for (std::size_t i = 0; i < size; ++i) {
        AddNamed(list, i % 3 == 0 ? "Btn" : "n" + std::to_string(i));
        model.push_back(KeyOf(list, list.Count()));
    }
    std::vector<std::string> gone;
    std::mt19937 random(static_cast<unsigned>(size));
    for (int round = 0; round < 60 && !model.empty(); ++round) {
        const std::string step
            = "size " + std::to_string(size) + ", round " + std::to_string(round);
        const std::int32_t position = round % 4 == 0
            ? list.Count()
            : 1 + static_cast<std::int32_t>(random() % model.size());
        auto taken = list.Item(position);
        list.Remove(position);
        gone.push_back(model[static_cast<std::size_t>(position - 1)]);
        model.erase(model.begin() + (position - 1));
        ExpectConsistent(list, model, gone, step + " after a removal");
        if (round % 3 == 0) {
            // Put back where it was, as an undo does.
            list.Insert(taken, position);
            model.insert(model.begin() + (position - 1), gone.back());
            ExpectConsistent(list, model, gone, step + " after putting back");
        }
    }
}

} // namespace

TEST(Storage, ListsStayConsistentUnderRemovalsAndInsertionsAnywhere)
{
    // Short lists are scanned, long ones indexed; 17 crosses the point where the index is made.
    for (std::size_t size : { 8u, 17u, 60u, 300u }) {
        RemoveAndInsertEverywhere<clsElements>(size);
        RemoveAndInsertEverywhere<clsProperties>(size);
    }
}

TEST(Storage, AKeyThatEnteredAsANameIsNotGivenAgain)
{
    // name[n] added as a name of its own, before and after the list grew long enough for an
    // index, and put back by an insertion: the suffix search passes over each.
    struct Row {
        int before; // items added before
        int between; // items added after the name, before the equal names
    };
    for (const Row& r : { Row { 0, 0 }, Row { 0, 30 }, Row { 30, 0 } }) {
        clsProperties props;
        for (int i = 0; i < r.before; ++i)
            props.Add("f" + std::to_string(i), "");
        props.Add("b[2]", "direct");
        for (int i = 0; i < r.between; ++i)
            props.Add("g" + std::to_string(i), "");
        std::vector<std::string> keys;
        for (int i = 0; i < 5; ++i)
            keys.push_back(props.Add("B", "")->IDKey());
        EXPECT_EQ(keys, (std::vector<std::string> { "B", "B[0]", "B[1]", "B[3]", "B[4]" }))
            << r.before << " " << r.between;
        EXPECT_EQ(props.ItemExist("b[2]")->value, "direct");

        // A removed suffix is given again first; one put back by an undo is passed over.
        PropertyPtr one = props.ItemExist("B[1]");
        const std::int32_t at = props.PositionOf("B[1]");
        props.Remove(at);
        EXPECT_EQ(props.Add("B", "")->IDKey(), "B[1]");
        props.Remove(props.Count());
        props.Insert(one, at);
        EXPECT_EQ(props.Add("B", "")->IDKey(), "B[5]");
    }
}

TEST(Storage, HandlesKeepWhatTheyShowAfterTheirDocumentIsGone)
{
    PropertyPtr color;
    PropertyPtr line;
    ElementPtr button;
    {
        clsOvrinInterface doc;
        ReadTemplateText(doc,
            "<layer main>\r\n\t<button ok x=1 COLOR='#FF0000' x=2>\r\n\t<script s>\r\n\t\ta = "
            "1;\r\n\t</script>\r\n</layer>\r\n",
            false);
        const ElementPtr main = doc.Layers().Item("main");
        button = main->SubElements().Item("ok");
        color = button->Properties.Item("color");
        line = main->SubElements().Item("s")->Properties.Item(1);
        doc.Clear();
    }
    EXPECT_EQ(color->value, "'#FF0000'");
    EXPECT_EQ(color->IDKey(), "color");
    EXPECT_EQ(line->value, "a = 1;");
    EXPECT_EQ(line->Key(), "ScriptLine");
    EXPECT_EQ(KeysOf(button->Properties), (std::vector<std::string> { "x", "color", "x[0]" }));
    color.reset();
    line.reset();
    EXPECT_EQ(button->Properties.ItemExist("x[0]")->value, "2");
}

TEST(Storage, APropertyMovedToAnotherDocumentLivesThere)
{
    clsOvrinInterface target;
    ReadTemplateText(target, "<layer b y=0>\r\n", false);
    clsProperties& into = target.Layers().Item(1)->Properties;
    {
        clsOvrinInterface source;
        ReadTemplateText(source, "<layer a x=1 w=5 h=6>\r\n", false);
        clsProperties& from = source.Layers().Item(1)->Properties;
        PropertyPtr w = from.Item("w");
        from.Remove("w");
        into.Insert(w, 1);
        // Edits on either side leave the other alone.
        from.Add("w", "7");
        w->value = "8";
    }
    EXPECT_EQ(KeysOf(into), (std::vector<std::string> { "w", "y" }));
    EXPECT_EQ(into.Item("W")->value, "8");
    into.Remove(2);
    into.Add("z", "9");
    EXPECT_EQ(KeysOf(into), (std::vector<std::string> { "w", "z" }));
    into.Remove("w");
    EXPECT_EQ(KeysOf(into), (std::vector<std::string> { "z" }));
}

TEST(Storage, ANodeKeyLeavesTheStoredKeyAsItIs)
{
    clsProperties props;
    props.Add("x", "1");
    PropertyPtr second = props.Add("x", "2");
    second->NodeKey = "Px[0]|Ee|Lmain";
    EXPECT_EQ(second->IDKey(), "x[0]");
    EXPECT_EQ(second->Key(), "x");
    EXPECT_EQ(second->NodeKey.str(), "Px[0]|Ee|Lmain");
    EXPECT_EQ(props.PositionOf("X[0]"), 2);
    // A copy of the node key is its text alone.
    LazyText copy = second->NodeKey;
    EXPECT_EQ(copy.str(), "Px[0]|Ee|Lmain");
    second->NodeKey = copy;
    second->NodeKey = std::string();
    EXPECT_TRUE(second->NodeKey.empty());
    EXPECT_EQ(second->IDKey(), "x[0]");
    EXPECT_EQ(props.ItemExist("x[0]"), second);
}

TEST(Storage, ReadingManyFilesKeepsEachFilesOwnLists)
{
    // Files read one after the other into one document, as the folder view reads them: each
    // file's elements keep their properties and children, and the top-level lists their order.
    clsOvrinInterface doc;
    for (int f = 0; f < 30; ++f)
        ReadTemplateText(doc,
            "<layer main x=" + std::to_string(f) + ">\r\n\t<text t y=" + std::to_string(f)
                + ">\r\n\t<script s>\r\n\t\tline " + std::to_string(f)
                + ";\r\n\t</script>\r\n</layer>\r\n<template t" + std::to_string(f) + " c=1>\r\n",
            false);
    ASSERT_EQ(doc.Layers().Count(), 30);
    EXPECT_EQ(doc.Layers().Item(1)->IDKey, "main");
    EXPECT_EQ(doc.Layers().Item(30)->IDKey, "main[28]");
    for (int f = 0; f < 30; ++f) {
        const ElementPtr layer = doc.Layers().Item(f + 1);
        EXPECT_EQ(layer->Properties.Item("x")->value, std::to_string(f));
        EXPECT_EQ(layer->SubElements().Item("t")->Properties.Item("y")->value, std::to_string(f));
        EXPECT_EQ(layer->SubElements().Item("s")->Properties.Item(1)->value,
            "line " + std::to_string(f) + ";");
    }
    EXPECT_EQ(doc.Templates().Item("T29")->Properties.Item("c")->value, "1");
}
