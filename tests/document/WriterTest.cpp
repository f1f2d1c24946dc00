// The writer's layout, and that what it writes reads back as the same document.
#include "DocumentDump.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <gtest/gtest.h>

namespace {

// Each call reads into a document of its own, so nothing carries over between two texts. Equal
// dumps are how the tests below decide that two texts read as the same document.
std::string Dump(const std::string& text)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);
    return DumpDocument(doc);
}

// One load and save in memory. Applying it to its own result shows whether a saved file changes
// again on the next save.
std::string Format(const std::string& text)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);
    return WriteTemplateText(doc);
}

TEST(Writer, WorkedExampleLayout)
{
    // The input is untidy on purpose: bare \n endings, lower-case tags, a child without
    // indentation, and two texts that are both named title.
    const std::string input
        = "<header>\n<var name=skin_version value=2>\n</header>\n"
          "<template btn_base color=#FFFFFF align=center>\n"
          "<fonttype small size=12 bold>\n"
          "<layer main x=0 y=0>\n"
          "\t<text title x=10 y=20 text='Main menu' template=btn_base fonttype=small>\n"
          "\t<text title x=10 y=40>\n\t<uselayer status/>\n"
          "\t<script init>\n\t\tcount = 1;\n\t</script>\n</layer>\n";
    // Tags and the bold flag come out in upper case, while header, names and values stay as typed.
    // Both texts keep the name title, without the suffix that makes keys unique in a list. The var
    // has no name, which leaves two blanks after VAR.
    const std::string expected
        = "<header>\r\n\t<VAR  name=skin_version value=2>\r\n</header>\r\n\r\n"
          "<TEMPLATE btn_base color=#FFFFFF align=center>\r\n"
          "<FONTTYPE small size=12 BOLD>\r\n"
          "<LAYER main x=0 y=0>\r\n"
          "\t<TEXT title x=10 y=20 text='Main menu' template=btn_base fonttype=small>\r\n"
          "\t<TEXT title x=10 y=40>\r\n\t<USELAYER status/>\r\n"
          "\t<SCRIPT init>\r\n\t\tcount = 1;\r\n\t</SCRIPT>\r\n\r\n"
          "</LAYER>\r\n\r\n";
    EXPECT_EQ(ShowBytes(Format(input)), ShowBytes(expected));
    // The writer has no part in this check: it reads the hand-written layout and the input, and
    // both must give the same dump.
    EXPECT_EQ(Dump(expected), Dump(input));
}

// The name becomes part of the test's name, so it must be unique among the rows and hold only
// letters, digits and underscores.
struct Case {
    const char* name;
    const char* input;
    const char* written;
};

class WriterCases : public ::testing::TestWithParam<Case> { };

// The exact text, and what reading it gives back: the same document as the input, and once more
// the same text.
TEST_P(WriterCases, WritesAndReadsBack)
{
    const Case& c = GetParam();
    const std::string written = Format(c.input);
    EXPECT_EQ(ShowBytes(written), ShowBytes(c.written));
    EXPECT_EQ(Dump(written), Dump(c.input));
    EXPECT_EQ(ShowBytes(Format(written)), ShowBytes(written));
}

// A row belongs here only if its written text gives the same dump as its input; others go into the
// stable-values test below. Small differences matter: a layer with a child gets a closing tag and
// a blank line, one without is a single line, yet a childless layer followed by a top-level script
// is closed too. A line break read inside a value is written as \r alone.
const Case kCases[] = {
    { "EmptyDocument", "", "" },
    { "NoHeaderBlockWithoutHeaders", "<layer a>", "<LAYER a>\r\n" },
    { "FlagsInUpperCaseAndRepeatedNames", "<template t bold x=1 x=2>",
        "<TEMPLATE t BOLD x=1 x=2>\r\n" },
    { "LayerWithOneChild", "<layer a>\n<text t x=1>\n</layer>\n<layer b>",
        "<LAYER a>\r\n\t<TEXT t x=1>\r\n</LAYER>\r\n\r\n<LAYER b>\r\n" },
    { "ValueReadOverTwoLines", "<layer a>\n<text t v='x\ny'>",
        "<LAYER a>\r\n\t<TEXT t v='x\ry'>\r\n</LAYER>\r\n\r\n" },
    { "EmptyValueAtTheEnd", "<layer a>\n<text t v=>",
        "<LAYER a>\r\n\t<TEXT t v=>\r\n</LAYER>\r\n\r\n" },
    { "TopLevelScriptWithChildren",
        "<script g>\nx;\n<text t>\ny;\n</script>\n<script h>\n</script>",
        "<SCRIPT g>\r\n\tx;\r\n\t<TEXT t>\r\n\t\ty;\r\n</SCRIPT>\r\n\r\n<SCRIPT "
        "h>\r\n</SCRIPT>\r\n\r\n" },
    { "TagInsideAContainerScriptBlock",
        "<layer L>\n<script s>\na;\n<text t x=1>\nb;\n<text u>\n</script>\n<text v>\n</layer>",
        "<LAYER L>\r\n\t<SCRIPT s>\r\n\t\ta;\r\n\t<TEXT t x=1>\r\n\t\tb;\r\n\t</SCRIPT>\r\n\r\n"
        "\t<TEXT u>\r\n\t<TEXT v>\r\n</LAYER>\r\n\r\n" },
    { "ScriptLeftOpenAcrossLayers",
        "<layer L>\n<script s>\na;\n</layer>\n\n<layer M>\n<text t>\n\nb;\n</layer>\n",
        "<LAYER L>\r\n\t<SCRIPT s>\r\n\t\ta;\r\n\t\t\r\n</LAYER>\r\n<LAYER M>\r\n\t<TEXT "
        "t>\r\n\t\t\r\n"
        "\t\tb;\r\n\t</SCRIPT>\r\n\r\n</LAYER>\r\n\r\n" },
    { "VarWithChildren", "<header>\n<var a=1>\n<text t>\n</var>\n<var b=2>\n</header>",
        "<header>\r\n\t<VAR  a=1>\r\n\t\t<TEXT t>\r\n\t</VAR>\r\n\r\n\t<VAR  "
        "b=2>\r\n</header>\r\n\r\n" },
    { "EmptyNameAndEmptyTypeBeforeAttributes", "<layer L>\n<text # x=1>\n<!-- note -->\n<text>",
        "<LAYER L>\r\n\t<TEXT # x=1>\r\n\t<# # NOTE>\r\n\t<TEXT >\r\n</LAYER>\r\n\r\n" },
    { "NamesEndingInSlash", "<layer L>\n<text a// x=1>\n<uselayer b//>\n<text c//>",
        "<LAYER L>\r\n\t<TEXT a// x=1>\r\n\t<USELAYER b//>\r\n\t<TEXT c//>\r\n</LAYER>\r\n\r\n" },
    { "LayerWithoutChildrenBeforeATopLevelScript", "<layer a>\n</layer>\n<script s>\nx;\n</script>",
        "<LAYER a>\r\n</LAYER>\r\n<SCRIPT s>\r\n\tx;\r\n</SCRIPT>\r\n\r\n" },
    { "HeaderContainerBeforeATopLevelScript",
        "<script s>\n</script>\n<header>\n<var a=1>\n</header>",
        "<header>\r\n\t<VAR  a=1>\r\n\t</VAR>\r\n</header>\r\n\r\n<SCRIPT "
        "s>\r\n</SCRIPT>\r\n\r\n" },
};

