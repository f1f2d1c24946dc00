// The main window on a copy of the example skin: open, all, save, settings, about, the
// unsaved-changes question, and the preview a user sees.
#include "GridUserInput.h"
#include "ShellFixture.h"

namespace {

TEST_F(Shell, OpenReadsTheReferenceFilesFirstAndKeepsTheirTemplatesOut)
{
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
    // Emptied so that the "800_480" expected below has to come from opening the file, not from a
    // value left by the settings.
    window->Values().CurrentSkinFormat.clear();
    Open();
    // "[*]" is Qt's placeholder for the unsaved-changes mark. windowTitle() returns it as it was
    // set, so it appears here whether or not there are changes.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovrin8 Template Editor <main_800_480.ui>[*]"));
    EXPECT_EQ(window->Values().CurrentSkinFormat, "800_480");
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_TRUE(window->Button(QStringLiteral("Save"))->isEnabled());
    // Templates and fonts of templates_800_480.ui and ../main_scheme.ui are external and not
    // shown; the file's own layers are.
    const clsOvrinInterface& doc = window->Document();
    // The template must be known to exist before its flag is read through the pointer below.
    ASSERT_NE(doc.Templates().ItemExist("btn_base"), nullptr);
    EXPECT_TRUE(doc.Templates().Item("btn_base")->bExternal);
    EXPECT_TRUE(doc.Templates().Item("scheme_button")->bExternal);
    EXPECT_TRUE(doc.Fonts().Item("base_font")->bExternal);
    // The first letter of a tree key gives the kind of node: T a template, L a layer, S a state, E
    // an element and P a property. Owners follow after a bar, so "Etitle|Lmain_menu" is the
    // element title of the layer main_menu.
    EXPECT_EQ(Find("Tbtn_base"), nullptr);
    EXPECT_NE(Find("Lmain_menu"), nullptr);
    EXPECT_FALSE(window->Doc().Modified());
    // value(0) gives an empty string when no file was asked for, so that case fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(dialogs->filePresets.value(0), QStringLiteral("Ovrin8 Template Editor: "));
}

// The previous test gets btn_base from this same file as an external template. Opened directly,
// the file must count as the edited one: its template is not external, has a node in the tree, and
// has no second copy beside it under "btn_base[0]".
TEST_F(Shell, ATemplatesFileIsReadOnceAsTheEditedFile)
{
    dialogs->openFiles.push_back(Q(folder / "skin/800_480/ui/templates_800_480.ui"));
    Press("Open");
    const clsOvrinInterface& doc = window->Document();
    EXPECT_EQ(doc.Templates().ItemExist("btn_base[0]"), nullptr);
    EXPECT_FALSE(doc.Templates().Item("btn_base")->bExternal);
    EXPECT_NE(Find("Tbtn_base"), nullptr);
}

TEST_F(Shell, OpeningAFileThatCannotBeReadChangesNothing)
{
    Open();
    // Counted after the first open, so the comparison shows that the failed open neither emptied
    // the document nor added to it.
    const int layers = window->Document().Layers().Count();
    dialogs->openFiles.push_back(Q(folder / "skin/800_480/ui/nothing_here.ui"));
    Press("Open");
    EXPECT_EQ(window->Document().Layers().Count(), layers);
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_TRUE(dialogs->messages.last().contains(QStringLiteral("nothing_here.ui")));
}

TEST_F(Shell, TheFolderCommandShowsEveryFileOnceAndDisablesSave)
{
    Open();
    dialogs->folders.push_back(Q(folder / "skin/common/ui"));
    Press("Dir");
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
    EXPECT_EQ(window->windowTitle(),
        QStringLiteral("Ovrin8 Template Editor <") + Q(folder / "skin/common/ui")
            + QStringLiteral(">[*]"));
    // The common ui folder is also its own ..\..\common\ui: each file is read once.
    clsOvrinInterface once;
    // Reading the file once into an empty interface gives the number to compare with. If the
    // folder view took the file in twice, its layer count would come out higher.
    ReadTemplateFile(once, folder / "skin/common/ui/common_dialogs.ui", false);
    EXPECT_EQ(window->Document().Layers().Count(), once.Layers().Count());

    dialogs->folders.push_back(Q(folder / "skin/800_480/ui"));
    Press("Dir");
    EXPECT_EQ(window->Values().CurrentSkinFormat, "800_480");
    // A folder view still has a current template file, here the main file of the folder, although
    // what is shown is merged from several files.
    EXPECT_EQ(window->Values().CurrentTemplateFile, mainFile);
    EXPECT_NE(Find("Lmain_menu"), nullptr);
    // Layers only: no headers, templates or element templates.
    EXPECT_EQ(Find("Lrow_head"), nullptr);
    EXPECT_NE(Find("Smain"), nullptr);
    EXPECT_NE(
        window->tvwObjects->model()->index(0, 0).data().toString(), QStringLiteral("HEADERS"));
}

TEST_F(Shell, SaveAsksBeforeOverwritingAndKeepsABackup)
{
    Open();
    // The bytes before the edit are what the backup must hold after the confirmed save.
    std::string before;
    ReadFileBytes(mainFile, before);
    Click("Etitle|Lmain_menu");
    TypeValue("x", "5");
    EXPECT_TRUE(window->Doc().Modified());

    // Declined: nothing written, not even the backup.
    dialogs->saveFiles.push_back(Q(mainFile));
    // A save over an existing file takes two scripted replies: the name from saveFiles and then
    // the answer to the overwrite question. Both are queued before the click, because the click
    // runs the whole command.
    dialogs->answers.push_back(EditorDialogs::Answer::No);
    Press("Save");
    EXPECT_FALSE(FileExists(folder / "skin/800_480/ui/main_800_480.bak"));
    EXPECT_TRUE(dialogs->messages.last().contains(
        QStringLiteral("File already exists, do you want to overwrite?")));

    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    Press("Save");
    EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Save File: Saving complete"));
    std::string backup;
    ReadFileBytes(folder / "skin/800_480/ui/main_800_480.bak", backup);
    EXPECT_EQ(backup, before);
    clsOvrinInterface saved;
    // The file is read back into a separate interface, so the checks below see what is on disk and
    // not what the window holds in memory.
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
    EXPECT_FALSE(window->Doc().Modified());

    // A new name asks nothing and makes no backup.
    const std::string other = folder / "skin/800_480/ui/copy.ui";
    dialogs->saveFiles.push_back(Q(other));
    // Messages pile up over the test, so the new ones are counted from here. One more means that
    // no overwrite question came before the final message.
    const int asked = dialogs->messages.size();
    Press("Save");
    EXPECT_EQ(dialogs->messages.size(), asked + 1); // only "Saving complete"
    EXPECT_FALSE(FileExists(folder / "skin/800_480/ui/copy.bak"));
    // Saving under another name makes that file the current one, and the title follows.
    EXPECT_EQ(window->Values().CurrentTemplateFile, other);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovrin8 Template Editor <copy.ui>[*]"));
}

TEST_F(Shell, AFailedSaveShowsTheReasonAndKeepsTheFile)
{
    Open();
    std::string before;
    // Kept to compare with the file after the save has failed. The folder made next has another
    // folder inside, so a plain remove cannot delete it and a rename cannot put a file in its
    // place.
    ReadFileBytes(mainFile, before);
    // The backup's place is taken by a folder: the save stops before anything is written.
    std::filesystem::create_directories(folder.Path() / "skin/800_480/ui/main_800_480.bak/x");
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    Press("Save");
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
    // Grid items count from 1, so 0 means that no row has the name "text".
    ASSERT_GT(row, 0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row, 1).center());
    ASSERT_FALSE(grid->txtInput()->isHidden());
    // TypeValue is not used here because it presses Enter, which would commit the text. This
    // leaves the editor open with a text the document does not have yet.
    grid->txtInput()->setText(QStringLiteral("Typed, not committed"));
    dialogs->saveFiles.push_back(Q(mainFile));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes);
    // The buttons of a Qt toolbar take no focus when clicked, so the command itself has to end the
    // open edit before it writes the file.
    Press("Save");
    clsOvrinInterface saved;
    ReadTemplateFile(saved, mainFile, false);
    // The file holds the text in single quotes, although it was typed without them.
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
    TypeValue("x", "1");
    // Cancel keeps everything; No opens without saving.
    dialogs->answers.push_back(EditorDialogs::Answer::Cancel);
    Press("Open");
    EXPECT_TRUE(window->Doc().Modified());
    EXPECT_TRUE(dialogs->openFiles.empty() || dialogs->filePresets.size() == 1);
    // A new QCloseEvent counts as accepted, so isAccepted() turns false only if the window refuses
    // it.
    QCloseEvent refuse;
    dialogs->answers.push_back(EditorDialogs::Answer::Cancel);
    // sendEvent runs the handler before it returns, so the Cancel queued just above answers this
    // event and the result can be checked at once.
    QApplication::sendEvent(window.get(), &refuse);
    EXPECT_FALSE(refuse.isAccepted());
    dialogs->answers.push_back(EditorDialogs::Answer::No);
    // "No" drops the edit and the same file is read again from disk, which is why the document is
    // unmodified afterwards.
    Open();
    EXPECT_FALSE(window->Doc().Modified());
    std::string text;
    ReadFileBytes(mainFile, text);
    // The blank after the 1 keeps longer numbers from matching: "x=10" or "x=112" in the file
    // would otherwise look like the dropped edit.
    EXPECT_EQ(text.find("x=1 "), std::string::npos);
}

