#pragma once
// The main window: toolbar, the three nested splitters with the preview, the information box,
// the object tree and the property grid, the status bar, and the toolbar's commands.

#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "paths/ApplicationValues.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EditorSession;
class MovableShape;
class PowGrid;
class PreviewWidget;
class QAction;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class Splitter;
class TreeView;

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
    // True while the document is the merged view of a folder.
    bool FolderView() const { return mFolderView; }

    ApplicationValues& Values() { return mValues; }
    clsOvrinInterface& Document() { return mDocument.Document(); }
    EditorDocument& Doc() { return mDocument; }
    EditorSession& Session() { return *mSession; }
    QAction* Button(const QString& key) const;

    QToolBar* tlbMain = nullptr;
    QLabel* stbPanel1 = nullptr;
    QLabel* stbPanel2 = nullptr;
    Splitter* splMain = nullptr;
    Splitter* splInfo = nullptr;
    Splitter* splProperty = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QScrollArea* pctTemplateArea = nullptr;
    PreviewWidget* pctTemplate = nullptr;
    MovableShape* mshObject = nullptr;
    TreeView* tvwObjects = nullptr;
    PowGrid* pgrProperty = nullptr;
    QList<QIcon> imlMain;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolbar();
    void SetCaption(const QString& name);
    // The caption as it reads, without the modified marker's placeholder.
    QString CaptionShown() const;
    void ShowSettings();
    void ShowAbout();
    void StepLayer(int step);
    void ReadPlanned(EditorDocument& document, const std::string& path, bool external);
    // Writes the lines that the files just read did not keep into the information box.
    void ReportLinesNotKept();
    // The file as it was on disk when it was opened or last saved.
    void RememberStamp(const std::string& path);
    bool ChangedOnDisk(const std::string& path) const;

    EditorDocument mDocument;
    ApplicationValues mValues;
    std::shared_ptr<EditorDialogs> mDialogs;
    std::unique_ptr<EditorSession> mSession;
    bool mFolderView = false;
    std::vector<std::string> mNotKept; // one message per file read
    std::string mStampPath;
    bool mStampKnown = false;
    std::uint64_t mStampSize = 0;
    std::int64_t mStampModified = 0;
};
