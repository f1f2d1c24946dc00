// The engine of uses: who the value lookup makes read a definition, agreeing with the lookup itself
// through chains, loops and the link limit; what a rename may be called and what it changes.
#include "render/Uses.h"
#include "document/TemplateReader.h"
#include "document/clsOvrinInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

std::set<std::string> Users(const std::vector<Use>& uses)
{
    std::set<std::string> users;
    for (const Use& use : uses)
        users.insert(use.element + (use.through.empty() ? "" : " via " + use.through));
    return users;
}

// Every element of the document that the value lookup reads the target for, asked of the lookup
// itself: the target alone holds the property "marker".
std::set<const clsElement*> ReadersByLookup(const clsOvrinInterface& doc, const clsElement& target)
{
    std::set<const clsElement*> readers;
    auto ask = [&](const ElementPtr& e) {
        if (e.get() != &target && !doc.GetElementValue("marker", *e).empty())
            readers.insert(e.get());
    };
    for (const ElementPtr& t : doc.Templates())
        ask(t);
    for (const ElementPtr& l : doc.Layers())
        for (const ElementPtr& e : l->SubElements())
            ask(e);
    return readers;
}

TEST(Uses, ADefinitionIsUsedWhereverTheLookupReadsIt)
{
    // A chain that runs past the link limit, a loop, a branch that leaves the chain, a font.
    std::string text;
    const int links = clsOvrinInterface::kChainLinkLimit + 3;
    for (int i = 0; i < links; ++i)
        text += "<template c" + std::to_string(i) + " template=c" + std::to_string(i + 1) + ">\r\n";
    text += "<template c" + std::to_string(links) + " marker=1>\r\n";
    text += "<template loop1 template=loop2>\r\n<template loop2 template=loop1 x=1>\r\n";
    text += "<template side template=loop1 other=c5>\r\n";
    text += "<layer l>\r\n";
    for (const int start : { 0, 2, 3, 4, links - 1 })
        text += "\t<text e" + std::to_string(start) + " template=c" + std::to_string(start)
            + ">\r\n";
    text += "\t<text looped template=loop1 template=c" + std::to_string(links - 2) + ">\r\n";
    text += "\t<text quoted template='c5'>\r\n</layer>\r\n";
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);

    for (const std::string& target : { "c" + std::to_string(links), std::string("c900") }) {
        SCOPED_TRACE(target);
        const ElementPtr definition = doc.Templates().Item(target);
        // The marker moves to the definition looked at, so that the lookup says who reads it.
        for (const ElementPtr& t : doc.Templates())
            if (const PropertyPtr m = t->Properties.PropertyExist("marker"))
                t->Properties.Remove(m->IDKey());
        definition->Properties.Add("marker", "1");
        std::set<const clsElement*> listed;
        for (const Use& use : FindDefinitionUses(doc, *definition, DefinitionKind::Template, {}))
            listed.insert(use.user.get());
        EXPECT_EQ(listed, ReadersByLookup(doc, *definition));
        EXPECT_FALSE(listed.empty());
    }
}

TEST(Uses, DirectAndThroughAreTold)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc,
        "<fonttype base color=#FFFFFF>\r\n<fonttype big fonttype=base>\r\n"
        "<template btn fonttype=big>\r\n<template self template=self fonttype=base>\r\n"
        "<layer l>\r\n\t<text a fonttype=base>\r\n\t<text b fonttype=BIG>\r\n"
        "\t<button c template=btn>\r\n</layer>\r\n",
        false);
    const ElementPtr base = doc.Fonts().Item("base");
    EXPECT_EQ(Users(FindDefinitionUses(doc, *base, DefinitionKind::Font, {})),
        std::set<std::string>({ "FONTTYPE:big", "TEMPLATE:btn via FONTTYPE:big", "TEMPLATE:self",
            "TEXT:a", "TEXT:b via FONTTYPE:big" }));
    // A template's fonttype is read for the template, not for an element that names the template.
    const ElementPtr self = doc.Templates().Item("self");
    EXPECT_TRUE(FindDefinitionUses(doc, *self, DefinitionKind::Template, {}).empty());
    // Nothing but itself names self.
    const std::vector<const clsElement*> unused = UnusedDefinitions(doc);
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0]->IDKey, "self");
}

TEST(Uses, ANewNameMustBeFreeAndReadBack)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, "<template btn>\r\n<template taken>\r\n<fonttype font>\r\n", false);
    const ElementPtr btn = doc.Templates().Item("btn");
    const struct {
        const char* name;
        bool accepted;
    } rows[] = {
        { "btn_main", true },
        { "BTN", true }, // its own name in other letters
        { "font", true }, // a font's name is no template's
        { "taken", false },
        { "Taken", false },
        { "two words", false },
        { "", false },
        { "a|b", false },
        { "a>b", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(DefinitionNameRefusal(doc, DefinitionKind::Template, *btn, row.name).empty(),
            row.accepted)
            << row.name;
}

TEST(Uses, RenameChangesTheDefinitionAndTheNamesOfTheFilesOwnElementsOnly)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, "<layer ref>\r\n\t<text r template=old>\r\n</layer>\r\n", true);
    ReadTemplateText(doc,
        "<template old color=#FFFFFF>\r\n<template next template=OLD>\r\n"
        "<layer l>\r\n\t<text a template=old>\r\n\t<text b template='old'>\r\n</layer>\r\n",
        false);
    const RenameCount count = RenameDefinitions(doc, DefinitionKind::Template, "old", "fresh");
    EXPECT_EQ(count.definitions, 1);
    EXPECT_EQ(count.uses, 2);
    ASSERT_TRUE(doc.Templates().ItemExist("fresh"));
    EXPECT_EQ(doc.Templates().ItemExist("fresh")->strName, "fresh");
    EXPECT_FALSE(doc.Templates().ItemExist("old"));
    // Its place among the templates stays.
    EXPECT_EQ(doc.Templates().PositionOf("fresh"), 1);
    const clsElements& own = doc.Layers().Item("l")->SubElements();
    EXPECT_EQ(own.Item("a")->Properties.Item("template")->value, "fresh");
    // A quoted name names nothing for the lookup, and a reference file is not the file's.
    EXPECT_EQ(own.Item("b")->Properties.Item("template")->value, "'old'");
    EXPECT_EQ(doc.Layers().Item("ref")->SubElements().Item("r")->Properties.Item("template")->value,
        "old");
    EXPECT_EQ(doc.GetElementValue("color", *own.Item("a")), "#FFFFFF");
}

} // namespace