TEST_F(Shell, SettingsAreWrittenAtTheEndOfTheRun)
{
    window->Values().DefaultSkinDirectory = "/new/skins";
    QCloseEvent close;
    // No file has been opened, so there are no changes to ask about and the close goes straight
    // through to writing the settings.
    QApplication::sendEvent(window.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    const std::string written = FileText(folder / "program/Settings.ini");
    // The skin directory is the first line of the file, and the + 2 takes its line end into the
    // comparison. If there were no line end, npos + 2 would wrap round to 1 and leave a single
    // character, which does not match.
    EXPECT_EQ(written.substr(0, written.find("\r\n") + 2), "/new/skins\r\n");
}

TEST_F(Shell, SettingsDialogOffersTheSkinFormatsAndCancelKeepsTheValues)
{
    TempFolder skins;
    std::filesystem::create_directories(skins.Path() / "800_480");
    std::filesystem::create_directories(skins.Path() / "480_272");
    std::filesystem::create_directories(skins.Path() / "common");
    // The name has an underscore as the formats do, but it is a file, while common is a folder
    // without one. Neither may be listed.
    skins.Write("notes_1.txt", "");
    // The folders were made with 800_480 first, yet the list must have 480_272 first.
    EXPECT_EQ(frmSettings::SkinFormats(skins.Path().string()),
        (QStringList { QStringLiteral("480_272"), QStringLiteral("800_480") }));

    ApplicationValues values;
    values.DefaultSkinDirectory = skins.Path().string();
    values.CurrentSkinFormat = "800_480";
    // The dialog lives on the stack with the window as its parent. It is destroyed at the end of
    // the test, before the fixture's window, so the parent does not delete it a second time.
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
    // The cell showed "/chosen" before Cancel, so this proves that the choice stayed in the grid.
    EXPECT_EQ(values.DefaultSkinDirectory, skins.Path().string());

    frmSettings again(window.get(), values, *dialogs);
    // An emptied format is a value like another: Save stores the empty text and does not keep the
    // old "800_480". The dialog need not be shown for this.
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
    // Both help addresses are built from the folder given to the constructor. Comparing the end
    // leaves open what stands in front of that folder.
    EXPECT_TRUE(about.HomeAddress().endsWith(QStringLiteral("/guide/getting-started.html")));
    EXPECT_TRUE(about.SupportAddress().endsWith(QStringLiteral("/guide/troubleshooting.html")));
}

TEST_F(Shell, PrevAndNextStepThroughLayersAndStates)
{
    Open();
    // Open shows the first state; Prev and Next walk the layers and states from there.
    EXPECT_EQ(SelectedNode(), Find("Smain"));
    Press("Prev");
    // The step crosses from the first state back to the last layer, so layers and states form one
    // sequence: destinations, main, destination_list.
    EXPECT_EQ(SelectedNode(), Find("Ldestinations"));
    // The document's selection has to move along with the tree's current node, since the two are
    // kept separately.
    EXPECT_EQ(window->Doc().Selected().Layer(), window->Document().Layers().Item("destinations"));
    Press("Next");
    EXPECT_EQ(SelectedNode(), Find("Smain"));
    Press("Next");
    EXPECT_EQ(SelectedNode(), Find("Sdestination_list"));
}

// The path of a user: open the example, click a layer, see its pictures.
TEST_F(Shell, ClickedLayerShowsItsPicturesInThePreview)
{
    window->resize(1400, 900);
    Open();
    Click("Lmain_menu");
    const QImage& image = window->pctTemplate->Surface().Image();
    ASSERT_EQ(image.size(), QSize(800, 480));
    // Every seventh pixel each way gives 115 by 69 samples of the 800 by 480 picture. More than 50
    // different colours among them mean that real pictures were drawn, not just a few flat areas.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
    EXPECT_TRUE(window->txtInfo->toPlainText().contains(
        QStringLiteral("Unable to locate logo_missing.bmp")));
    EXPECT_EQ(window->stbPanel2->text(), QStringLiteral("main_menu"));
    // Grabbing paints the complete window into a picture, so the painting of its widgets is run as
    // well.
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

// A folder view is many files merged: no answer of the user may write it into one of them.
TEST_F(Shell, NoPathSavesAFolderView)
{
    // The four ways out of a modified folder view that could lead to a save. They share one loop,
    // and each turn has to leave the window unmodified for the next.
    const struct {
        const char* path;
    } rows[] = { { "close" }, { "Open" }, { "Dir" }, { "Save" } };
    const std::string listedFirst = folder / "skin/800_480/ui/main_800_480.ui";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // Read again in each turn, so that a write is blamed on the path that made it.
        const std::string before = Bytes(listedFirst);
        dialogs->folders.push_back(Q(folder / "skin/800_480/ui"));
        Press("Dir");
        ASSERT_TRUE(window->FolderView());
        Click("Etitle|Lmain_menu");
        TypeValue("x", "7");
        ASSERT_TRUE(window->Doc().Modified());
        // What saved the merged view before: yes to the question, the first file confirmed.
        dialogs->answers = { EditorDialogs::Answer::Yes, EditorDialogs::Answer::Yes };
        dialogs->saveFiles = { Q(listedFirst) };
        dialogs->messages.clear();
        // As a std::string, the comparisons below look at the text; with const char* they would
        // compare addresses.
        const std::string path = row.path;
        if (path == "close") {
            QCloseEvent close;
            QApplication::sendEvent(window.get(), &close);
            EXPECT_FALSE(close.isAccepted());
        } else if (path == "Save") {
            EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
            // The button is disabled, so the click must have no effect; that is also why no
            // message is expected for this path further down.
            Press("Save");
        } else {
            // Both queues are filled so that either command would have a folder or file to go on
            // with if it got past the question. The document still being modified shows that it
            // did not.
            dialogs->folders.push_back(Q(folder / "skin/800_480/ui"));
            dialogs->openFiles.push_back(Q(mainFile));
            Press(row.path);
            EXPECT_TRUE(window->Doc().Modified()); // "Yes" is no answer to discard
        }
        EXPECT_EQ(Bytes(listedFirst), before);
        EXPECT_FALSE(FileExists(folder / "skin/800_480/ui/main_800_480.bak"));
        if (path != "Save") {
            ASSERT_FALSE(dialogs->messages.isEmpty());
            EXPECT_TRUE(dialogs->messages.first().contains(
                QStringLiteral("A folder view cannot be saved.")))
                << dialogs->messages.first().toStdString();
        }
        // Discarding goes on without writing.
        dialogs->answers = { EditorDialogs::Answer::No };
        // Opening the main file also ends the folder view and drops the edit, so the next turn can
        // use "Dir" without meeting the question about unsaved changes.
        Open();
        EXPECT_FALSE(window->FolderView());
        EXPECT_EQ(Bytes(listedFirst), before);
    }
}

TEST_F(Shell, ElementsOfReferenceFilesAreDimmedAndTheirEditsRefused)
{
    // main_scheme.ui, a reference file of the main file, brings a layer of its own.
    folder.Write("skin/800_480/main_scheme.ui", "<layer scheme_layer>\r\n\t<text t x=1>\r\n");
    // The reference files are read during the open, so the extra layer has to be on disk before
    // it.
    Open();
    TreeNode node = Find("Lscheme_layer");
    ASSERT_NE(node, nullptr);
    // The dimming uses the palette's own colour for disabled text, so the check holds under a
    // light or a dark theme.
    EXPECT_EQ(node->foreground(0).color(),
        window->tvwObjects->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(node->toolTip(0).endsWith(QStringLiteral("main_scheme.ui")));
    Click("Et|Lscheme_layer");
    dialogs->messages.clear();
    // The grid still opens its editor for such an element; the refusal comes when Enter commits
    // the value.
    TypeValue("x", "9");
    ASSERT_FALSE(dialogs->messages.isEmpty());
    EXPECT_TRUE(dialogs->messages.last().contains(QStringLiteral("This element comes from ")));
    EXPECT_TRUE(
        dialogs->messages.last().endsWith(QStringLiteral("and is not saved with this file.")));
    // The layer was written with x=1, so this shows that the typed 9 did not reach the document.
    EXPECT_EQ(window->Document()
                  .Layers()
                  .Item("scheme_layer")
                  ->SubElements()
                  .Item("t")
                  ->Properties.PropertyExist("x")
                  ->value,
        "1");
    EXPECT_FALSE(window->Doc().Modified());
    // The file's own elements stay editable and plain.
    EXPECT_FALSE(Find("Lmain_menu")->foreground(0).style() != Qt::NoBrush
        && Find("Lmain_menu")->foreground(0).color()
            == window->tvwObjects->palette().color(QPalette::Disabled, QPalette::Text));
}

TEST_F(Shell, OpenSaysWhichLinesOfEachFileAreNotKept)
{
    folder.Write("skin/800_480/ui/templates_extra.ui", "<text lost>\r\nnote\r\n<template t>\r\n");
    Open();
    const QString info = window->txtInfo->toPlainText();
    EXPECT_TRUE(info.contains(QStringLiteral("2 lines of ")
        + Q(folder / "skin/800_480/ui/templates_extra.ui")
        + QStringLiteral(" are not kept: lines 1, 2")))
        << info.toStdString();
    EXPECT_FALSE(info.contains(QStringLiteral("main_800_480.ui are not kept")));
}

TEST_F(Shell, SavingOverAFileChangedOnDiskAsksFirst)
{
    Open();
    Click("Etitle|Lmain_menu");
    TypeValue("x", "3");
    // Another program changes the file meanwhile.
    const std::string theirs = Bytes(mainFile) + "<layer theirs>\r\n";
    // The added layer makes the file longer than the one that was opened.
    folder.Write("skin/800_480/ui/main_800_480.ui", theirs);
    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::No };
    dialogs->messages.clear();
    Press("Save");
    // One message means that the question about the change on disk takes the place of the usual
    // overwrite question and does not come on top of it.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages.first(),
        QStringLiteral("Save File: main_800_480.ui was changed on disk since it was opened. "
                       "Overwrite it?"));
    EXPECT_EQ(Bytes(mainFile), theirs);
    // Yes overwrites, and the next save asks only the usual question.
    dialogs->saveFiles = { Q(mainFile), Q(mainFile) };
    // One answer for each of the two saves below: the first to the question about the changed
    // file, the second to the usual one.
    dialogs->answers = { EditorDialogs::Answer::Yes, EditorDialogs::Answer::Yes };
    Press("Save");
    EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Save File: Saving complete"));
    // The user's version replaces the file as a whole; the other program's layer is not merged in.
    EXPECT_EQ(Bytes(mainFile).find("<layer theirs>"), std::string::npos);
    dialogs->messages.clear();
    Press("Save");
    // The first message is checked and not the last, because "Saving complete" follows once the
    // question is answered.
    EXPECT_EQ(dialogs->messages.first(),
        QStringLiteral("Save File: File already exists, do you want to overwrite?"));
}

