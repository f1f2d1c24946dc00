#include "frmEditor.h"

#include "FileDialogs.h"
#include "ProgramInfo.h"
#include "frmAbout.h"
#include "frmSettings.h"

#include "controls/MovableShape.h"
#include "controls/Splitter.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "editing/EditorSession.h"
#include "editing/ImageList.h"
#include "editing/PathText.h"
#include "editing/PreviewWidget.h"
#include "editing/TreeView.h"
#include "grid/PowGrid.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"
#include "paths/Settings.h"
#include "render/Cp1252.h"
#include "render/FileStamp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>

#include <filesystem>

namespace {

const QString kTemplateFilter = QStringLiteral("User Interface File Ovrin8|*.ui");
// The least a pane of the window keeps: 100 pixels at 96 dots per inch.
constexpr int kPaneMinimumTwips = 1500;

// The window's caption while a file or folder is open; "[*]" shows whether it is modified.
QString Caption(const QString& name)
{
    return QLatin1String(kApplicationTitle) + QStringLiteral(" <") + name + QStringLiteral(">[*]");
}

QFont VerdanaFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    return f;
}

// The path of a file chosen in a dialog. The dialogs see names as text, and a name that is no
// valid text in the file system's encoding comes back changed: then the one entry of its folder
// whose name reads as the chosen text is meant.
std::string ChosenPath(const QString& chosen)
{
    const std::string path = PathBytes(QDir::toNativeSeparators(chosen));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(path), ec))
        return path;
    const QFileInfo info(chosen);
    const std::filesystem::path folder(PathBytes(QDir::toNativeSeparators(info.absolutePath())));
    std::string found;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (PathText(name) == info.fileName()) {
            if (!found.empty())
                return path; // two names read alike: none can be told from the other
            found = it->path().string();
        }
    }
    return found.empty() ? path : found;
}

// Shows the busy pointer while a command loads or saves.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

frmEditor::frmEditor(std::shared_ptr<EditorDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent)
    , mDialogs(dialogs ? std::move(dialogs) : std::make_shared<ToolkitDialogs>(this))
{
    setWindowTitle(QLatin1String(kApplicationTitle) + QStringLiteral("[*]"));
    imlMain = MakeMainImageList();
    setWindowIcon(imlMain.at(kImageSettings - 1));
    LoadSettings(mValues);

    BuildToolbar();

    stbPanel1 = new QLabel(this);
    stbPanel2 = new QLabel(this);
    for (QLabel* panel : { stbPanel1, stbPanel2 }) {
        panel->setFont(VerdanaFont());
        panel->setMinimumWidth(160);
        statusBar()->addWidget(panel, 1);
    }

    txtInfo = new QPlainTextEdit;
    txtInfo->setReadOnly(true);
    txtInfo->setFont(VerdanaFont());
    txtInfo->setObjectName(QStringLiteral("txtInfo"));

    pctTemplateArea = new QScrollArea;
    pctTemplateArea->setObjectName(QStringLiteral("pctTemplate"));
    pctTemplate = new PreviewWidget;
    pctTemplateArea->setWidget(pctTemplate);
    pctTemplateArea->setWidgetResizable(false);
    mshObject = new MovableShape(pctTemplate);

    tvwObjects = new TreeView;
    tvwObjects->setObjectName(QStringLiteral("tvwObjects"));
    tvwObjects->setFont(VerdanaFont());
    tvwObjects->SetImages(imlMain);
    pgrProperty = new PowGrid;
    pgrProperty->setObjectName(QStringLiteral("pgrProperty"));

    splMain = new Splitter;
    splMain->setObjectName(QStringLiteral("splMain"));
    splInfo = new Splitter;
    splInfo->setObjectName(QStringLiteral("splInfo"));
    splProperty = new Splitter;
    splProperty->setObjectName(QStringLiteral("splProperty"));

    splInfo->AddControl(txtInfo);
    splInfo->AddControl(pctTemplateArea);
    splInfo->SetSplitterPosition(4000);
    splInfo->SetResizeButton(2);
    // Every pane keeps room to be used when the window is made small.
    splInfo->SetControlTopLeftMin(kPaneMinimumTwips);
    splInfo->SetControlBottomRightMin(kPaneMinimumTwips);

    splProperty->AddControl(pgrProperty);
    splProperty->AddControl(tvwObjects);
    splProperty->SetSplitterPosition(4000);
    splProperty->SetResizeButton(2);
    splProperty->SetControlTopLeftMin(kPaneMinimumTwips);
    splProperty->SetControlBottomRightMin(kPaneMinimumTwips);

    splMain->AddControl(splInfo);
    splMain->AddControl(splProperty);
    splMain->SetSwapControls(true);
    splMain->SetControlTopLeftMin(2 * kPaneMinimumTwips);
    splMain->SetControlBottomRightMin(2 * kPaneMinimumTwips);
    splMain->SetSplitterOrientation(1);
    splMain->SetSplitterPosition(5000);
    splMain->SetSplitterSize(90);
    splMain->SetResizeButton(2);
    setCentralWidget(splMain);

    EditorSession::Widgets widgets;
    widgets.tvwObjects = tvwObjects;
    widgets.pgrProperty = pgrProperty;
    widgets.pctTemplate = pctTemplate;
    widgets.mshObject = mshObject;
    widgets.txtInfo = txtInfo;
    mSession = std::make_unique<EditorSession>(mDocument, mValues, widgets, *mDialogs, this);
    connect(mSession.get(), &EditorSession::PointerPositionText, stbPanel1, &QLabel::setText);
    connect(mSession.get(), &EditorSession::LayerNameText, stbPanel2, &QLabel::setText);
    connect(mSession.get(), &EditorSession::ModifiedChanged, this, &QWidget::setWindowModified);
    connect(splMain, &Splitter::EndResize, mSession.get(), &EditorSession::RefreshPreview);
    connect(splInfo, &Splitter::EndResize, mSession.get(), &EditorSession::RefreshPreview);

    resize(1200, 760);
    setMinimumSize(520, 400);
}

