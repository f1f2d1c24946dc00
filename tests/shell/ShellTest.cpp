// The main window on a copy of the example skin: open, all, save, settings, about, the
// unsaved-changes question, and the preview a user sees.
#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include "controls/MovableShape.h"
#include "document/TemplateReader.h"
#include "editing/EditorSession.h"
#include "editing/PreviewWidget.h"
#include "editing/TreeView.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"
#include "paths/Settings.h"
#include "shell/frmAbout.h"
#include "shell/frmEditor.h"
#include "shell/frmSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(OVRIN8_EXAMPLES) / "skin",
            folder.Path() / "skin", std::filesystem::copy_options::recursive);
        SetProgramFolder(folder / "program");
        SetUserConfigFolder(folder / "user");
        std::filesystem::create_directories(folder.Path() / "program");
        folder.Write("program/Settings.ini", folder / "skin" + "\r\n");
        dialogs = std::make_shared<ScriptedDialogs>();
        window = std::make_unique<frmEditor>(dialogs);
        window->show();
        mainFile = folder / "skin/800_480/ui/main_800_480.ui";
    }

    void Open()
    {
        dialogs->openFiles.push_back(Q(mainFile));
        window->ButtonClick(QStringLiteral("Open"));
    }

    void Click(const std::string& key)
    {
        TreeView::Node* node = window->tvwObjects->Find(key);
        ASSERT_NE(node, nullptr) << key;
        window->tvwObjects->SetSelectedNode(node);
        window->Session().NodeClick(node);
    }

    TempFolder folder;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<frmEditor> window;
    std::string mainFile;
};

TEST_F(Shell, OpenReadsTheReferenceFilesFirstAndKeepsTheirTemplatesOut)
{
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
    window->Values().CurrentSkinFormat.clear();
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovrin8 Template Editor <main_800_480.ui>"));
    EXPECT_EQ(window->Values().CurrentSkinFormat, "800_480");
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_TRUE(window->Button(QStringLiteral("Save"))->isEnabled());
    // Templates and fonts of templates_800_480.ui and ../main_scheme.ui are external and not
    // shown; the file's own layers are.
    const clsOvrinInterface& doc = window->Document();
    ASSERT_NE(doc.Templates().ItemExist("btn_base"), nullptr);
    EXPECT_TRUE(doc.Templates().Item("btn_base")->bExternal);
    EXPECT_TRUE(doc.Templates().Item("scheme_button")->bExternal);
    EXPECT_TRUE(doc.Fonts().Item("base_font")->bExternal);
    EXPECT_EQ(window->tvwObjects->Find("Tbtn_base"), nullptr);
    EXPECT_NE(window->tvwObjects->Find("Lmain_menu"), nullptr);
    EXPECT_FALSE(window->Session().Modified());
    EXPECT_EQ(dialogs->filePresets.value(0), QStringLiteral("Ovrin8 Template Editor: "));
}

TEST_F(Shell, ATemplatesFileIsReadOnceAsTheEditedFile)
{
    dialogs->openFiles.push_back(Q(folder / "skin/800_480/ui/templates_800_480.ui"));
    window->ButtonClick(QStringLiteral("Open"));
    const clsOvrinInterface& doc = window->Document();
    EXPECT_EQ(doc.Templates().ItemExist("btn_base[0]"), nullptr);
    EXPECT_FALSE(doc.Templates().Item("btn_base")->bExternal);
    EXPECT_NE(window->tvwObjects->Find("Tbtn_base"), nullptr);
}

TEST_F(Shell, OpeningAFileThatCannotBeReadChangesNothing)
{
    Open();
    const int layers = window->Document().Layers().Count();
    dialogs->openFiles.push_back(Q(folder / "skin/800_480/ui/nothing_here.ui"));
    window->ButtonClick(QStringLiteral("Open"));
    EXPECT_EQ(window->Document().Layers().Count(), layers);
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_TRUE(dialogs->messages.last().contains(QStringLiteral("nothing_here.ui")));
}

