// The main window's files: opening a file or a folder, saving, the unsaved-changes question, the
// lines the reader did not keep, and what changed on disk meanwhile.
#include "frmEditor.h"

#include "ProgramInfo.h"
#include "Recovery.h"
#include "WindowHelpers.h"

#include "document/FileReplace.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "editing/EditorViews.h"
#include "editing/PathText.h"
#include "editing/ViewStates.h"
#include "editing/panels/ProblemsPanel.h"
#include "grid/PowGrid.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"
#include "render/FileStamp.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <optional>

void frmEditor::ReadPlanned(EditorDocument& document, const std::string& path, bool external,
    std::uint64_t* hash, const std::string* text)
{
    // The top-level elements a reference file adds are remembered with its name.
    clsOvrinInterface& doc = document.Document();
    const std::vector<const clsElements*> lists
        = { &doc.Headers(), &doc.Templates(), &doc.Fonts(), &doc.Layers() };
    std::vector<std::int32_t> before;
    for (const clsElements* list : lists)
        before.push_back(list->Count());
    ReadReport report;
    // A file that cannot be read is passed over. The hash is of the very bytes read: a save
    // compares it with what is on disk then.
    std::string bytes;
    if (text)
        bytes = *text;
    else if (!ReadFileBytes(path, bytes))
        return;
    if (hash)
        *hash = ContentHash(bytes);
    ReadTemplateText(doc, bytes, external, &report);
    bytes = std::string();
    if (!report.notKept.empty())
        mNotKept.push_back(NotKeptMessage(path, report));
    // The problems list names the lines of the files whose content is edited.
    if (!external)
        mReadReports.emplace_back(path, std::move(report));
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::int32_t n = before[i] + 1; n <= lists[i]->Count(); ++n)
            document.SetSourceFile(*lists[i]->Item(n), path);
}

