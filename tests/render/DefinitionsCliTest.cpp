// ovrin8-cli rename and check --unused on copies of the example skin, and the unknown layers that
// check finds.
#include "CliRun.h"
#include "RenderFixture.h"

#include <QFile>

#include <filesystem>
#include <set>

namespace {

#ifdef OVRIN8_CLI

using fixture::Cli;
using fixture::CliRun;
using fixture::Q;
namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, just like an empty one, so comparing with this text
// proves something only where the expected text is not empty. It is opened without text mode, so
// the \r\n line ends stay as they are on disk.
std::string FileText(const std::string& path)
{
    QFile f(Q(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The search restarts one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". Case matters, so FONTTYPE and fonttype are different texts here.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// GoogleTest builds a new fixture for each test, so each one works on its own copy of the example
// skin and may rename, overwrite and add files without touching the examples or another test. The
// paths are joined with plain slashes because the tests look for them word for word in the tool's
// output.
struct SkinCopy : ::testing::Test {
    fixture::Folder folder;
    std::string skin;
    std::string main;
    std::string templates;

    void SetUp() override
    {
        skin = folder.Path("skin");
        fs::copy(OVRIN8_EXAMPLES "/skin", skin, fs::copy_options::recursive);
        main = skin + "/800_480/ui/main_800_480.ui";
        templates = skin + "/800_480/ui/templates_800_480.ui";
    }
    // Extra options go after the skin path, so the two names and the folder keep their places
    // whether or not a test passes options.
    CliRun Rename(const char* from, const char* to, QStringList more = {})
    {
        return Cli(QStringList {
                       QStringLiteral("rename"), QLatin1String(from), QLatin1String(to), Q(skin) }
            + more);
    }
    CliRun Check() { return Cli({ QStringLiteral("check"), Q(skin) }); }
    CliRun RenderAll(const std::string& out)
    {
        return Cli({ QStringLiteral("render"), Q(skin + "/800_480/ui"), QStringLiteral("--all"),
            QStringLiteral("-o"), Q(out), QStringLiteral("--skin-dir"), Q(skin),
            QStringLiteral("--quiet") });
    }
};

TEST_F(SkinCopy, RenameAFontAcrossTheSkinDrawsEveryScreenAsBefore)
{
    // Set before the rename, so that the end of the test can tell whether the rewritten file took
    // over the old one's mode. 0640 differs from the 0644 a new file gets under the common umask
    // 022.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(templates, mode);
    ASSERT_EQ(RenderAll(folder.Path("before")).code, 0);
    const CliRun checkBefore = Check();
    const std::string mainBefore = FileText(main);
    const std::string templatesBefore = FileText(templates);
    // Only references have the equals sign, so the definition of base_font is not in these counts.
    // The rename must report the same numbers as its uses.
    const std::size_t inMain = Count(mainBefore, "fonttype=base_font");
    const std::size_t inTemplates = Count(templatesBefore, "fonttype=base_font");
    // More than one use in each file, so that a rename stopping at the first one would be noticed.
    ASSERT_GT(inMain, 1u);
    ASSERT_GT(inTemplates, 1u);

    // The dry run says what it would change and writes nothing.
    const CliRun dry = Rename("base_font", "body_font", { QStringLiteral("--dry-run") });
    ASSERT_EQ(dry.code, 0) << dry.err;
    // Two line ends: one line for each of the two changed files, and no others.
    EXPECT_EQ(Count(dry.out, "\n"), 2u) << dry.out;
    EXPECT_NE(
        dry.out.find(templates + ": " + std::to_string(inTemplates) + " uses\n"), std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find(main + ": " + std::to_string(inMain) + " uses\n"), std::string::npos)
        << dry.out;
    EXPECT_EQ(FileText(main), mainBefore);
    EXPECT_EQ(FileText(templates), templatesBefore);
    EXPECT_FALSE(fs::exists(skin + "/800_480/ui/main_800_480.bak"));

    const CliRun real = Rename("base_font", "body_font");
    ASSERT_EQ(real.code, 0) << real.err;
    EXPECT_EQ(real.out, dry.out);
    // Written as Save writes: the old file kept as the backup.
    EXPECT_EQ(FileText(skin + "/800_480/ui/main_800_480.bak"), mainBefore);
    EXPECT_EQ(FileText(skin + "/800_480/ui/templates_800_480.bak"), templatesBefore);
    // The bare name is searched for this time, so the definition must have changed along with the
    // references.
    EXPECT_EQ(Count(FileText(main), "base_font"), 0u);
    EXPECT_EQ(Count(FileText(templates), "base_font"), 0u);
    // The definition has its new name, while its own reference to another font, scheme_text, stays
    // as it was.
    EXPECT_EQ(Count(FileText(templates), "FONTTYPE body_font fonttype=scheme_text"), 1u);
    EXPECT_EQ(fs::status(templates).permissions() & fs::perms::all, mode);

    // Nothing more is wrong, and every screen draws as before.
    const CliRun checkAfter = Check();
    // The copy need not be free of problems beforehand; what counts is that the exit code and the
    // list stay the same.
    EXPECT_EQ(checkAfter.code, checkBefore.code);
    EXPECT_EQ(checkAfter.out, checkBefore.out);
    ASSERT_EQ(RenderAll(folder.Path("after")).code, 0);
    const CliRun same = Cli({ QStringLiteral("compare"), Q(folder.Path("before")),
        Q(folder.Path("after")), QStringLiteral("-o"), Q(folder.Path("diff")) });
    EXPECT_EQ(same.code, 0) << same.out << same.err;
    // Guards against a comparison of next to nothing: the index must mention at least five
    // pictures.
    EXPECT_GT(Count(FileText(folder.Path("after/index.html")), ".png"), 4u);
}

TEST_F(SkinCopy, RenameRefusesAndWritesNothing)
{
    const std::string mainBefore = FileText(main);
    const std::string templatesBefore = FileText(templates);
    const struct {
        const char* from;
        const char* to;
        const char* said;
    } rows[] = {
        { "base_font", "title_font", "already has a font named title_font" },
        // The reference file of the skin's format folder has it.
        { "btn_base", "scheme_button", "already has a template named scheme_button" },
        { "base_font", "two words", "would not read" },
        { "no_such", "other", "no file defines" },
    };
    // The rows share one copy of the skin, which works because a refusal changes nothing; the
    // files are compared once, after the last row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        const CliRun r = Rename(row.from, row.to);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(FileText(main), mainBefore);
    EXPECT_EQ(FileText(templates), templatesBefore);
    EXPECT_EQ(Cli({ QStringLiteral("rename"), QStringLiteral("a") }).code, 2);
}

TEST_F(SkinCopy, RenameLeavesAFileAloneThatWritingWouldShorten)
{
    // The stray line is not kept by the reader: writing the file would lose it.
    const std::string text = "<template t color=#FFFFFF>\r\n<layer l>\r\n\t<text x template=t>\r\n"
                             "stray words\r\n</layer>\r\n";
    // The template t is both defined and used here, so the rename has something to change and the
    // refusal must come from the stray line.
    folder.Write("lone/screen.ui", text);
    const CliRun r = Cli({ QStringLiteral("rename"), QStringLiteral("t"), QStringLiteral("u"),
        Q(folder.Path("lone")) });
    // Code 1, not the 2 of the refused names: here the names are fine and the file is the
    // obstacle.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not kept"), std::string::npos) << r.err;
    EXPECT_EQ(FileText(folder.Path("lone/screen.ui")), text);
    EXPECT_FALSE(fs::exists(folder.Path("lone/screen.bak")));
}

TEST_F(SkinCopy, CheckUnusedListsThePicturesAndDefinitionsNothingUses)
{
    // The example skin uses all it has.
    const CliRun clean = Cli({ QStringLiteral("check"), QStringLiteral("--unused"), Q(skin) });
    ASSERT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.out, "");

    // The sizes come back as the last column of the expected lines: 40 and 7 bytes here, and 11
    // for "Stripes=4\r\n", nine characters and the line end.
    folder.Write("skin/800_480/spare.bmp", std::string(40, 'x'));
    folder.Write("skin/common/spare_icon.jpg", std::string(7, 'y'));
    folder.Write("skin/common/vga/800_480/spare.spr", "Stripes=4\r\n");
    // Not a picture, and a picture in a folder the lookup does not search.
    folder.Write("skin/800_480/notes.txt", "n");
    folder.Write("skin/800_480/ui/spare_in_ui.bmp", "z");
    // Appended to the existing text, since replacing it would take away definitions that the skin
    // uses.
    std::string text = FileText(templates);
    text += "<template spare_template color=#FFFFFF>\r\n<fonttype spare_font fontsize=3>\r\n";
    folder.Write("skin/800_480/ui/templates_800_480.ui", text);

    const CliRun r = Cli({ QStringLiteral("check"), QStringLiteral("--unused"), Q(skin) });
    ASSERT_EQ(r.code, 0) << r.err;
    std::set<std::string> lines;
    std::size_t start = 0;
    // Splits the output at its line ends: "a\nb\n" gives "a", then "b", and the loop stops when no
    // further line end is found. The set makes the order of the lines irrelevant.
    for (std::size_t end = r.out.find('\n'); end != std::string::npos;
         start = end + 1, end = r.out.find('\n', start))
        lines.insert(r.out.substr(start, end - start));
    // Picture lines carry the resolved path, while definition lines carry the path as the test
    // spelled it. The two differ where the temporary folder is reached through a link.
    const std::string canonical = fs::weakly_canonical(fs::path(skin)).string();
    EXPECT_EQ(lines,
        std::set<std::string>({ "unused-picture\t" + canonical + "/800_480/spare.bmp\t40",
            "unused-picture\t" + canonical + "/common/spare_icon.jpg\t7",
            "unused-picture\t" + canonical + "/common/vga/800_480/spare.spr\t11",
            "unused-definition\t" + templates + "\tTEMPLATE:spare_template",
            "unused-definition\t" + templates + "\tFONTTYPE:spare_font" }))
        << r.out;
    // Notes only: the problems check is another question.
    EXPECT_EQ(
        Cli({ QStringLiteral("check"), QStringLiteral("--unused"), Q(folder.Path("missing")) })
            .code,
        2);
}

TEST_F(SkinCopy, CheckFindsAStatesUseOfALayerThatDoesNotExist)
{
    std::string text = FileText(main);
    // One state with a good use and a bad one: the single finding expected below shows that status
    // is accepted and gone is not.
    text += "<state broken>\r\n\t<uselayer status>\r\n\t<uselayer gone>\r\n</state>\r\n";
    folder.Write("skin/800_480/ui/main_800_480.ui", text);
    const CliRun r
        = Cli({ QStringLiteral("check"), Q(main), QStringLiteral("--skin-dir"), Q(skin) });
    EXPECT_EQ(r.code, 1);
    // The node path runs from the inside out: the use of gone, then the state broken around it.
    // The column between the two tabs, which names the attribute for a missing picture, is empty
    // here.
    EXPECT_NE(r.out.find(main + "\tUgone|Sbroken\t\tgone\tunknown-layer\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(Count(r.out, "unknown-layer"), 1u);
}

#endif

} // namespace