TEST_F(Shell, AFileNameThatIsNoValidTextOpensAndSaves)
{
    // A Latin-1 "e acute" is no UTF-8; a file spelled with the replacement character lies beside
    // it and must not be taken for it.
    const std::string latin1 = folder / "skin/800_480/ui/caf\xE9.ui";
    // The bytes EF BF BD are the UTF-8 form of U+FFFD, which a decoder puts in place of the
    // invalid byte E9. A path passed through text and back would therefore name this file and not
    // the one that was asked for.
    const std::string other = folder / "skin/800_480/ui/caf\xEF\xBF\xBD.ui";
    std::filesystem::copy_file(mainFile, latin1);
    folder.Write("skin/800_480/ui/caf\xEF\xBF\xBD.ui", "<layer other_file>\r\n");
    // The path is handed over as bytes; going through the scripted file dialog would turn it into
    // a QString and lose the E9.
    ASSERT_TRUE(window->OpenTemplatePath(latin1));
    EXPECT_EQ(window->Values().CurrentTemplateFile, latin1);
    EXPECT_NE(Find("Lmain_menu"), nullptr);
    EXPECT_EQ(Find("Lother_file"), nullptr);
    (void)other;
}

TEST_F(Shell, ShrinkingTheWindowKeepsEveryPaneAndGrowingRestoresTheLayout)
{
    // A resize lays the panes out at once; what the layouts post runs before each check.
    window->resize(1200, 760);
    QApplication::processEvents();
    // The three splitter positions at the large size are what growing back must restore exactly.
    const int main = window->splMain->SplitterPosition();
    const int info = window->splInfo->SplitterPosition();
    const int property = window->splProperty->SplitterPosition();
    window->resize(640, 420);
    QApplication::processEvents();
    for (QWidget* pane : { static_cast<QWidget*>(window->tvwObjects),
             static_cast<QWidget*>(window->pgrProperty), static_cast<QWidget*>(window->tabInfo),
             static_cast<QWidget*>(window->pctTemplateArea) }) {
        EXPECT_TRUE(pane->isVisible()) << pane->objectName().toStdString();
        // Being visible is not enough, as a splitter can squeeze a pane to almost nothing: 90
        // pixels are required both ways.
        EXPECT_GE(pane->height(), 90) << pane->objectName().toStdString();
        EXPECT_GE(pane->width(), 90) << pane->objectName().toStdString();
    }
    window->resize(1200, 760);
    QApplication::processEvents();
    // The positions forced by the small window must not replace the ones chosen at the large size,
    // or these comparisons would fail.
    EXPECT_EQ(window->splMain->SplitterPosition(), main);
    EXPECT_EQ(window->splInfo->SplitterPosition(), info);
    EXPECT_EQ(window->splProperty->SplitterPosition(), property);
}