void frmEditor::ReportLinesNotKept()
{
    for (const std::string& line : mNotKept)
        txtInfo->appendPlainText(
            QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    mNotKept.clear();
}

void frmEditor::RememberStamp(const std::string& path, std::uint64_t hash)
{
    FileStamp stamp;
    mStampPath = path;
    mStampKnown = ProbeFile(path, &stamp);
    mStampSize = stamp.size;
    mStampModified = stamp.modified;
    mStampHash = hash;
}

bool frmEditor::ChangedOnDisk(const std::string& path) const
{
    if (!mStampKnown || path != mStampPath)
        return false;
    FileStamp now;
    if (!ProbeFile(path, &now))
        return false;
    if (now.size != mStampSize || now.modified != mStampModified)
        return true;
    // A change can keep both the size and the time (a copy moved in with the old time).
    std::string bytes;
    return ReadFileBytes(path, bytes) && ContentHash(bytes) != mStampHash;
}

bool frmEditor::OpenTemplateFile(const QString& fileName)
{
    return OpenTemplatePath(
        PathBytes(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
}

bool frmEditor::OpenTemplatePath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute
        = std::filesystem::absolute(std::filesystem::path(path), ec);
    const std::string file = ec ? path : absolute.lexically_normal().string();
    const QString fileName = PathText(file);
    if (!FileExists(file)) {
        mDialogs->Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Unable to open ") + fileName, QStringLiteral("Open"));
        return false;
    }
    LoadTemplate(file, nullptr);
    return true;
}

void frmEditor::LoadTemplate(const std::string& file, const std::string* recovered)
{
    BusyPointer busy;
    mValues.CurrentTemplateFile = file;
    SetCaption(PathText(GetFileBaseName(file, true)));
    const std::string format = SkinFormatFromName(GetFileBaseName(file, false));
    if (!format.empty())
        mValues.CurrentSkinFormat = format;
    mFolderView = false;
    std::vector<std::string> notRegular;
    const std::vector<PlannedFile> plan = PlanOpenFile(file, &notRegular);
    std::uint64_t hash = 0;
    mDocument.Reset([&](clsOvrinInterface&) {
        mReadReports.clear();
        for (const PlannedFile& planned : plan)
            ReadPlanned(mDocument, planned.path, planned.bExternal,
                planned.bExternal ? nullptr : &hash, planned.bExternal ? nullptr : recovered);
        mViews->Problems().SetReadReports(std::move(mReadReports));
    });
    for (const std::string& skipped : notRegular)
        mNotKept.push_back(skipped + " is not a regular file");
    RememberStamp(file, hash);
    Button(QStringLiteral("Save"))->setEnabled(true);
    HideReloadBar();
    WatchFiles(file);
    AddRecent(file, false);
    mViews->States().Restore("F:" + file);
    ShowFirstScreen();
    ReportLinesNotKept();
}

void frmEditor::OpenFolder(const QString& folderName)
{
    const std::string folder = PathBytes(QDir::toNativeSeparators(folderName));
    BusyPointer busy;
    SetCaption(folderName);
    const std::vector<PlannedFile> plan = PlanOpenFolder(folder);
    mValues.CurrentTemplateFile = JoinPath(folder, "");
    mDocument.Reset(
        [&](clsOvrinInterface&) {
            mReadReports.clear();
            for (const PlannedFile& planned : plan) {
                if (planned.bListed && mValues.CurrentTemplateFile == JoinPath(folder, ""))
                    mValues.CurrentTemplateFile = planned.path;
                ReadPlanned(mDocument, planned.path, false);
                if (planned.bListed) {
                    const std::string format
                        = SkinFormatFromName(GetFileBaseName(planned.path, false));
                    if (!format.empty())
                        mValues.CurrentSkinFormat = format;
                }
            }
            mViews->Problems().SetReadReports(std::move(mReadReports));
        },
        true);
    mFolderView = true;
    mStampKnown = false;
    // A merged view of many files cannot be saved as one file.
    Button(QStringLiteral("Save"))->setEnabled(false);
    HideReloadBar();
    WatchFiles(std::string());
    AddRecent(folder, true);
    mViews->States().Restore("D:" + folder);
    ShowFirstScreen();
    ReportLinesNotKept();
}

bool frmEditor::SaveCommand()
{
    const QString title = QStringLiteral("Save File");
    if (mFolderView) {
        mDialogs->Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("A folder view cannot be saved."), title);
        return false;
    }
    const QString preset = PathText(mValues.CurrentTemplateFile);
    const std::optional<QString> chosen
        = mDialogs->SaveFile(TemplateFileFilter(), CaptionShown(), preset);
    if (!chosen)
        return false;
    // A name that is no valid text shows with replacement characters: kept as shown, it is the
    // file's own bytes that are saved to, never the text's.
    const std::string name = QDir::toNativeSeparators(*chosen) == preset
        ? mValues.CurrentTemplateFile
        : ChosenPath(*chosen);
    if (ChangedOnDisk(name)) {
        // Asked instead of the plain overwrite question: it says what overwriting would lose.
        if (mDialogs->Ask(PathText(GetFileBaseName(name, true))
                    + QStringLiteral(" was changed on disk since it was opened. Overwrite it?"),
                title, false)
            != EditorDialogs::Answer::Yes)
            return false;
    } else if (FileExists(name)
        && mDialogs->Ask(
               QStringLiteral("File already exists, do you want to overwrite?"), title, false)
            != EditorDialogs::Answer::Yes) {
        return false;
    }
    // The text is made here, so that its hash is known without reading the file back.
    const std::string text = WriteTemplateText(mDocument.Document());
    std::string reason;
    ReplaceResult result;
    bool saved = false;
    {
        BusyPointer busy;
        saved = ReplaceFileKeepingBackup(name, text, BackupPath, reason, &result);
    }
    if (!saved) {
        mDialogs->Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Error saving file: ") + PathText(reason), title);
        return false;
    }
    mValues.CurrentTemplateFile = name;
    RememberStamp(name, ContentHash(text));
    // The save replaced the file: the watch goes to the new one, and this change is ours.
    WatchFiles(name);
    AddRecent(name, false);
    mViews->States().SetFile("F:" + name);
    SetCaption(PathText(GetFileBaseName(name, true)));
    mDocument.MarkSaved();
    mRecovery->Saved(name);
    QString done = QStringLiteral("Saving complete");
    if (result.bBackupShortened)
        done += QStringLiteral(". The previous content is kept in ")
            + PathText(GetFileBaseName(result.backup, true))
            + QStringLiteral(": the file's name with .bak would be too long a name");
    mDialogs->Message(EditorDialogs::Icon::Information, done, title);
    return true;
}

bool frmEditor::MaySaveChanges()
{
    if (!mDocument.Modified())
        return true;
    if (mFolderView)
        return mDialogs->AskDiscard(QStringLiteral("The folder view has changes. A folder view "
                                                   "cannot be saved. Discard the changes?"),
                   QLatin1String(kApplicationTitle))
            == EditorDialogs::Answer::No;
    switch (mDialogs->Ask(
        QStringLiteral("The template has changes that are not saved. Save them first?"),
        QLatin1String(kApplicationTitle), true)) {
    case EditorDialogs::Answer::Yes:
        return SaveCommand();
    case EditorDialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

// --- Open Recent -------------------------------------------------------------------------------

namespace {

constexpr int kRecentCount = 10;

std::string RecentKey(int n)
{
    return "Recent" + std::to_string(n);
}

// Whether a recent entry's file (F:) or folder (D:) is still there.
bool RecentThere(const std::string& entry)
{
    const std::string path = entry.substr(2);
    std::error_code ec;
    return entry.rfind("D:", 0) == 0 ? std::filesystem::is_directory(path, ec) : FileExists(path);
}

void StoreRecent(SettingsKeys& keys, const std::vector<std::string>& entries)
{
    for (int n = 1; n <= kRecentCount; ++n) {
        if (static_cast<std::size_t>(n) <= entries.size())
            keys.Set(RecentKey(n), entries[static_cast<std::size_t>(n - 1)]);
        else
            keys.Remove(RecentKey(n));
    }
}

} // namespace

std::vector<std::string> frmEditor::RecentEntries() const
{
    std::vector<std::string> entries;
    for (int n = 1; n <= kRecentCount; ++n)
        if (std::optional<std::string> e = mSettingsKeys.Get(RecentKey(n)); e && e->size() > 2)
            entries.push_back(*e);
    return entries;
}

void frmEditor::AddRecent(const std::string& path, bool folder)
{
    const std::string entry = (folder ? "D:" : "F:") + path;
    std::vector<std::string> entries = RecentEntries();
    std::erase(entries, entry);
    entries.insert(entries.begin(), entry);
    if (entries.size() > static_cast<std::size_t>(kRecentCount))
        entries.resize(kRecentCount);
    StoreRecent(mSettingsKeys, entries);
    FillRecentMenu();
}

void frmEditor::FillRecentMenu()
{
    mnuRecent->clear();
    const std::vector<std::string> entries = RecentEntries();
    for (const std::string& entry : entries) {
        QAction* action = mnuRecent->addAction(PathText(entry.substr(2)));
        action->setEnabled(RecentThere(entry));
        connect(action, &QAction::triggered, this, [this, entry] {
            pgrProperty->HideInputs();
            OpenRecent(entry);
        });
    }
    if (!entries.empty())
        mnuRecent->addSeparator();
    QAction* clear = mnuRecent->addAction(QStringLiteral("Clear Recent"));
    clear->setEnabled(!entries.empty());
    connect(clear, &QAction::triggered, this, [this] {
        StoreRecent(mSettingsKeys, {});
        FillRecentMenu();
    });
}

void frmEditor::DropMissingRecent()
{
    std::vector<std::string> kept = RecentEntries();
    std::erase_if(kept, [](const std::string& entry) { return !RecentThere(entry); });
    StoreRecent(mSettingsKeys, kept);
}

void frmEditor::OpenRecent(const std::string& entry)
{
    if (!MaySaveChanges())
        return;
    const std::string path = entry.substr(2);
    if (entry.rfind("D:", 0) == 0)
        OpenFolder(PathText(path));
    else
        OpenTemplatePath(path);
}

// --- Files changed on disk ---------------------------------------------------------------------

namespace {

// The files that Open of the file reads, which the window follows.
std::vector<std::string> PlannedPaths(const std::string& file)
{
    std::vector<std::string> paths;
    if (!file.empty())
        for (const PlannedFile& planned : PlanOpenFile(file))
            paths.push_back(planned.path);
    return paths;
}

} // namespace

void frmEditor::WatchFiles(const std::string& file)
{
    if (!mWatcher->files().isEmpty())
        mWatcher->removePaths(mWatcher->files());
    if (!mWatcher->directories().isEmpty())
        mWatcher->removePaths(mWatcher->directories());
    // A removed file loses its watch, and a new one has none yet: their folders tell when they
    // come. The parent folder holds main_scheme.ui.
    connect(mWatcher, &QFileSystemWatcher::directoryChanged, this, &frmEditor::FileChangedOnDisk,
        Qt::UniqueConnection);
    mWatchedFile = file;
    mWatched.clear();
    mWatchedStates.clear();
    if (file.empty())
        return;
    const std::string folder = GetFilePath(file);
    for (const std::string& f : { folder, JoinPath(folder, "..") })
        if (std::error_code ec; std::filesystem::is_directory(f, ec))
            mWatcher->addPath(PathText(f));
    FollowPlannedFiles(true);
}

void frmEditor::FollowPlannedFiles(bool atOpen)
{
    for (const std::string& p : PlannedPaths(mWatchedFile)) {
        if (std::find(mWatched.begin(), mWatched.end(), p) != mWatched.end())
            continue;
        mWatched.push_back(p);
        // A reference file that appears later was missing until now: it counts as a change.
        mWatchedStates.push_back(atOpen ? ProbeFileState(p) : FileState {});
        if (atOpen && mWatchedStates.back().kind == FileState::Kind::Readable)
            mWatcher->addPath(PathText(p));
    }
}

void frmEditor::FileChangedOnDisk(const QString&)
{
    if (mWatchedFile.empty())
        return;
    FollowPlannedFiles(false);
    // Whatever the system said, every followed file is asked again: a folder's change may be any
    // of them coming or going, and one change can stand for several.
    bool reload = false;
    bool fileReadable = false;
    QString changedName;
    for (std::size_t i = 0; i < mWatched.size(); ++i) {
        const std::string& path = mWatched[i];
        const FileState now = ProbeFileState(path);
        const QString text = PathText(path);
        // A replaced file loses its watch: it is watched again under its name.
        if (now.kind == FileState::Kind::Readable && !mWatcher->files().contains(text))
            mWatcher->addPath(text);
        if (path == mWatchedFile)
            fileReadable = now.kind == FileState::Kind::Readable;
        if (now == mWatchedStates[i])
            continue; // our own save, or a touch that changed nothing
        mWatchedStates[i] = now;
        const QString name = PathText(GetFileBaseName(path, true));
        if (now.kind == FileState::Kind::Missing) {
            ShowReloadBar(name + QStringLiteral(" was removed from disk."), false);
            statusBar()->showMessage(name + QStringLiteral(" was removed from disk."), 10000);
        } else if (now.kind == FileState::Kind::Unreadable) {
            const QString why = name + QStringLiteral(" cannot be read: ") + PathText(now.reason)
                + QLatin1Char('.');
            ShowReloadBar(why, false);
            statusBar()->showMessage(why, 10000);
        } else {
            reload = true;
            changedName = name;
        }
    }
    // Without the file itself there is nothing to read again; the bar says why.
    if (!reload || !fileReadable)
        return;
    if (mDocument.Modified()) {
        ShowReloadBar(changedName + QStringLiteral(" was changed on disk."), true);
        return;
    }
    ReloadFromDisk();
    statusBar()->showMessage(
        QStringLiteral("Reloaded ") + changedName + QStringLiteral(": it was changed on disk."),
        10000);
}

void frmEditor::ReloadFromDisk()
{
    // The node that was selected stays selected when it is still there.
    const std::string selected = mDocument.Selected().NodeKey();
    const std::string file = mValues.CurrentTemplateFile;
    if (!OpenTemplatePath(file))
        return;
    if (!selected.empty() && Selection::Exists(mDocument.Document(), selected))
        mDocument.Selected().SelectNode(selected);
}

void frmEditor::ShowReloadBar(const QString& text, bool canReload)
{
    lblReload->setText(text);
    cmdReload->setVisible(canReload);
    fraReload->show();
}

void frmEditor::HideReloadBar()
{
    fraReload->hide();
}

// --- Drag and drop -----------------------------------------------------------------------------

void frmEditor::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile()) {
        const QFileInfo info(urls.first().toLocalFile());
        if (info.isDir() || info.suffix().compare(QStringLiteral("ui"), Qt::CaseInsensitive) == 0) {
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

void frmEditor::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    pgrProperty->HideInputs();
    if (!MaySaveChanges())
        return;
    const QString local = urls.first().toLocalFile();
    if (QFileInfo(local).isDir())
        OpenFolder(local);
    else
        OpenTemplatePath(ChosenPath(local));
}
