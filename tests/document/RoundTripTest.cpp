// Golden files of the reader and writer, and the round trip: what the writer writes reads back
// into a document that writes the very same bytes again.
#include "DocumentDump.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p)
{
    std::string bytes;
    ReadFileBytes(p.string(), bytes);
    return bytes;
}

void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string Format(const std::string& text)
{
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);
    return WriteTemplateText(doc);
}

// Each folder of tests/data/document holds input.ui, expected.dump (the document read) and
// expected.ui (the text written). OVRIN8_UPDATE_GOLDEN=1 rewrites the expected files.
TEST(Golden, EveryCaseFolder)
{
    const bool update = std::getenv("OVRIN8_UPDATE_GOLDEN") != nullptr;
    int cases = 0;
    for (const fs::directory_entry& dir :
        fs::directory_iterator(fs::path(OVRIN8_TEST_DATA) / "document")) {
        if (!dir.is_directory())
            continue;
        ++cases;
        SCOPED_TRACE(dir.path().filename().string());
        clsOvrinInterface doc;
        ASSERT_TRUE(ReadTemplateFile(doc, (dir.path() / "input.ui").string(), false));
        const std::string dump = DumpDocument(doc);
        const std::string written = WriteTemplateText(doc);
        if (update) {
            WriteAll(dir.path() / "expected.dump", dump);
            WriteAll(dir.path() / "expected.ui", written);
        }
        EXPECT_EQ(dump, ReadAll(dir.path() / "expected.dump"));
        EXPECT_EQ(ShowBytes(written), ShowBytes(ReadAll(dir.path() / "expected.ui")));
        EXPECT_EQ(ShowBytes(Format(written)), ShowBytes(written));
    }
    EXPECT_GT(cases, 0);
}

// Token soup from a fixed seed: tags, quotes, slashes, scripts, closings and line breaks in
// every order. Whatever is read, the second save writes the same bytes as the first.
TEST(RoundTrip, WriteReadWriteIsStable)
{
    const char* pieces[] = {
        "<",
        ">",
        "/>",
        "/",
        " ",
        "\t",
        "=",
        "'",
        "\"",
        "x",
        "Ab",
        "_1",
        "#",
        "$",
        "+",
        "-",
        ";",
        "\\",
        ".",
        ",",
        "\xE9",
        "\r",
        "\n",
        "\r\n",
        "layer ",
        "/layer",
        "script ",
        "/script",
        "var ",
        "/var",
        "header",
        "/header",
        "template ",
        "fonttype ",
        "text ",
        "uselayer ",
        "state ",
        "element_template ",
        "/text",
        "<NOV>",
        "bold",
        "x=1 ",
        "t='a b' ",
        "v=",
        "line;",
    };
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 120);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            text += pieces[pick(random)];
        const std::string first = Format(text);
        const std::string second = Format(first);
        ASSERT_EQ(ShowBytes(second), ShowBytes(first)) << "input: " << ShowBytes(text);
    }
}

} // namespace