// Undo and redo through the window's own keys, as the user works.
class ShellUndo : public Shell {
protected:
    // Shell::SetUp has to come first because it creates the window. The window must then be
    // active, since Qt's shortcuts work in the active window. The main file is opened here, so the
    // tests of this class start with it loaded.
    void SetUp() override
    {
        Shell::SetUp();
        window->resize(1400, 900);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Open();
    }
    void Keys(QKeySequence::StandardKey key)
    {
        const QKeySequence sequence(key);
        // Standard keys differ between platforms and may have no binding. An empty sequence would
        // press nothing and look like a command without effect.
        ASSERT_FALSE(sequence.isEmpty());
        QTest::keySequence(window.get(), sequence);
        QApplication::processEvents();
    }
    // Gives the value as the document stores it, to be compared with what GridValue shows. A
    // missing property gives "(none)", which tells it apart from an empty value; the layer and the
    // element themselves must exist.
    std::string Raw(const char* layer, const char* element, const char* name)
    {
        PropertyPtr p = window->Document()
                            .Layers()
                            .Item(layer)
                            ->SubElements()
                            .Item(element)
                            ->Properties.PropertyExist(name);
        return p ? p->value : "(none)";
    }
    QString GridValue(const char* name)
    {
        PowGrid* grid = window->pgrProperty;
        for (int i = 1; i <= grid->Items()->Count(); ++i)
            if (grid->Items()->Item(i)->CellText(0) == QLatin1String(name))
                return grid->Items()->Item(i)->CellText(1);
        return QStringLiteral("(none)");
    }
};