TEST_F(Shell, TheFolderCommandShowsEveryFileOnceAndDisablesSave)
{
    Open();
    dialogs->folders.push_back(Q(folder / "skin/common/ui"));
    window->ButtonClick(QStringLiteral("Dir"));
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
    EXPECT_EQ(window->windowTitle(),
        QStringLiteral("Ovrin8 Template Editor <") + Q(folder / "skin/common/ui")
            + QLatin1Char('>'));
    // The common ui folder is also its own ..\..\common\ui: each file is read once.
    clsOvrinInterface once;
    ReadTemplateFile(once, folder / "skin/common/ui/common_dialogs.ui", false);
    EXPECT_EQ(window->Document().Layers().Count(), once.Layers().Count());

    dialogs->folders.push_back(Q(folder / "skin/800_480/ui"));
    window->ButtonClick(QStringLiteral("Dir"));
    EXPECT_EQ(window->Values().CurrentSkinFormat, "800_480");
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_NE(window->tvwObjects->Find("Lmain_menu"), nullptr);
    // Layers only: no headers, templates or element templates.
    EXPECT_EQ(window->tvwObjects->Find("Lrow_head"), nullptr);
    EXPECT_NE(window->tvwObjects->Find("Smain"), nullptr);
    EXPECT_NE(window->tvwObjects->topLevelItem(0)->text(0), QStringLiteral("HEADERS"));
}

TEST_F(Shell, SaveAsksBeforeOverwritingAndKeepsABackup)
{
    Open();
    std::string before;
    ReadFileBytes(mainFile, before);
    Click("Etitle|Lmain_menu");
    window->Session().SetElementProperty(*window->Session().CurrentElement, "x", "5");
    EXPECT_TRUE(window->Session().Modified());

    // Declined: nothing written, not even the backup.
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::No);
    window->ButtonClick(QStringLiteral("Save"));
    EXPECT_FALSE(FileExists(folder / "skin/800_480/ui/main_800_480.bak"));
    EXPECT_TRUE(dialogs->messages.last().contains(
        QStringLiteral("File already exists, do you want to overwrite?")));

    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    window->ButtonClick(QStringLiteral("Save"));
    EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Save File: Saving complete"));
    std::string backup;
    ReadFileBytes(folder / "skin/800_480/ui/main_800_480.bak", backup);
    EXPECT_EQ(backup, before);
    clsOvrinInterface saved;
    ReadTemplateFile(saved, mainFile, false);
    EXPECT_EQ(saved.Layers()
                  .Item("main_menu")
                  ->SubElements()
                  .Item("title")
                  ->Properties.PropertyExist("x")
                  ->value,
        "5");
    // Nothing of the reference files was written into it.
    EXPECT_EQ(saved.Templates().ItemExist("btn_base"), nullptr);
    EXPECT_EQ(saved.Headers().Count(), 2);
    EXPECT_FALSE(window->Session().Modified());

    // A new name asks nothing and makes no backup.
    const std::string other = folder / "skin/800_480/ui/copy.ui";
    dialogs->saveFiles.push_back(Q(other));
    const int asked = dialogs->messages.size();
    window->ButtonClick(QStringLiteral("Save"));
    EXPECT_EQ(dialogs->messages.size(), asked + 1); // only "Saving complete"
    EXPECT_FALSE(FileExists(folder / "skin/800_480/ui/copy.bak"));
    EXPECT_EQ(window->Values().CurrentTemplateFile, other);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovrin8 Template Editor <copy.ui>"));
}

TEST_F(Shell, AFailedSaveShowsTheReasonAndKeepsTheFile)
{
    Open();
    std::string before;
    ReadFileBytes(mainFile, before);
    // The backup's place is taken by a folder: the save stops before anything is written.
    std::filesystem::create_directories(folder.Path() / "skin/800_480/ui/main_800_480.bak/x");
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    EXPECT_FALSE(window->SaveCommand());
    EXPECT_TRUE(
        dialogs->messages.last().startsWith(QStringLiteral("Save File: Error saving file: ")));
    std::string after;
    ReadFileBytes(mainFile, after);
    EXPECT_EQ(after, before);
}

TEST_F(Shell, ToolbarCommandsFirstCommitTheValueBeingTyped)
{
    Open();
    Click("Etitle|Lmain_menu");
    PowGrid* grid = window->pgrProperty;
    int row = 0;
    for (int i = 1; i <= grid->Items()->Count(); ++i)
        if (grid->Items()->Item(i)->CellText(0) == QStringLiteral("text"))
            row = i;
    ASSERT_GT(row, 0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row, 1).center());
    ASSERT_FALSE(grid->txtInput()->isHidden());
    grid->txtInput()->setText(QStringLiteral("Typed, not committed"));
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    window->ButtonClick(QStringLiteral("Save"));
    clsOvrinInterface saved;
    ReadTemplateFile(saved, mainFile, false);
    EXPECT_EQ(saved.Layers()
                  .Item("main_menu")
                  ->SubElements()
                  .Item("title")
                  ->Properties.PropertyExist("text")
                  ->value,
        "'Typed, not committed'");
}

