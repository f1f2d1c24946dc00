// The skin-file search: candidate order in both modes, its messages, path normalisation, and the
// letter-case fallback.
#include "RenderFixture.h"

#include "paths/PathFunctions.h"
#include "render/SkinFileLookup.h"

namespace {

// The template file sits two levels below skin, so a candidate is built by climbing from its
// folder: one parent step reaches the format folder, two reach the level that holds common. SetUp
// writes nothing below skins, so a candidate there fails until a test puts a file in it.
struct LookupSkin : ::testing::Test {
    fixture::Folder folder;
    ApplicationValues values;
    TextRenderSink sink;
    std::string skin;

    void SetUp() override
    {
        skin = folder.Path("skin");
        folder.Write("skin/800_480/ui/main_800_480.ui", "");
        values.CurrentTemplateFile = skin + "/800_480/ui/main_800_480.ui";
        values.DefaultSkinDirectory = folder.Path("skins");
        values.CurrentSkinFormat = "800_480";
    }
};

TEST_F(LookupSkin, FailedSearchReportsEveryCandidateInOrderThenAnEmptyLine)
{
    const std::string S = values.DefaultSkinDirectory;
    // Without the flag the format folder comes before common, and within each pair the skin comes
    // before the default directory; the vga folder is the last resort. The final message is
    // followed by one more line end, which closes the report.
    const std::string expectedFalse = "Unable to locate img.bmp in " + skin
        + "/800_480/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + S
        + "/800_480/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + skin
        + "/common/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + S
        + "/common/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + S + "/common/vga/800_480/img.bmp\r\n\r\n";
    // Starts as true so that the check below proves a failed search writes false.
    bool found = true;
    // The folder and the "#3" are cut off before the search, so the messages name img.bmp alone. A
    // failed search still returns a path, that of its last candidate.
    EXPECT_EQ(FindSkinFile("folder\\img.bmp#3", false, values, sink, nullptr, &found),
        S + "/common/vga/800_480/img.bmp");
    EXPECT_FALSE(found);
    EXPECT_EQ(sink.info, expectedFalse);

    sink.info.clear();
    // With the flag the two pairs swap places, common first, while the vga folder stays last.
    const std::string expectedTrue = "Unable to locate img.bmp in " + skin
        + "/common/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + S
        + "/common/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + skin
        + "/800_480/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + S
        + "/800_480/img.bmp\r\n"
          "Unable to locate img.bmp in "
        + S + "/common/vga/800_480/img.bmp\r\n\r\n";
    // The leading "$" is not part of the file name: it appears in neither the messages nor the
    // candidates.
    FindSkinFile("$img.bmp", true, values, sink);
    EXPECT_EQ(sink.info, expectedTrue);
}

TEST_F(LookupSkin, UnsetFoldersSkipTheirCandidates)
{
    // An empty format drops the two candidates that need its name, both under the default
    // directory. The skin's own 800_480 stays, because it is reached from the template's folder
    // and not through CurrentSkinFormat.
    values.CurrentSkinFormat.clear();
    FindSkinFile("a.bmp", false, values, sink);
    EXPECT_EQ(sink.info,
        "Unable to locate a.bmp in " + skin
            + "/800_480/a.bmp\r\n"
              "Unable to locate a.bmp in "
            + skin
            + "/common/a.bmp\r\n"
              "Unable to locate a.bmp in "
            + values.DefaultSkinDirectory + "/common/a.bmp\r\n\r\n");
    sink.info.clear();
    // Without a default directory three of the five candidates go, the vga one included.
    values.DefaultSkinDirectory.clear();
    values.CurrentSkinFormat = "800_480";
    FindSkinFile("a.bmp", true, values, sink);
    EXPECT_EQ(sink.info,
        "Unable to locate a.bmp in " + skin
            + "/common/a.bmp\r\n"
              "Unable to locate a.bmp in "
            + skin + "/800_480/a.bmp\r\n\r\n");
}

TEST_F(LookupSkin, FirstExistingCandidateWinsSilently)
{
    // both.bmp exists in two places, so the order decides which is returned; vga.bmp exists just
    // at the last candidate.
    folder.Write("skin/800_480/both.bmp", "x");
    folder.Write("skin/common/both.bmp", "x");
    folder.Write("skins/common/vga/800_480/vga.bmp", "x");
    bool found = false;
    // Candidates keep their ".." segments: the file system resolves them.
    EXPECT_EQ(FindSkinFile("both.bmp", false, values, sink, nullptr, &found),
        skin + "/800_480/ui/../both.bmp");
    EXPECT_TRUE(found);
    EXPECT_EQ(
        FindSkinFile("both.bmp", true, values, sink), skin + "/800_480/ui/../../common/both.bmp");
    EXPECT_EQ(FindSkinFile("vga.bmp", false, values, sink),
        values.DefaultSkinDirectory + "/common/vga/800_480/vga.bmp");
    // The four misses before vga.bmp was found leave no trace: messages are passed on when the
    // whole search fails.
    EXPECT_EQ(sink.info, "");
}

TEST_F(LookupSkin, NameDifferingInLetterCaseIsFoundAsSpelledOnDisk)
{
    folder.Write("skin/800_480/Button.BMP", "x");
    bool found = false;
    const std::string path = FindSkinFile("button.bmp", false, values, sink, nullptr, &found);
    EXPECT_TRUE(found);
    // The returned path must carry the spelling on disk, since a case-sensitive file system would
    // not open the requested one.
    EXPECT_EQ(GetFileBaseName(path, true), "Button.BMP");
    EXPECT_EQ(sink.info, "");
}

TEST(Lookup, WithoutTemplateFileCandidatesStartAtTheRoot)
{
    // With no template file the folder part is empty, so candidates begin with "/..", and
    // normalising keeps a parent step that has no name before it to cancel.
    ApplicationValues values;
    TextRenderSink sink;
    FindSkinFile("nothing_here.bmp", false, values, sink);
    EXPECT_EQ(sink.info,
        "Unable to locate nothing_here.bmp in /../nothing_here.bmp\r\n"
        "Unable to locate nothing_here.bmp in /../../common/nothing_here.bmp\r\n\r\n");
}

TEST(Lookup, NormalizePathCollapsesParentSegments)
{
    // A parent step cancels the name before it, and a drive counts as a name: in the fourth case
    // the first step removes a, the second removes C:, and b is left.
    const std::pair<std::string, std::string> cases[] = {
        { "C:\\a\\b\\..\\c", "C:\\a\\c" },
        { "a\\..\\b", "b" },
        { "\\..\\x", "\\..\\x" },
        { "C:\\a\\..\\..\\b", "b" },
        { "/skin/800_480/ui/../../common/x.bmp", "/skin/common/x.bmp" },
    };
    for (const auto& [in, out] : cases) {
        std::string path = in;
        EXPECT_EQ(NormalizePath(path), out) << in;
        EXPECT_EQ(path, out) << in;
    }
}

TEST(Lookup, MissingFileMessageNormalisesTheCandidateInPlace)
{
    // The message is appended to, so earlier text must survive.
    std::string message = "before\r\n";
    std::string candidate = "/s/f/ui/../x.bmp";
    MissingFileMessage(message, "x.bmp", candidate);
    EXPECT_EQ(message, "before\r\nUnable to locate x.bmp in /s/f/x.bmp\r\n");
    EXPECT_EQ(candidate, "/s/f/x.bmp");
}

} // namespace