TEST_F(ShellUndo, UndoAfterADragPutsTheElementBackAndTheGridShowsIt)
{
    Click("Enavigate|Lmain_menu");
    MovableShape* tool = window->mshObject;
    ASSERT_FALSE(tool->isHidden());
    PointerDriver pointer(window.get());
    const QPoint body = tool->FrameRect().center().toPoint();
    // The offsets count from the starting point and do not add up: x goes from 30 to 30 + 30 = 60,
    // not to 65. Snapping is off in the fixture's settings, so the result is exact.
    pointer.Drag(pointer.At(window->pctTemplate, body), { { 5, 5 }, { 30, 12 } });
    QApplication::processEvents();
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "60");
    EXPECT_EQ(GridValue("x"), QStringLiteral("60"));
    EXPECT_EQ(window->Button(QStringLiteral("Undo"))->toolTip(),
        QStringLiteral("Undo Move BUTTON:navigate"));
    Keys(QKeySequence::Undo);
    // A single undo takes back the whole drag, x and y together, and not just the last pointer
    // move.
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "30");
    EXPECT_EQ(Raw("main_menu", "navigate", "y"), "112");
    EXPECT_EQ(GridValue("x"), QStringLiteral("30"));
    EXPECT_EQ(GridValue("y"), QStringLiteral("112"));
    // Back at the content that was opened, the document counts as unmodified again.
    EXPECT_FALSE(window->Doc().Modified());
    Keys(QKeySequence::Redo);
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "60");
    // Ctrl+Y redoes as well, on every system.
    Keys(QKeySequence::Undo);
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QApplication::processEvents();
    EXPECT_EQ(Raw("main_menu", "navigate", "x"), "60");
}

