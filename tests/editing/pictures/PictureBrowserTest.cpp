// The browser of the skin's pictures: the folders of the lookup in its order, thumbnails as the
// preview decodes the pictures, and the search, choosing and cancelling as the user does them.
#include "tests/render/RenderFixture.h"

#include "editing/pictures/PictureBrowser.h"
#include "render/PictureFolders.h"
#include "render/SkinImage.h"
#include "shell/FileDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixture::Bmp;
using fixture::RL;

constexpr QRgb kMagenta = 0xFFFF00FFu;

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// A skin as the editor finds it: the template in SKIN/800_480/ui, pictures beside the format
// folder, in the common folder and in the common folder of the format.
class PictureBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        values.DefaultSkinDirectory = folder.Path("skin");
        values.CurrentSkinFormat = "800_480";
        values.CurrentTemplateFile = folder.Path("skin/800_480/ui/main_800_480.ui");
        folder.Write("skin/800_480/ui/main_800_480.ui", "<layer main>\r\n</layer>\r\n");
        // button.bmp is in the format folder and in the common folder: the lookup's order decides.
        folder.Write("skin/800_480/button.bmp",
            Bmp(20, 10, [](int x, int) { return x < 5 ? kMagenta : qRgb(10, 200, 30); }));
        folder.Write("skin/800_480/rl.bmp", RlPicture());
        folder.Write("skin/800_480/knob.spr", "[Sprite]\r\nStripes=4\r\n");
        folder.Write("skin/800_480/knob.bmp", KnobStrip(qRgb(200, 0, 0)));
        folder.Write("skin/800_480/notes.txt", "not a picture");
        folder.Write("skin/common/button.bmp", Bmp(8, 8, [](int, int) { return qRgb(0, 0, 250); }));
        folder.Write("skin/common/arrow.bmp", Bmp(8, 8, [](int, int) { return qRgb(90, 90, 0); }));
        folder.Write("skin/common/broken.bmp", "XX not a picture");
        folder.Write("skin/common/vga/800_480/Logo.BMP",
            Bmp(120, 60, [](int x, int y) { return qRgb(x * 2, y * 4, 100); }));
    }

    // Six by three: three red, two skipped, one green; a row of two greens; an empty row.
    static std::string RlPicture()
    {
        return RL(
            6, 3, { 0, 0xF800, 0x07E0 }, { { 0xFE, 1, 3, 0xFF, 2, 2 }, { 2, 2, 0xFF, 3 }, {} });
    }

    // Three frames of 5 x 4 stacked: each a colour of its own with a magenta corner.
    static std::string KnobStrip(QRgb first)
    {
        return Bmp(5, 12, [first](int x, int y) {
            if (x == 0 && y % 4 == 0)
                return kMagenta;
            return y < 4 ? first : y < 8 ? qRgb(0, 180, 0) : qRgb(0, 0, 180);
        });
    }

    std::unique_ptr<PictureBrowser> Open(const char* reference)
    {
        auto browser = std::make_unique<PictureBrowser>(
            PictureChoice { QString::fromUtf8(reference), values }, cache);
        browser->show();
        browser->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(browser.get()));
        return browser;
    }

    static bool AllMade(PictureBrowser& browser)
    {
        return QTest::qWaitFor([&] { return browser.Model().AllMade(); }, 10000);
    }

    static int RowNamed(PictureModel& model, const std::string& path)
    {
        for (int r = 0; r < model.rowCount(); ++r)
            if (std::filesystem::equivalent(model.PathAt(r), path))
                return r;
        return -1;
    }

    // The names the list shows, in order.
    static QStringList Shown(const PictureBrowser& browser)
    {
        QStringList names;
        const QAbstractItemModel* m = browser.Pictures()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, 0).data(PictureModel::NameRole).toString();
        return names;
    }

    static QString CurrentName(const PictureBrowser& browser)
    {
        return browser.Pictures()->currentIndex().data(PictureModel::NameRole).toString();
    }

    // Every pixel of the thumbnail is the decoded picture's, grown by a whole factor, or the
    // checkerboard where the picture is magenta. The picture's pixel (x, y) stands at the
    // thumbnail's (left + x * factor, top + y * factor).
    static void ExpectShows(
        const QImage& thumbnail, const QImage& decoded, QRect source, int left, int top, int factor)
    {
        for (int y = 0; y < source.height() * factor; ++y)
            for (int x = 0; x < source.width() * factor; ++x) {
                const QRgb want
                    = decoded.pixel(source.left() + x / factor, source.top() + y / factor);
                const QRgb got = thumbnail.pixel(left + x, top + y);
                if (want == kMagenta)
                    ASSERT_TRUE(got == kCheckerLight || got == kCheckerDark)
                        << "at " << left + x << "," << top + y;
                else
                    ASSERT_EQ(got, want) << "at " << left + x << "," << top + y;
            }
    }

    fixture::Folder folder;
    ApplicationValues values;
    ThumbnailCache cache;
};