TEST_F(Shell, UnsavedChangesAreAskedAbout)
{
    Open();
    Click("Etitle|Lmain_menu");
    window->Session().SetElementProperty(*window->Session().CurrentElement, "x", "1");
    // Cancel keeps everything; No opens without saving.
    dialogs->answers.push_back(EditorDialogs::Answer::Cancel);
    window->ButtonClick(QStringLiteral("Open"));
    EXPECT_TRUE(window->Session().Modified());
    EXPECT_TRUE(dialogs->openFiles.empty() || dialogs->filePresets.size() == 1);
    QCloseEvent refuse;
    dialogs->answers.push_back(EditorDialogs::Answer::Cancel);
    QApplication::sendEvent(window.get(), &refuse);
    EXPECT_FALSE(refuse.isAccepted());
    dialogs->answers.push_back(EditorDialogs::Answer::No);
    Open();
    EXPECT_FALSE(window->Session().Modified());
    std::string text;
    ReadFileBytes(mainFile, text);
    EXPECT_EQ(text.find("x=1 "), std::string::npos);
}

TEST_F(Shell, SettingsAreWrittenAtTheEndOfTheRun)
{
    window->Values().DefaultSkinDirectory = "/new/skins";
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(FileText(folder / "program/Settings.ini"), "/new/skins\r\n");
}

TEST_F(Shell, SettingsDialogOffersTheSkinFormatsAndCancelKeepsTheValues)
{
    TempFolder skins;
    std::filesystem::create_directories(skins.Path() / "800_480");
    std::filesystem::create_directories(skins.Path() / "480_272");
    std::filesystem::create_directories(skins.Path() / "common");
    skins.Write("notes_1.txt", "");
    EXPECT_EQ(frmSettings::SkinFormats(skins.Path().string()),
        (QStringList { QStringLiteral("480_272"), QStringLiteral("800_480") }));

    ApplicationValues values;
    values.DefaultSkinDirectory = skins.Path().string();
    values.CurrentSkinFormat = "800_480";
    frmSettings dialog(window.get(), values, *dialogs);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("Save"));
    PowGrid* grid = dialog.pgrSettings;
    ASSERT_EQ(grid->Items()->Count(), 2);
    EXPECT_EQ(grid->Items()->Item(2)->ComboList(1).Count(), 2);
    // "..." chooses a folder; Cancel keeps the stored values.
    dialogs->folders.push_back(QStringLiteral("/chosen"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 2).center());
    EXPECT_EQ(grid->Items()->Item(1)->CellText(1), QStringLiteral("/chosen"));
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(values.DefaultSkinDirectory, skins.Path().string());

    frmSettings again(window.get(), values, *dialogs);
    again.pgrSettings->Items()->Item(2)->SetCellText(1, QString());
    again.Save();
    EXPECT_EQ(values.CurrentSkinFormat, "");
}

TEST_F(Shell, AboutBoxTexts)
{
    frmAbout about(window.get(), QStringLiteral("/guide"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral(":: Info about Ovrin8 Template Editor"));
    EXPECT_TRUE(about.lblVersion->text().startsWith(QStringLiteral("Version ")));
    EXPECT_TRUE(about.lblDescription->text().startsWith(
        QStringLiteral("Skin editor for Ovrin8 UI files\r\nby ")));
    EXPECT_TRUE(about.HomeAddress().endsWith(QStringLiteral("/guide/getting-started.html")));
    EXPECT_TRUE(about.SupportAddress().endsWith(QStringLiteral("/guide/troubleshooting.html")));
}

TEST_F(Shell, PrevAndNextStepThroughLayersAndStates)
{
    Open();
    window->ButtonClick(QStringLiteral("Next"));
    EXPECT_EQ(window->tvwObjects->SelectedNode(), window->tvwObjects->Find("Lbackdrop"));
    window->ButtonClick(QStringLiteral("Next"));
    EXPECT_EQ(window->Session().CurrentLayer, window->Document().Layers().Item("status"));
    window->ButtonClick(QStringLiteral("Prev"));
    EXPECT_EQ(window->tvwObjects->SelectedNode(), window->tvwObjects->Find("Lbackdrop"));
}

// The path of a user: open the example, click a layer, see its pictures.
TEST_F(Shell, ClickedLayerShowsItsPicturesInThePreview)
{
    window->resize(1400, 900);
    Open();
    Click("Lmain_menu");
    const QImage& image = window->pctTemplate->Surface().Image();
    ASSERT_EQ(image.size(), QSize(800, 480));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
    EXPECT_TRUE(window->txtInfo->toPlainText().contains(
        QStringLiteral("Unable to locate logo_missing.bmp")));
    EXPECT_EQ(window->stbPanel2->text(), QStringLiteral("main_menu"));
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

} // namespace