// Without this function the tests would be numbered; with it a failure reads
// Writer/WriterCases.WritesAndReadsBack/EmptyDocument.
INSTANTIATE_TEST_SUITE_P(Writer, WriterCases, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

// Cases where the written file cannot give back the same raw values: it must read back the
// same way every time after the first save.
TEST(Writer, NormalisedValuesReadBackStably)
{
    struct Row {
        const char* input;
        const char* written;
    };
    const Row rows[] = {
        // name= next=v would read back as name=next.
        { "<layer a>\n<text t v=; w=1>", "<LAYER a>\r\n\t<TEXT t v=\"\" w=1>\r\n</LAYER>\r\n\r\n" },
        // A quote left open at the end of the file is closed.
        { "<layer a>\n<text t v='open", "<LAYER a>\r\n\t<TEXT t v='open'>\r\n</LAYER>\r\n\r\n" },
        // Attributes of a script tag line come back as script lines; a flag as its name.
        { "<script init bold x=5 t='a\n  b'>\n</script>",
            "<SCRIPT init>\r\n\tBOLD\r\n\t5\r\n\t'a\r\n\tb'\r\n</SCRIPT>\r\n\r\n" },
        // Script lines of a template defined inside a script block have no block to stand in.
        { "<script s>\n<template t c=1>\nline\n</script>",
            "<TEMPLATE t c=1>\r\n<SCRIPT s>\r\n</SCRIPT>\r\n\r\n" },
    };
    for (const Row& r : rows) {
        const std::string written = Format(r.input);
        EXPECT_EQ(ShowBytes(written), ShowBytes(r.written)) << r.input;
        EXPECT_EQ(ShowBytes(Format(written)), ShowBytes(written)) << r.input;
    }
}

TEST(Writer, ExternalElementsAreLeftOut)
{
    clsOvrinInterface doc;
    // The flag covers everything this call reads, so the header block, the template, the layer and
    // its child must all be missing from the output.
    ReadTemplateText(
        doc, "<header>\n<var a=1>\n</header>\n<template ext>\n<layer refs>\n<text x>", true);
    // Read into the same document, so the writer has to tell the elements of the two reads apart.
    ReadTemplateText(doc, "<template own c=1>\n<layer main>", false);
    EXPECT_EQ(
        ShowBytes(WriteTemplateText(doc)), ShowBytes("<TEMPLATE own c=1>\r\n<LAYER main>\r\n"));
}

TEST(Writer, WriteElementOfACollection)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, "<layer a>\n<text t x=1>\n<uselayer u>", false);
    // Two children, two tabs before each, and a line break between them but none after the last.
    // The uselayer gains its closing slash although the input had none.
    EXPECT_EQ(ShowBytes(WriteElement(doc.Layers().Item(1)->SubElements(), 2)),
        ShowBytes("\t\t<TEXT t x=1>\r\n\t\t<USELAYER u/>"));
}

TEST(Writer, BackupPathUsesTheFileNameOnly)
{
    EXPECT_EQ(BackupPath("C:\\skins\\main.ui"), "C:\\skins\\main.bak");
    // The only dot is in the folder name, so nothing is cut and .bak is appended. The next line
    // checks the same with backslashes.
    EXPECT_EQ(BackupPath("/a/my.skins/main"), "/a/my.skins/main.bak");
    EXPECT_EQ(BackupPath("a\\my.skins\\main"), "a\\my.skins\\main.bak");
    EXPECT_EQ(BackupPath("main"), "main.bak");
    // Only the part after the last dot is replaced, so .tar stays.
    EXPECT_EQ(BackupPath("x.tar.ui"), "x.tar.bak");
}

} // namespace