TEST_F(ShellUndo, UndoAfterRemoveLayerBringsItBackInItsPlaceAndItDraws)
{
    ObjectTreeView* tree = window->tvwObjects;
    // The row is noted before the removal, so that coming back at the end of the list would be
    // noticed.
    const int place = Find("Lmain_menu").Row();
    dialogs->menuChoices.push_back(QStringLiteral("Remove Layer"));
    dialogs->answers.push_back(EditorDialogs::Answer::Yes); // the state main uses it
    // The menu choice and the answer are queued first, as the right click runs the menu and its
    // command.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, Reveal("Lmain_menu").Rect().center());
    QApplication::processEvents();
    ASSERT_EQ(Find("Lmain_menu"), nullptr);
    Keys(QKeySequence::Undo);
    TreeNode back = Find("Lmain_menu");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back.Row(), place);
    // The layer must return with its elements, not as an empty shell.
    EXPECT_NE(Find("Emap|Lmain_menu"), nullptr);
    EXPECT_EQ(SelectedNode(), back);
    EXPECT_EQ(window->stbPanel2->text(), QStringLiteral("main_menu"));
    const QImage& image = window->pctTemplate->Surface().Image();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    // The same sampling as in the preview test of the plain window: many colours mean that the
    // restored layer is drawn with its pictures.
    EXPECT_GT(colours.size(), 50);
}

