// The reader's tokenizer and tag words, on small texts.
#include "DocumentDump.h"
#include "document/TemplateReader.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Starts from an empty document, so the dump shows only what this one text produced.
std::string Read(const std::string& text, bool external = false)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, external);
    return DumpDocument(doc);
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores only and wants no duplicates.
struct Case {
    const char* name;
    const char* text;
    const char* dump;
};

class ReaderCases : public ::testing::TestWithParam<Case> { };

TEST_P(ReaderCases, ReadsAsExpected)
{
    EXPECT_EQ(Read(GetParam().text), GetParam().dump);
}

// In the dumps <NOV> is the value of an attribute written without "=". A quote inside an unquoted
// value opens a quoted stretch: in x=abc'd e'f the blank does not end the value, the second quote
// does, and f is left as an attribute of its own. A quoted value may run over a line end, which is
// stored as one CR whether the file has CR LF or LF. A slash directly after an unquoted value
// belongs to it, so x=1/> gives 1/.
const Case kCases[] = {
    { "NamesLowerCasedValuesKeepCase", "<layer L>\n<text t X=Abc>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: x=Abc\n" },
    { "QuotesKeptOtherKindIsPlain", "<layer L>\n<text t a=\"it's\" b='say \"hi\"'>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: a=\"it's\" | b='say \"hi\"'\n" },
    { "QuoteInTheMiddleOfAValue", "<layer L>\n<text t x=abc'd e'f>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: x=abc'd e' | f=<NOV>\n" },
    { "UnquotedValueStopsAtOtherCharacters", "<layer L>\n<text t x=1,2>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: x=1 | 2=<NOV>\n" },
    { "FlagBeforeTheEnd", "<layer L>\n<text t bold>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: bold=<NOV>\n" },
    { "UselayerWithSlashEnd", "<state S>\n<uselayer status/>",
        "L/STATE 'S' [S]:\nL/  USELAYER 'status' [status]:\n" },
    { "SlashAfterAValueBelongsToIt", "<layer L>\n<text t x=1/>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: x=1/\n" },
    { "ContainerWordWithSlashIsAnElement", "<layer L>\n<layer/ x>",
        "L/LAYER 'L' [L]:\nL/  LAYER/ 'x' [x]:\n" },
    { "ClosingWordOfAnElementMakesAnElement", "<layer L>\n</text>",
        "L/LAYER 'L' [L]:\nL/  /TEXT '' []:\n" },
    { "ClosingVarClosesTheContainer", "<var a=1>\n<text t>\n</var>\n<text u>",
        "L/VAR '' []: a=1\nL/  TEXT 't' [t]:\n" },
    { "ClosingVarInsideALayerIsAnElement", "<layer L>\n<text a>\n</var>\n<text b>",
        "L/LAYER 'L' [L]:\nL/  TEXT 'a' [a]:\nL/  /VAR '' []:\nL/  TEXT 'b' [b]:\n" },
    { "AttributesOnAClosingLineGoToTheCurrentElement", "<layer L x=1>\n</layer x y=2>",
        "L/LAYER 'L' [L]: x=1 | y=2\n" },
    { "VarLinesInTheHeader", "<header>\n<var name=a value=1>\n<var name=b>\n</header>",
        "H/VAR '' []: name=a | value=1\nH/VAR '' [[0]]: name=b\n" },
    { "MultiLineValueJoinsWithOneCr", "<layer L>\n<text t text='one\r\ntwo' x=1>\n<text u>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: text='one\\rtwo' | x=1\nL/  TEXT 'u' [u]:\n" },
    { "QuoteOpenAtTheEndOfTheFile", "<layer L>\n<text t text=\"open\nrest",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: text=\"open\\rrest\n" },
    { "EmptyValueAtTheEndOfTheLine", "<layer L>\n<text t a=   \n<text u b=>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: a=\nL/  TEXT 'u' [u]: b=\n" },
    { "EmptyValueTakesTheNextName", "<layer L>\n<text t a= b=1>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: a=b\n" },
    { "StrayCharactersAreSkipped", "<layer L>\n<text t \"+ x=1 # ; - \\ y=2>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: x=1 | y=2\n" },
    { "ALessThanEndsTheAttributes", "<layer L>\n<text t x=1 <y=2>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: x=1\n" },
    { "BytesAbove127SeparateOutsideQuotes", "<layer L>\n<text t a=x\xE9y b='\xE9\xFF'>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]: a=x | y=<NOV> | b='\xE9\xFF'\n" },
    { "LineEndsOfEveryKind", "<layer A>\r<text a>\n<text b>\r\n<text c>",
        "L/LAYER 'A' [A]:\nL/  TEXT 'a' [a]:\nL/  TEXT 'b' [b]:\nL/  TEXT 'c' [c]:\n" },
    { "LastCharacterWithoutLineBreak", "<layer A x=5", "L/LAYER 'A' [A]: x=5\n" },
    { "ScriptLinesTrimmedAndEmptyLinesKept",
        "<layer L>\n<script s>\n\t  a = 1; \t\n\n</script>\nignored\n",
        "L/LAYER 'L' [L]:\nL/  SCRIPT 's' [s]: ScriptLine=a = 1; | ScriptLine[0]=\n" },
    { "TopLevelScriptIsAContainer", "<script g>\nx;\n<text t>\ny;\n</script>\n<text u>",
        "L/SCRIPT 'g' [g]: ScriptLine=x;\nL/  TEXT 't' [t]: ScriptLine=y;\n" },
    { "TagInsideAScriptBlockGoesToTheContainer",
        "<layer L>\n<script s>\na;\n<text t x=1>\nb;\n</script>",
        "L/LAYER 'L' [L]:\nL/  SCRIPT 's' [s]: ScriptLine=a;\nL/  TEXT 't' [t]: x=1 | "
        "ScriptLine=b;\n" },
    { "ElementOutsideEveryContainerIsDropped", "<text t x=1>\nline\n<layer L>",
        "L/LAYER 'L' [L]:\n" },
    { "NoNameAndNoTag", "<layer L>\n<>\n< >\n<!-- note -->",
        "L/LAYER 'L' [L]:\nL/   '' []:\nL/   '' [[0]]:\nL/   '' [[1]]: note=<NOV>\n" },
    { "TextBeforeTheTagIsInsignificant", "<layer L>\n  ., <text t>",
        "L/LAYER 'L' [L]:\nL/  TEXT 't' [t]:\n" },
    { "EmptyFile", "", "" },
};