frmEditor::~frmEditor() = default;

void frmEditor::BuildToolbar()
{
    tlbMain = addToolBar(QStringLiteral("tlbMain"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct ButtonSpec {
        const char* caption;
        const char* key;
        const char* tip;
        int image;
    };
    static constexpr ButtonSpec kButtons[] = {
        { "Open", "Open", "Open Template File", kImageOpen },
        { "All", "Dir", "Open All Template Directory", kImageFolder },
        { "Save", "Save", "Save Skin", kImageSave },
        { "Undo", "Undo", "Undo", kImageUndo },
        { "Redo", "Redo", "Redo", kImageRedo },
        { "Move", "Lock", "Lock move", kImageUnlocked },
        { "Settings", "Settings", "Edit General Settings", kImageSettings },
        { "Prev", "Prev", "Previous Layer", kImagePrevious },
        { "Next", "Next", "Next Layer", kImageNext },
        { "About", "About", "About", kImageAbout },
    };
    for (const ButtonSpec& b : kButtons) {
        QAction* action = tlbMain->addAction(imlMain.at(b.image - 1), QLatin1String(b.caption));
        action->setObjectName(QLatin1String(b.key));
        action->setToolTip(QLatin1String(b.tip));
        const QString key = QLatin1String(b.key);
        if (key == QLatin1String("Lock"))
            action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, key] { ButtonClick(key); });
    }
    // Nothing to save until a file is open.
    Button(QStringLiteral("Save"))->setEnabled(false);

    // Undo and Redo name the step they would take back or do again.
    QUndoStack& stack = mDocument.UndoStack();
    QAction* undo = Button(QStringLiteral("Undo"));
    QAction* redo = Button(QStringLiteral("Redo"));
    undo->setShortcuts(QKeySequence::Undo);
    redo->setShortcuts(QKeySequence::Redo);
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, undo, [undo](const QString& text) {
        undo->setToolTip(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + text);
    });
    connect(&stack, &QUndoStack::redoTextChanged, redo, [redo](const QString& text) {
        redo->setToolTip(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + text);
    });
}

