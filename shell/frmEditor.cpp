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

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

namespace {

const QString kTemplateFilter = QStringLiteral("User Interface File Ovrin8|*.ui");

QString Caption(const QString& name)
{
    return QLatin1String(kApplicationTitle) + QStringLiteral(" <") + name + QLatin1Char('>');
}

QFont VerdanaFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    return f;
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
    setWindowTitle(QLatin1String(kApplicationTitle));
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

    splProperty->AddControl(pgrProperty);
    splProperty->AddControl(tvwObjects);
    splProperty->SetSplitterPosition(4000);
    splProperty->SetResizeButton(2);

    splMain->AddControl(splInfo);
    splMain->AddControl(splProperty);
    splMain->SetSwapControls(true);
    splMain->SetControlTopLeftMin(0);
    splMain->SetControlBottomRightMin(0);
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
    connect(splMain, &Splitter::EndResize, mSession.get(), &EditorSession::RefreshPreview);
    connect(splInfo, &Splitter::EndResize, mSession.get(), &EditorSession::RefreshPreview);

    resize(1200, 760);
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
}

QAction* frmEditor::Button(const QString& key) const
{
    for (QAction* a : tlbMain->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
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
            = mDialogs->OpenFile(kTemplateFilter, windowTitle(), name);
        if (chosen)
            OpenTemplateFile(*chosen);
    } else if (key == QLatin1String("Dir")) {
        if (!MaySaveChanges())
            return;
        const QString folder
            = mDialogs->BrowseForFolder(QStringLiteral("Select Skin ui Directory"));
        if (!folder.isEmpty())
            OpenFolder(folder);
    } else if (key == QLatin1String("Save")) {
        SaveCommand();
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

void frmEditor::ReadPlanned(const std::string& path, bool external)
{
    // A file that cannot be read is passed over.
    ReadTemplateFile(mDocument, path, external);
}

bool frmEditor::OpenTemplateFile(const QString& fileName)
{
    const std::string file
        = PathBytes(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    if (!FileExists(file)) {
        mDialogs->Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Unable to open ") + fileName, QStringLiteral("Open"));
        return false;
    }
    mSession->ClearDocument();
    BusyPointer busy;
    mValues.CurrentTemplateFile = file;
    SetCaption(PathText(GetFileBaseName(file, true)));
    const std::string format = SkinFormatFromName(GetFileBaseName(file, false));
    if (!format.empty())
        mValues.CurrentSkinFormat = format;
    for (const PlannedFile& planned : PlanOpenFile(file))
        ReadPlanned(planned.path, planned.bExternal);
    mSession->FillObjectTree(false);
    Button(QStringLiteral("Save"))->setEnabled(true);
    mSession->SetModified(false);
    return true;
}

void frmEditor::OpenFolder(const QString& folderName)
{
    const std::string folder = PathBytes(QDir::toNativeSeparators(folderName));
    mSession->ClearDocument();
    BusyPointer busy;
    SetCaption(folderName);
    const std::vector<PlannedFile> plan = PlanOpenFolder(folder);
    mValues.CurrentTemplateFile = JoinPath(folder, "");
    for (const PlannedFile& planned : plan) {
        if (planned.bListed && mValues.CurrentTemplateFile == JoinPath(folder, ""))
            mValues.CurrentTemplateFile = planned.path;
        ReadPlanned(planned.path, false);
        if (planned.bListed) {
            const std::string format = SkinFormatFromName(GetFileBaseName(planned.path, false));
            if (!format.empty())
                mValues.CurrentSkinFormat = format;
        }
    }
    mSession->FillObjectTree(true);
    // A merged view of many files cannot be saved as one file.
    Button(QStringLiteral("Save"))->setEnabled(false);
    mSession->SetModified(false);
}

bool frmEditor::SaveCommand()
{
    const QString title = QStringLiteral("Save File");
    const std::optional<QString> chosen
        = mDialogs->SaveFile(kTemplateFilter, windowTitle(), PathText(mValues.CurrentTemplateFile));
    if (!chosen)
        return false;
    const std::string name = PathBytes(*chosen);
    if (FileExists(name)
        && mDialogs->Ask(
               QStringLiteral("File already exists, do you want to overwrite?"), title, false)
            != EditorDialogs::Answer::Yes)
        return false;
    std::string reason;
    bool saved = false;
    {
        BusyPointer busy;
        saved = SaveTemplateFile(mDocument, name, reason);
    }
    if (!saved) {
        mDialogs->Message(EditorDialogs::Icon::Exclamation,
            QStringLiteral("Error saving file: ") + PathText(reason), title);
        return false;
    }
    mValues.CurrentTemplateFile = name;
    SetCaption(PathText(GetFileBaseName(name, true)));
    mSession->SetModified(false);
    mDialogs->Message(EditorDialogs::Icon::Information, QStringLiteral("Saving complete"), title);
    return true;
}

bool frmEditor::MaySaveChanges()
{
    if (!mSession->Modified())
        return true;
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