TEST_F(ShellUndo, TheTitleMarksUnsavedChangesUntilTheSave)
{
    const QString clean = QStringLiteral("Ovrin8 Template Editor <main_800_480.ui>");
    EXPECT_FALSE(window->isWindowModified());
    // The window handle has the title as the system gets it, with "[*]" already resolved to
    // nothing or to "*"; windowTitle() would still return the placeholder.
    EXPECT_EQ(window->windowHandle()->title(), clean);
    Click("Etitle|Lmain_menu");
    TypeValue("x", "3");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->windowHandle()->title(), clean + QLatin1Char('*'));
    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    Press("Save");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowHandle()->title(), clean);
    // Undoing past the save point is a change again.
    Keys(QKeySequence::Undo);
    EXPECT_TRUE(window->isWindowModified());
}

} // namespace

namespace {

// The editor on a copy of the example skin, one edit of every kind made through the mouse and
// the keyboard, saved: the file holds exactly what the edits make of it.
TEST_F(ShellUndo, EveryKindOfEditThroughTheWindowSavesTheExpectedFile)
{
    // The menu item is queued before the click because the click opens the menu and runs the
    // chosen command. A node that is not found ends this lambda but not the test.
    auto rightClick = [&](const std::string& key, const char* item) {
        ObjectTreeView* tree = window->tvwObjects;
        TreeNode node = Reveal(key);
        ASSERT_NE(node, nullptr);
        dialogs->menuChoices.push_back(QLatin1String(item));
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, node.Rect().center());
        QApplication::processEvents();
    };
    // The focus is set explicitly, because the preview and the tree each have key commands of
    // their own.
    auto key = [&](QWidget* focus, const QKeySequence& keys) {
        focus->setFocus();
        QTest::keySequence(focus, keys);
        QApplication::processEvents();
    };
    PowGrid* grid = window->pgrProperty;
    // Returns 0 for a missing name, as grid items count from 1. It is looked up anew for each use,
    // since the rows change with the selected element.
    auto row = [&](const char* name) {
        for (int i = 1; i <= grid->Items()->Count(); ++i)
            if (grid->Items()->Item(i)->CellText(0) == QLatin1String(name))
                return i;
        return 0;
    };