INSTANTIATE_TEST_SUITE_P(Reader, ReaderCases, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, WorkedExampleGivesTheListedDocument)
{
    // Covers all four collections at once. Two texts share the name title, so the second gets the
    // key title[0], and the script line loses its indent but keeps its inner blanks.
    const std::string text
        = "<header>\n<var name=skin_version value=2>\n</header>\n"
          "<template btn_base color=#FFFFFF align=center>\n"
          "<fonttype small size=12 bold>\n"
          "<layer main x=0 y=0>\n"
          "    <text title x=10 y=20 text='Main menu' template=btn_base fonttype=small>\n"
          "    <text title x=10 y=40>\n"
          "    <uselayer status/>\n"
          "    <script init>\n"
          "        count = 1;\n"
          "    </script>\n"
          "</layer>\n";
    EXPECT_EQ(Read(text),
        "H/VAR '' []: name=skin_version | value=2\n"
        "T/TEMPLATE 'btn_base' [btn_base]: color=#FFFFFF | align=center\n"
        "F/FONTTYPE 'small' [small]: size=12 | bold=<NOV>\n"
        "L/LAYER 'main' [main]: x=0 | y=0\n"
        "L/  TEXT 'title' [title]: x=10 | y=20 | text='Main menu' | template=btn_base | "
        "fonttype=small\n"
        "L/  TEXT 'title' [title[0]]: x=10 | y=40\n"
        "L/  USELAYER 'status' [status]:\n"
        "L/  SCRIPT 'init' [init]: ScriptLine=count = 1;\n");
}

// The mark goes only to the top of each collection: text e inside the layer has no ext, while the
// script after the closed layer stands at the top and has it.
TEST(Reader, ExternalMarksEveryTopLevelElementAndDefinition)
{
    EXPECT_EQ(
        Read("<header>\n<var a=1>\n</header>\n<template t>\n<fonttype f>\n<layer L>\n<text e>\n"
             "</layer>\n<script s>\n</script>\n",
            true),
        "H/VAR '' [] ext: a=1\nT/TEMPLATE 't' [t] ext:\nF/FONTTYPE 'f' [f] ext:\n"
        "L/LAYER 'L' [L] ext:\nL/  TEXT 'e' [e]:\nL/SCRIPT 's' [s] ext:\n");
}

