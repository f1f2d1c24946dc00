// The path functions, with both separators.
#include "paths/PathFunctions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

TEST(PathFunctions, Extension)
{
    // The result is in lower case and cut to three characters, so jpeg gives jpe.
    EXPECT_EQ(GetFileExtension("C:\\skins\\images\\icon.jpeg"), "jpe");
    EXPECT_EQ(GetFileExtension("Button.BMP"), "bmp");
    EXPECT_EQ(GetFileExtension("noext"), "");
    EXPECT_EQ(GetFileExtension("a.b/c"), "b/c"); // the last "." of the whole path
}

TEST(PathFunctions, BaseName)
{
    struct Row {
        const char* path;
        bool keep;
        const char* base;
    };
    // A $ is dropped, and a # ends the name: arrow#4.spr loses its extension even when it is to be
    // kept, while img.bmp#3 keeps .bmp because that stands before the #.
    const Row rows[] = {
        { "C:\\skin\\btn$ok.bmp", false, "btnok" },
        { "C:\\skin\\btn$ok.bmp", true, "btnok.bmp" },
        { "C:\\skin\\arrow#4.spr", false, "arrow" },
        { "C:\\skin\\arrow#4.spr", true, "arrow" },
        { "folder\\img.bmp#3", true, "img.bmp" },
        { "/home/u/skin/main_800_480.ui", false, "main_800_480" },
        { "mixed\\dir/name.ui", true, "name.ui" },
        { "plain", false, "plain" },
        { "", true, "" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetFileBaseName(r.path, r.keep), r.base) << r.path;
}

TEST(PathFunctions, FolderPart)
{
    // An empty result stands both for no folder and for the root, so a caller cannot tell main.ui
    // from /main.ui by it.
    EXPECT_EQ(GetFilePath("main.ui"), "");
    EXPECT_EQ(GetFilePath("C:\\skins\\main.ui"), "C:\\skins");
    EXPECT_EQ(GetFilePath("/a/b/main.ui"), "/a/b");
    EXPECT_EQ(GetFilePath("/main.ui"), "");
    EXPECT_EQ(GetFilePath("a\\b/c"), "a\\b");
}

TEST(PathFunctions, NormalizeCollapsesParentSegments)
{
    struct Row {
        const char* in;
        const char* out;
    };
    // Each .. takes away the segment before it, and stays where there is none. In C:\a\..\..\b the
    // first takes a and the second takes C:, leaving b.
    const Row rows[] = {
        { "C:\\a\\b\\..\\c", "C:\\a\\c" },
        { "a\\..\\b", "b" },
        { "\\..\\x", "\\..\\x" },
        { "C:\\a\\..\\..\\b", "b" },
        { "/skin/800_480/ui/../main_scheme.ui", "/skin/800_480/main_scheme.ui" },
        { "/skin/ui/../../common/ui", "/common/ui" },
        { "/x/../y", "/y" },
        { "/../y", "/../y" },
        { "a\\b/../c", "a\\c" },
        { "no/parent", "no/parent" },
    };
    for (const Row& r : rows) {
        // NormalizePath changes its argument as well as returning the result, so each row works on
        // its own copy and both are checked.
        std::string path = r.in;
        EXPECT_EQ(NormalizePath(path), r.out) << r.in;
        EXPECT_EQ(path, r.out);
    }
}

TEST(PathFunctions, SkinFormatFromTheEndOfTheName)
{
    // Widths of three and four digits count, a prefix is not needed, and the format must close the
    // name: two digits on either side or a trailing x give an empty result.
    EXPECT_EQ(SkinFormatFromName("main_800_480"), "800_480");
    EXPECT_EQ(SkinFormatFromName("main_1024_600"), "1024_600");
    EXPECT_EQ(SkinFormatFromName("800_480"), "800_480");
    EXPECT_EQ(SkinFormatFromName("main_80_480"), "");
    EXPECT_EQ(SkinFormatFromName("main_800_48"), "");
    EXPECT_EQ(SkinFormatFromName("main_800_480x"), "");
    EXPECT_EQ(SkinFormatFromName("main"), "");
    EXPECT_EQ(SkinFormatFromName("templates"), "");
}

TEST(PathFunctions, Wildcards)
{
    EXPECT_TRUE(MatchesWildcard("templates_main.ui", "templates*.ui"));
    EXPECT_TRUE(MatchesWildcard("Templates.UI", "templates*.ui"));
    EXPECT_FALSE(MatchesWildcard("main.ui", "templates*.ui"));
    EXPECT_TRUE(MatchesWildcard("a.ui", "*.ui"));
    EXPECT_FALSE(MatchesWildcard("a.uix", "*.ui"));
    EXPECT_TRUE(MatchesWildcard("abc", "a?c"));
}

TEST(PathFunctions, FilesOnDisk)
{
    TempFolder t;
    const std::string file = t.Write("Skin/Common/Button.BMP", "BM");
    t.Write("Skin/b.ui", "");
    t.Write("Skin/A.ui", "");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(t / "Skin"));
    EXPECT_FALSE(FileExists(t / "missing.bmp"));
    EXPECT_FALSE(FileExists(""));
#ifndef _WIN32
    EXPECT_EQ(ResolveFileIgnoringCase(t / "skin/common/button.bmp"), file);
    // The .. stays in the result while the names on both sides of it take their spelling on disk.
    EXPECT_EQ(ResolveFileIgnoringCase(t / "skin/common/../COMMON/button.bmp"),
        t / "Skin/Common/../Common/Button.BMP");
    EXPECT_EQ(ResolveFileIgnoringCase(t / "skin/missing.bmp"), "");
#endif
    const std::vector<std::string> names = ListFolder(t / "Skin", "*.ui");
    EXPECT_EQ(names, (std::vector<std::string> { "A.ui", "b.ui" }));
    const std::vector<std::string> all = ListFolder(t / "Skin", "*", true);
    // With folders let in, Common sorts after b.ui; by bytes it would come before.
    EXPECT_EQ(all, (std::vector<std::string> { "A.ui", "b.ui", "Common" }));
    // Skin/x does not exist, so the .. has to be collapsed as text for the two to match.
    EXPECT_TRUE(SamePath(t / "Skin/x/../A.ui", t / "Skin/A.ui"));
    EXPECT_FALSE(SamePath(t / "Skin/A.ui", t / "Skin/b.ui"));
}