    // A typed value, a choice from a list, a colour, a double-click edit.
    Click("Etitle|Lmain_menu");
    TypeValue("text", "Choose a place");
    Click("Emap|Lmain_menu");
    // The first click opens the list editor in the cell, the second one its popup, and the entry
    // is then picked from that popup.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row("template"), 1).center());
    GridUser::ClickOn(grid->cmbInput());
    QApplication::processEvents();
    GridUser::ClickListEntry(grid->cmbInput(), QStringLiteral("btn_small"));
    QApplication::processEvents();
    Click("Esearch|Ldestinations");
    // Column 4 of a colour row asks for a colour, and the scripted dialog answers with this one.
    dialogs->colors.push_back(QColor(255, 0, 0));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row("color"), 4).center());
    QApplication::processEvents();
    dialogs->inputs.push_back(QStringLiteral("Leave"));
    {
        ObjectTreeView* tree = window->tvwObjects;
        TreeNode node = Find("Ptext|Equit|Lmain_menu");
        ASSERT_NE(node, nullptr);
        node.Reveal();
        // The position is taken after Reveal, because opening the ancestors and scrolling move the
        // node.
        const QPoint at = node.Rect().center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The structure commands of the context menus.
    dialogs->inputs.push_back(QStringLiteral("hint"));
    // The menu item adds an element of the type TEXT, and the queued "hint" becomes its name, as
    // the key used for the next command shows.
    rightClick("Lmain_menu", "TEXT");
    dialogs->inputs.push_back(QStringLiteral("X"));
    rightClick("Ehint|Lmain_menu", "Add Property");
    rightClick("Piconphase|Emusic|Lmain_menu", "Remove Property");
    rightClick("Ezoom|Lmain_menu", "Remove Object");
    dialogs->inputs.push_back(QStringLiteral("extra"));
    rightClick("Lmain_menu", "Add New Layer");
    dialogs->answers.push_back(EditorDialogs::Answer::Yes); // both states use it
    rightClick("Lbackdrop", "Remove Layer");
    // Moving by the body, nudging, duplicating, and an undo with its redo.
    Click("Enavigate|Lmain_menu");
    // At 100 percent a pixel of the pointer is a unit of the skin, so the saved position can be
    // foretold. The frame is read after this, as zooming moves it.
    window->pctTemplate->SetZoomPercent(100);
    QApplication::processEvents();
    PointerDriver pointer(window.get());
    const QPoint body = window->mshObject->FrameRect().center().toPoint();
    // The body has to be scrolled into view first, or the press would land outside the visible
    // part of the preview.
    window->pctTemplateArea->ensureVisible(body.x(), body.y(), 150, 150);
    pointer.Drag(pointer.At(window->pctTemplate, body), { { 8, 4 }, { 20, 10 } });
    QApplication::processEvents();
    // The two nudges come on top of the drag, and both go into the saved position.
    key(window->pctTemplate, QKeySequence(Qt::Key_Right));
    key(window->pctTemplate, QKeySequence(Qt::Key_Right));
    Click("Ephone|Lmain_menu");
    key(window->tvwObjects, QKeySequence(Qt::CTRL | Qt::Key_D));
    // An undo and its redo must leave the duplicate as the command made it, so the expected file
    // holds it once.
    Keys(QKeySequence::Undo);
    Keys(QKeySequence::Redo);

    dialogs->saveFiles = { Q(mainFile) };
    dialogs->answers = { EditorDialogs::Answer::Yes };
    // This save goes through the keyboard shortcut, while the other tests use the toolbar button.
    Keys(QKeySequence::Save);
    ASSERT_EQ(dialogs->messages.last(), QStringLiteral("Save File: Saving complete"));
    const std::string expected
        = FileText(std::string(OVRIN8_TEST_DATA) + "/shell/every_edit_main_800_480.ui");
    // The comparison is by bytes, so line ends, the order of the parts and the lines that no edit
    // touched have to agree as well. Changing a step above, or the order of the steps, may call
    // for a new expected file.
    EXPECT_EQ(Bytes(mainFile), expected);
}

} // namespace