TEST(Reader, ExistingContentStaysAndStateStartsAfresh)
{
    clsOvrinInterface doc;
    // The first text ends with its header and script still open. That is why layer a lands among
    // the headers.
    ReadTemplateText(doc, "<header>\n<layer a>\n<script s>\n", false);
    // If the open header or script survived into this call, layer b would join the headers and the
    // loose line would be added to script s. Instead b goes to the layers and the line is dropped.
    ReadTemplateText(doc, "<layer b>\nnot a script line\n", false);
    EXPECT_EQ(DumpDocument(doc), "H/LAYER 'a' [a]:\nH/  SCRIPT 's' [s]:\nL/LAYER 'b' [b]:\n");
}

// With this many equal names, a search for a free suffix that began at 0 for every line would need
// some 800 million steps, so the keys must come from something faster and still be the same.
TEST(Reader, LongScriptBlockGetsConsecutiveKeys)
{
    std::string text = "<script big>\n";
    for (int i = 0; i < 40000; ++i)
        text += "line;\n";
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);
    // A script outside any layer is itself a top-level element, so it is the first item of Layers
    // and holds the lines.
    const clsProperties& props = doc.Layers().Item(1)->Properties;
    ASSERT_EQ(props.Count(), 40000);
    EXPECT_EQ(props.Item(40000)->IDKey(), "ScriptLine[39998]");
    EXPECT_EQ(props.ItemExist("scriptline[33000]")->value, "line;");
}

TEST(Reader, RemoveCharsRemovesEveryCharacterOfTheSet)
{
    EXPECT_EQ(RemoveChars("a\tb\rc\t", "\t\r"), "abc");
    // Letter case counts in the set: only the small a goes.
    EXPECT_EQ(RemoveChars("Aa", "a"), "A");
}

} // namespace

// The expected lines are numbers counted from 1, in the order of the text.
struct NotKeptCase {
    const char* name;
    const char* text;
    std::vector<std::int64_t> lines;
};

class NotKeptCases : public ::testing::TestWithParam<NotKeptCase> { };

TEST_P(NotKeptCases, CountsTheLinesThatHaveNoPlace)
{
    clsOvrinInterface doc;
    ReadReport report;
    ReadTemplateText(doc, GetParam().text, false, &report);
    EXPECT_EQ(report.notKept, GetParam().lines);
}

const NotKeptCase kNotKept[] = {
    { "EverythingKept", "<header>\n<var a=1>\n</header>\n\n  \t\n<layer L>\n<text t>\n</layer>\n",
        {} },
    { "ElementOutsideEveryContainer", "<text t x=1>\n<layer L>\n</layer>\n<sprite s>\n", { 1, 4 } },
    { "ClosingVarWithoutAnyContainer", "<layer L>\n</layer>\n</var>\n", { 3 } },
    { "TextOutsideTagsAndScripts", "<layer L>\nnote\n<text t>\n   \n", { 2 } },
    { "AttributesWithoutAnElement", "<header x=1>\n<layer L>\n", { 1 } },
    { "ScriptLinesAfterADroppedElement", "<script s>\n</script>\n<script g>\na;\n</script>\n", {} },
    { "ScriptLinesWithNoElementToTakeThem",
        "<layer L>\n</layer>\n<script s>\n</script>\n<text t>\n", { 5 } },
    { "ContinuedValueCountsItsFirstLine", "<text t a='x\ny'>\n<layer L>\n", { 1 } },
};

INSTANTIATE_TEST_SUITE_P(Reader, NotKeptCases, ::testing::ValuesIn(kNotKept),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, NotKeptMessageNamesTheFileAndAtMostTenLines)
{
    ReadReport report;
    // An empty report gives an empty message, so a caller can tell from the text alone whether
    // there is something to show.
    EXPECT_EQ(NotKeptMessage("a.ui", report), "");
    report.notKept = { 7 };
    // One line needs the singular in three places: line, is and line again.
    EXPECT_EQ(NotKeptMessage("a.ui", report), "1 line of a.ui is not kept: line 7");
    report.notKept = { 12, 40 };
    EXPECT_EQ(
        NotKeptMessage("/s/main.ui", report), "2 lines of /s/main.ui are not kept: lines 12, 40");
    report.notKept.clear();
    for (int i = 1; i <= 11; ++i)
        report.notKept.push_back(i * 2);
    EXPECT_EQ(NotKeptMessage("b.ui", report),
        "11 lines of b.ui are not kept: lines 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, \u2026");
}