TEST_F(PictureBrowserTest, FoldersAreTheLookupsInItsOrderEachOnce)
{
    // A template outside the skin folder makes all five candidates differ.
    values.CurrentTemplateFile = folder.Path("work/ui/main.ui");
    folder.Write("work/ui/main.ui", "");
    folder.Write("Common/a.bmp", ""); // found by the lookup without regard to case
    const std::string root = folder.Root();
    struct Case {
        bool commonFirst;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        { false,
            { root + "/work", root + "/skin/800_480", root + "/common", root + "/skin/common",
                root + "/skin/common/vga/800_480" } },
        { true,
            { root + "/common", root + "/skin/common", root + "/work", root + "/skin/800_480",
                root + "/skin/common/vga/800_480" } },
    };
    for (const Case& c : cases) {
        const std::vector<PictureFolder> folders = PictureFolders(c.commonFirst, values);
        std::vector<std::string> paths;
        for (const PictureFolder& f : folders)
            paths.push_back(f.path);
        EXPECT_EQ(paths, c.folders) << "common first: " << c.commonFirst;
        for (const PictureFolder& f : folders)
            EXPECT_EQ(std::filesystem::canonical(f.onDisk),
                std::filesystem::canonical(f.path == root + "/common" ? root + "/Common" : f.path));
    }
    values.CurrentSkinFormat = "640_480";
    const std::vector<PictureFolder> other = PictureFolders(false, values);
    ASSERT_EQ(other.size(), 5u);
    EXPECT_EQ(other[1].path, root + "/skin/640_480");
    EXPECT_EQ(other[1].onDisk, "");
    values.CurrentSkinFormat = "800_480";

    // The template's own skin: "..\..\common" and the skin's "common" are one folder, listed once.
    values.CurrentTemplateFile = folder.Path("skin/800_480/ui/main_800_480.ui");
    std::vector<std::string> paths;
    for (const PictureFolder& f : PictureFolders(false, values))
        paths.push_back(f.path);
    EXPECT_EQ(paths,
        (std::vector<std::string> {
            root + "/skin/800_480", root + "/skin/common", root + "/skin/common/vga/800_480" }));
}

TEST_F(PictureBrowserTest, OpensWithThePictureTheValueFindsSelected)
{
    struct Case {
        const char* reference;
        const char* found; // relative to the test folder
    };
    const Case cases[] = {
        { "button.bmp", "skin/800_480/button.bmp" },
        { "$button.bmp#3", "skin/common/button.bmp" }, // "$": the common folders first
        { "BUTTON.bmp", "skin/800_480/button.bmp" }, // names match without regard to case
        { "ui\\logo.bmp", "skin/common/vga/800_480/Logo.BMP" },
        { "knob.spr", "skin/800_480/knob.spr" },
    };
    for (const Case& c : cases) {
        auto browser = Open(c.reference);
        const int row = browser->CurrentRow();
        ASSERT_GE(row, 0) << c.reference;
        EXPECT_TRUE(std::filesystem::equivalent(browser->Model().PathAt(row), folder.Path(c.found)))
            << c.reference << " selected " << browser->Model().PathAt(row);
        EXPECT_EQ(QApplication::focusWidget(), browser->SearchField());
    }

    // Every picture of the folders shows, folder by folder; other files do not.
    auto browser = Open("");
    EXPECT_EQ(browser->CurrentRow(), -1);
    EXPECT_EQ(Shown(*browser),
        (QStringList { Q("button.bmp"), Q("knob.bmp"), Q("knob.spr"), Q("rl.bmp"), Q("arrow.bmp"),
            Q("broken.bmp"), Q("button.bmp"), Q("Logo.BMP") }));
    EXPECT_FALSE(browser->Model().index(0).data(PictureModel::ShadowedRole).toBool());
    EXPECT_TRUE(browser->Model().index(6).data(PictureModel::ShadowedRole).toBool());
    EXPECT_EQ(browser->FolderList()->count(), 4); // all, and the three folders
}

