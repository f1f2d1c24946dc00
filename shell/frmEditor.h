#pragma once
// The main window: toolbar, the three nested splitters with the preview, the information box,
// the object tree and the property grid, the status bar, and the toolbar's commands.

#include "document/TemplateReader.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "paths/ApplicationValues.h"
#include "paths/Settings.h"
#include "render/FileStamp.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EditorViews;
class QDragEnterEvent;
class QDropEvent;
class MovableShape;
class PowGrid;
class PreviewWidget;
class QAction;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QUndoView;
class Recovery;
struct RecoveryRecord;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class Splitter;
class ObjectTreeView;

class frmEditor : public QMainWindow {
    Q_OBJECT
public:
    // dialogs answers the window's questions; null uses the toolkit's dialogs.
    explicit frmEditor(std::shared_ptr<EditorDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~frmEditor() override;

    // --- The toolbar's commands, by button key ---
    void ButtonClick(const QString& key);
    // "Open" without its dialog: reads the file with its reference files. False (nothing
    // changed) when the file cannot be read.
    bool OpenTemplateFile(const QString& fileName);
    // The same with the path in the file system's own bytes (a name that is no valid text in
    // the locale's encoding opens too).
    bool OpenTemplatePath(const std::string& path);
    // "All" without its dialog.
    void OpenFolder(const QString& folder);
    // "Save": asks for the name, asks before overwriting, writes with a backup.
    bool SaveCommand();
    // Asks whether to save unsaved changes; false when the user cancels. A folder view cannot be
    // saved: its changes can only be discarded.
    bool MaySaveChanges();
    // At the start: offers the unsaved changes that editors which did not end cleanly left
    // behind. True when one was restored.
    bool OfferRecovery();
    Recovery& AutoRecovery() { return *mRecovery; }
    // True while the document is the merged view of a folder.
    bool FolderView() const { return mFolderView; }

    ApplicationValues& Values() { return mValues; }
    clsOvrinInterface& Document() { return mDocument.Document(); }
    EditorDocument& Doc() { return mDocument; }
    EditorViews& Views() { return *mViews; }
    QAction* Button(const QString& key) const;
    // A command of the menu bar by its object name ("actOpen", "actZoomIn", ...).
    QAction* MenuAction(const QString& name) const;

    // Open Recent: the files and folders opened last, newest first ("D:" marks a folder).
    std::vector<std::string> RecentEntries() const;
    QMenu* mnuRecent = nullptr;
    QComboBox* cmbZoom = nullptr;
    // The bar above the preview that offers to reload a file changed on disk.
    QWidget* fraReload = nullptr;
    QLabel* lblReload = nullptr;
    QPushButton* cmdReload = nullptr;
    QPushButton* cmdKeepMine = nullptr;

    QToolBar* tlbMain = nullptr;
    QToolBar* tlbArrange = nullptr; // align and distribute
    QLabel* stbPanel1 = nullptr;
    QLabel* stbPanel2 = nullptr;
    QLabel* stbDistances = nullptr; // the gaps around what is being moved
    Splitter* splMain = nullptr;
    Splitter* splInfo = nullptr;
    Splitter* splProperty = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QTabWidget* tabInfo = nullptr; // the information box and the problems list
    QTreeWidget* lstProblems = nullptr;
    QTreeWidget* lstUses = nullptr; // Find Uses: a tab beside the problems list
    QLabel* stbProblems = nullptr;
    QScrollArea* pctTemplateArea = nullptr;
    PreviewWidget* pctTemplate = nullptr;
    MovableShape* mshObject = nullptr;
    ObjectTreeView* tvwObjects = nullptr;
    QLineEdit* txtFilter = nullptr; // above the tree
    PowGrid* pgrProperty = nullptr;
    QList<QIcon> imlMain;
    QUndoView* wndHistory = nullptr; // View > History, made when first shown

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildToolbar();
    void BuildMenuBar();
    void BuildReloadBar();
    void BuildZoomBox();
    void BuildUsesTab();
    // Find Uses, Go to Definition and Back in the Edit menu. Back takes Previous Layer's key
    // while there is somewhere to go back to.
    void BuildDefinitionCommands(QMenu* edit);
    void ShowZoom(int percent);
    void ShowHistory();
    void ApplyGrid();
    void BuildArrangeCommands(QMenu* edit);
    // A menu command: what was typed into the grid is stored first.
    QAction* AddCommand(QMenu* menu, const char* name, const QString& text,
        const QList<QKeySequence>& keys, std::function<void()> run);

    // After Open and All: the first state (else the first layer) is shown as if clicked.
    void ShowFirstScreen();
    // Makes the preview show the whole background: at 100% when the panes have room, else
    // smaller. The panes are sized to the picture only while the window has no layout of the
    // user's (the first start); View > Fit Panes to Picture sizes them at any time.
    void FitPreview();
    void FitPanesToPicture();
    // The window's geometry and its panes, kept in Settings.ini between runs.
    void RestoreLayout();
    void RememberLayout();

    void AddRecent(const std::string& path, bool folder);
    void FillRecentMenu();
    void OpenRecent(const std::string& entry);

    // The open file and its reference files are followed while they are open ("" for none):
    // changed, removed, created again, or no longer readable.
    void WatchFiles(const std::string& file);
    // Adds the files that Open of the file would read now and are not followed yet: at Open as
    // they are, later as files that were missing until now.
    void FollowPlannedFiles(bool atOpen);
    void FileChangedOnDisk(const QString& path);
    void ReloadFromDisk();
    void ShowReloadBar(const QString& text, bool canReload);
    void HideReloadBar();
    // Entries whose file or folder is gone are dropped at the start.
    void DropMissingRecent();
    void SetCaption(const QString& name);
    // The caption as it reads, without the modified marker's placeholder.
    QString CaptionShown() const;
    void ShowSettings();
    void ShowAbout();
    void StepLayer(int step);
    // Reads one file of an open plan; hash, when given, gets the hash of the bytes read. The
    // text, when given, is read instead of the file's bytes.
    void ReadPlanned(EditorDocument& document, const std::string& path, bool external,
        std::uint64_t* hash = nullptr, const std::string* text = nullptr);
    // Open of an existing file, or of recovered text for it.
    void LoadTemplate(const std::string& file, const std::string* recovered);
    void StartRecovery();
    std::optional<RecoveryRecord> RecoverySnapshot() const;
    // Opens recovered changes as a modified document of their file.
    void RestoreRecovered(const RecoveryRecord& record);
    // Writes the lines that the files just read did not keep into the information box.
    void ReportLinesNotKept();
    // The file as it was on disk when it was opened or last saved, with the hash of its content.
    void RememberStamp(const std::string& path, std::uint64_t hash);
    bool ChangedOnDisk(const std::string& path) const;

    EditorDocument mDocument;
    ApplicationValues mValues;
    std::shared_ptr<EditorDialogs> mDialogs;
    std::unique_ptr<EditorViews> mViews;
    bool mFolderView = false;
    std::vector<std::string> mNotKept; // said in the information box after Open
    std::vector<std::pair<std::string, ReadReport>> mReadReports; // of the files edited
    std::string mStampPath;
    bool mStampKnown = false;
    std::uint64_t mStampSize = 0;
    std::int64_t mStampModified = 0;
    std::uint64_t mStampHash = 0;
    SettingsKeys mSettingsKeys;
    bool mLayoutKept = false; // the panes stand where the user left them
    QFileSystemWatcher* mWatcher = nullptr;
    std::string mWatchedFile;
    std::vector<std::string> mWatched;
    std::vector<FileState> mWatchedStates; // as last seen, ours included
    QList<QAction*> mMenuActions;
    std::unique_ptr<Recovery> mRecovery; // first to go: it asks the window for snapshots
};