QAction* frmEditor::Button(const QString& key) const
{
    for (QAction* a : tlbMain->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QString frmEditor::CaptionShown() const
{
    QString caption = windowTitle();
    caption.remove(QStringLiteral("[*]"));
    return caption;
}

void frmEditor::SetCaption(const QString& name)
{
    setWindowTitle(Caption(name));
}

void frmEditor::ButtonClick(const QString& key)
{
    // A value typed into the grid and not yet committed belongs to the document first.
    pgrProperty->HideInputs();
    if (key == QLatin1String("Open")) {
        if (!MaySaveChanges())
            return;
        QString name = PathText(mValues.CurrentTemplateFile);
        const std::optional<QString> chosen
            = mDialogs->OpenFile(kTemplateFilter, CaptionShown(), name);
        if (chosen)
            OpenTemplatePath(ChosenPath(*chosen));
    } else if (key == QLatin1String("Dir")) {
        if (!MaySaveChanges())
            return;
        const QString folder
            = mDialogs->BrowseForFolder(QStringLiteral("Select Skin ui Directory"));
        if (!folder.isEmpty())
            OpenFolder(folder);
    } else if (key == QLatin1String("Save")) {
        SaveCommand();
    } else if (key == QLatin1String("Undo")) {
        mDocument.UndoStack().undo();
    } else if (key == QLatin1String("Redo")) {
        mDocument.UndoStack().redo();
    } else if (key == QLatin1String("Lock")) {
        QAction* lock = Button(key);
        lock->setIcon(imlMain.at((lock->isChecked() ? kImageLocked : kImageUnlocked) - 1));
        mSession->SetLockMove(lock->isChecked());
    } else if (key == QLatin1String("Settings")) {
        ShowSettings();
    } else if (key == QLatin1String("Prev")) {
        StepLayer(-1);
    } else if (key == QLatin1String("Next")) {
        StepLayer(1);
    } else if (key == QLatin1String("About")) {
        ShowAbout();
    }
}

void frmEditor::ReadPlanned(EditorDocument& document, const std::string& path, bool external)
{
    // The top-level elements a reference file adds are remembered with its name.
    clsOvrinInterface& doc = document.Document();
    const std::vector<const clsElements*> lists
        = { &doc.Headers(), &doc.Templates(), &doc.Fonts(), &doc.Layers() };
    std::vector<std::int32_t> before;
    for (const clsElements* list : lists)
        before.push_back(list->Count());
    ReadReport report;
    // A file that cannot be read is passed over.
    if (!ReadTemplateFile(doc, path, external, &report))
        return;
    if (!report.notKept.empty())
        mNotKept.push_back(NotKeptMessage(path, report));
    if (!external)
        return;
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::int32_t n = before[i] + 1; n <= lists[i]->Count(); ++n)
            document.SetSourceFile(*lists[i]->Item(n), path);
}

void frmEditor::ReportLinesNotKept()
{
    for (const std::string& line : mNotKept)
        mSession->AppendInfoLine(
            QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    mNotKept.clear();
}

void frmEditor::RememberStamp(const std::string& path)
{
    FileStamp stamp;
    mStampPath = path;
    mStampKnown = ProbeFile(path, &stamp);
    mStampSize = stamp.size;
    mStampModified = stamp.modified;
}

bool frmEditor::ChangedOnDisk(const std::string& path) const
{
    if (!mStampKnown || path != mStampPath)
        return false;
    FileStamp now;
    if (!ProbeFile(path, &now))
        return false;
    return now.size != mStampSize || now.modified != mStampModified;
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
    BusyPointer busy;
    mValues.CurrentTemplateFile = file;
    SetCaption(PathText(GetFileBaseName(file, true)));
    const std::string format = SkinFormatFromName(GetFileBaseName(file, false));
    if (!format.empty())
        mValues.CurrentSkinFormat = format;
    mFolderView = false;
    mSession->OpenDocument(false, [&](EditorDocument& document) {
        for (const PlannedFile& planned : PlanOpenFile(file))
            ReadPlanned(document, planned.path, planned.bExternal);
    });
    RememberStamp(file);
    Button(QStringLiteral("Save"))->setEnabled(true);
    ReportLinesNotKept();
    return true;
}

void frmEditor::OpenFolder(const QString& folderName)
{
    const std::string folder = PathBytes(QDir::toNativeSeparators(folderName));
    BusyPointer busy;
    SetCaption(folderName);
    const std::vector<PlannedFile> plan = PlanOpenFolder(folder);
    mValues.CurrentTemplateFile = JoinPath(folder, "");
    mSession->OpenDocument(true, [&](EditorDocument& document) {
        for (const PlannedFile& planned : plan) {
            if (planned.bListed && mValues.CurrentTemplateFile == JoinPath(folder, ""))
                mValues.CurrentTemplateFile = planned.path;
            ReadPlanned(document, planned.path, false);
            if (planned.bListed) {
                const std::string format = SkinFormatFromName(GetFileBaseName(planned.path, false));
                if (!format.empty())
                    mValues.CurrentSkinFormat = format;
            }
        }
    });
    mFolderView = true;
    mStampKnown = false;
    // A merged view of many files cannot be saved as one file.
    Button(QStringLiteral("Save"))->setEnabled(false);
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
    const std::optional<QString> chosen = mDialogs->SaveFile(
        kTemplateFilter, CaptionShown(), PathText(mValues.CurrentTemplateFile));
    if (!chosen)
        return false;
    const std::string name = ChosenPath(*chosen);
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
    std::string reason;
    bool saved = false;
    {
        BusyPointer busy;
        saved = SaveTemplateFile(mDocument.Document(), name, reason);
    }
    if (!saved) {
        mDialogs->Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Error saving file: ") + PathText(reason), title);
        return false;
    }
    mValues.CurrentTemplateFile = name;
    RememberStamp(name);
    SetCaption(PathText(GetFileBaseName(name, true)));
    mDocument.MarkSaved();
    mDialogs->Message(EditorDialogs::Icon::Information, QStringLiteral("Saving complete"), title);
    return true;
}

bool frmEditor::MaySaveChanges()
{
    if (!mSession->Modified())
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

void frmEditor::StepLayer(int step)
{
    if (TreeView::Node* node = mSession->SteppedLayerNode(step)) {
        tvwObjects->SetSelectedNode(node);
        mSession->NodeClick(node);
    }
}

void frmEditor::ShowSettings()
{
    frmSettings dialog(this, mValues, *mDialogs);
    dialog.exec();
}

void frmEditor::ShowAbout()
{
    frmAbout dialog(this, PathText(JoinPath(ProgramFolder(), "docs")));
    dialog.exec();
}

void frmEditor::closeEvent(QCloseEvent* event)
{
    pgrProperty->HideInputs();
    if (!MaySaveChanges()) {
        event->ignore();
        return;
    }
    SaveSettings(mValues);
    event->accept();
}