TEST_F(PictureBrowserTest, TypingFiltersAndEnterChoosesTheFirstMatch)
{
    auto browser = Open("arrow.bmp");
    ASSERT_EQ(CurrentName(*browser), Q("arrow.bmp"));
    QTest::keyClicks(QApplication::focusWidget(), Q("KN"));
    EXPECT_EQ(Shown(*browser), (QStringList { Q("knob.bmp"), Q("knob.spr") }));
    EXPECT_EQ(CurrentName(*browser), Q("knob.bmp"));
    // Down and Up go through the pictures while the field keeps the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(CurrentName(*browser), Q("knob.spr"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(CurrentName(*browser), Q("knob.spr"));
    EXPECT_EQ(QApplication::focusWidget(), browser->SearchField());

    QTest::keyClicks(QApplication::focusWidget(), Q("x"));
    EXPECT_TRUE(Shown(*browser).isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // nothing to choose
    EXPECT_TRUE(browser->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), Q("ogo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(browser->result(), QDialog::Accepted);
    EXPECT_EQ(browser->Chosen(), std::optional<QString>(Q("Logo.BMP")));
}

TEST_F(PictureBrowserTest, DoubleClickAndEnterChooseEscCancels)
{
    {
        auto browser = Open("button.bmp");
        QListView* list = browser->Pictures();
        const QModelIndex rl = list->model()->index(3, 0);
        ASSERT_EQ(rl.data(PictureModel::NameRole).toString(), Q("rl.bmp"));
        // A double click: the first press and release, then the second press.
        const QPoint at = list->visualRect(rl).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(browser->isVisible());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(browser->result(), QDialog::Accepted);
        EXPECT_FALSE(browser->isVisible());
        EXPECT_EQ(browser->Chosen(), std::optional<QString>(Q("rl.bmp")));
    }
    {
        auto browser = Open("button.bmp");
        QListView* list = browser->Pictures();
        // A click moves the focus to the list and selects; Enter takes the picture.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
            list->visualRect(list->model()->index(4, 0)).center());
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(CurrentName(*browser), Q("arrow.bmp"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        EXPECT_EQ(browser->result(), QDialog::Accepted);
        EXPECT_EQ(browser->Chosen(), std::optional<QString>(Q("arrow.bmp")));
    }
    for (bool fromList : { false, true }) {
        auto browser = Open("button.bmp");
        if (fromList)
            QTest::mouseClick(browser->Pictures()->viewport(), Qt::LeftButton, {},
                browser->Pictures()
                    ->visualRect(browser->Pictures()->model()->index(1, 0))
                    .center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(browser->result(), QDialog::Rejected);
        EXPECT_FALSE(browser->isVisible());
        EXPECT_EQ(browser->Chosen(), std::nullopt);
    }
}

TEST_F(PictureBrowserTest, ThumbnailsShowWhatThePreviewDecodes)
{
    auto browser = Open("");
    ASSERT_TRUE(AllMade(*browser));
    PictureModel& model = browser->Model();
    auto thumbnail = [&](const char* path) {
        const int row = RowNamed(model, folder.Path(path));
        EXPECT_GE(row, 0) << path;
        return std::make_pair(model.index(row).data(Qt::DecorationRole).value<QImage>(),
            model.index(row).data(PictureModel::DetailRole).toString());
    };

    // The RL bitmap, 6 x 3, grown 13 times.
    const QImage rl = DecodeSkinPicture(folder.Path("skin/800_480/rl.bmp")).picture->Whole();
    const auto [rlThumb, rlDetail] = thumbnail("skin/800_480/rl.bmp");
    EXPECT_EQ(rlDetail, QString::fromUtf8("6 \u00d7 3"));
    ASSERT_EQ(rlThumb.size(), QSize(78, 39));
    EXPECT_EQ(rl.pixel(0, 0), qRgb(248, 0, 0));
    ExpectShows(rlThumb, rl, rl.rect(), 0, 0, 13);

    // The sprite: its three frames of 5 x 4 side by side, two to a row, grown 7 times.
    const QImage strip = DecodeSkinPicture(folder.Path("skin/800_480/knob.bmp")).picture->Whole();
    const auto [spriteThumb, spriteDetail] = thumbnail("skin/800_480/knob.spr");
    EXPECT_EQ(spriteDetail, QString::fromUtf8("5 \u00d7 4, 3 frames"));
    ASSERT_EQ(spriteThumb.size(), QSize(11 * 7, 9 * 7));
    for (int frame = 0; frame < 3; ++frame)
        ExpectShows(spriteThumb, strip, QRect(0, frame * 4, 5, 4), (frame % 2) * 6 * 7,
            (frame / 2) * 5 * 7, 7);

    // What the preview cannot show shows as its placeholder, and says why.
    const auto [brokenThumb, brokenDetail] = thumbnail("skin/common/broken.bmp");
    EXPECT_EQ(brokenDetail, Q("not a picture"));
    EXPECT_EQ(brokenThumb,
        PlaceholderPicture().scaled(80, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EXPECT_EQ(thumbnail("skin/common/vga/800_480/Logo.BMP").first.size(), QSize(80, 40));
}

TEST_F(PictureBrowserTest, ThumbnailsAreReusedUntilTheirFileChanges)
{
    const int pictures = 8;
    {
        auto browser = Open("");
        ASSERT_TRUE(AllMade(*browser));
    }
    EXPECT_EQ(cache.Made(), pictures);
    {
        auto browser = Open("");
        ASSERT_TRUE(AllMade(*browser));
    }
    EXPECT_EQ(cache.Made(), pictures);
    EXPECT_EQ(cache.Reused(), pictures);

    // The sprite's bitmap changes: the bitmap and the sprite drawn from it are made anew.
    const std::string knob = folder.Path("skin/800_480/knob.bmp");
    const auto stamp = std::filesystem::last_write_time(knob);
    folder.Write("skin/800_480/knob.bmp", KnobStrip(qRgb(250, 250, 0)));
    std::filesystem::last_write_time(knob, stamp + std::chrono::seconds(2));
    auto browser = Open("");
    ASSERT_TRUE(AllMade(*browser));
    EXPECT_EQ(cache.Made(), pictures + 2);
    const int row = RowNamed(browser->Model(), folder.Path("skin/800_480/knob.spr"));
    const QImage now = browser->Model().index(row).data(Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(now.pixel(7 * 1 + 3, 3), qRgb(250, 250, 0));
}

TEST_F(PictureBrowserTest, TheToolkitDialogsShowTheBrowser)
{
    QWidget owner;
    ToolkitDialogs dialogs(&owner);
    // Does what the user does once the browser is up and has the focus; a browser that never
    // gets it is closed after five seconds, so that the test fails instead of waiting.
    auto whenShown = [](std::function<void(QWidget*)> act) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act, ticks = 0]() mutable {
            auto* browser = qobject_cast<PictureBrowser*>(QApplication::activeModalWidget());
            if (browser && ++ticks > 500) {
                ADD_FAILURE() << "the browser never had the focus";
                poll->deleteLater();
                poll->stop();
                browser->reject();
                return;
            }
            if (!browser || !browser->isActiveWindow() || !QApplication::focusWidget())
                return;
            poll->deleteLater();
            poll->stop();
            act(QApplication::focusWidget());
        });
        poll->start(10);
    };
    whenShown([](QWidget* focus) {
        QTest::keyClicks(focus, Q("rl"));
        QTest::keyClick(focus, Qt::Key_Return);
    });
    EXPECT_EQ(
        dialogs.ChoosePicture({ Q("$button.bmp"), values }), std::optional<QString>(Q("rl.bmp")));
    whenShown([](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.ChoosePicture({ Q("button.bmp"), values }), std::nullopt);
}

} // namespace
