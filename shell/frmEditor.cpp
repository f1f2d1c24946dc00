/*
 * Assembles the main window around one EditorDocument and the EditorViews that show it: toolbar,
 * status bar, nested splitters, the information tabs and the bar that offers a reload. The
 * constructor builds the parts in an order that later ones rely on, then restores the layout and
 * starts recovery. Toolbar commands arrive in ButtonClick by key; it first closes the property
 * grid's input so that a typed value reaches the document, and asks about unsaved changes before
 * another file or folder is opened. Closing takes the same first steps before it stores the
 * settings and ends recovery.
 */
#include "frmEditor.h"

#include "FileDialogs.h"
#include "ProgramInfo.h"
#include "Recovery.h"
#include "WindowHelpers.h"
#include "frmAbout.h"
#include "frmSettings.h"

#include "controls/MovableShape.h"
#include "controls/Splitter.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "editing/EditorViews.h"
#include "editing/ImageList.h"
#include "editing/PathText.h"
#include "editing/PreviewWidget.h"
#include "editing/ViewStates.h"
#include "editing/panels/DefinitionNavigator.h"
#include "editing/panels/ProblemsPanel.h"
#include "editing/panels/UsesPanel.h"
#include "editing/preview/PreviewController.h"
#include "editing/preview/SelectionTool.h"
#include "editing/tree/ObjectTreeView.h"
#include "grid/PowGrid.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"
#include "paths/Settings.h"
#include "render/FileStamp.h"
#include "text/Cp1252Text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

// The least a pane of the window keeps: 100 pixels at 96 dots per inch.
constexpr int kPaneMinimumTwips = 1500;

frmEditor::frmEditor(std::shared_ptr<EditorDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent)
    , mDialogs(dialogs ? std::move(dialogs) : std::make_shared<ToolkitDialogs>(this))
{
    // Filled first, because the window icon and BuildToolbar take their pictures from it. The
    // kImage numbers start at 1 and the list at 0, hence the - 1 where one is used.
    imlMain = MakeMainImageList();
    // The document gets a plain pointer, so mDialogs must keep the object alive for as long as the
    // document may ask through it.
    mDocument.SetDialogs(mDialogs.get());
    mViews = std::make_unique<EditorViews>(mDocument, mValues, *mDialogs);
    // Qt shows "[*]" as an asterisk or as nothing, depending on setWindowModified; a title without
    // it could not show that the document has changed.
    setWindowTitle(QLatin1String(kApplicationTitle) + QStringLiteral("[*]"));
    setWindowIcon(imlMain.at(kImageSettings - 1));
    LoadSettings(mValues, &mSettingsKeys);
    DropMissingRecent();
    // What is hidden and locked is kept per file beside the recent files.
    mViews->States().SetStore(&mSettingsKeys);

    BuildToolbar();

    stbPanel1 = new QLabel(this);
    stbPanel2 = new QLabel(this);
    for (QLabel* panel : { stbPanel1, stbPanel2 }) {
        panel->setFont(VerdanaFont());
        panel->setMinimumWidth(160);
        statusBar()->addWidget(panel, 1);
    }

    txtInfo = mViews->txtInfo;
    txtInfo->setFont(VerdanaFont());

    pctTemplateArea = new QScrollArea;
    pctTemplateArea->setObjectName(QStringLiteral("pctTemplate"));
    pctTemplate = mViews->pctTemplate;
    pctTemplateArea->setWidget(pctTemplate);
    pctTemplateArea->setWidgetResizable(false);
    mshObject = mViews->mshObject;
    // The preview's pane: the bar that offers to reload a changed file, above the preview.
    auto* previewPane = new QWidget;
    previewPane->setObjectName(QStringLiteral("fraPreview"));
    auto* previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    BuildReloadBar();
    previewLayout->addWidget(fraReload);
    previewLayout->addWidget(pctTemplateArea, 1);

    tvwObjects = mViews->tvwObjects;
    tvwObjects->setFont(VerdanaFont());
    pgrProperty = mViews->pgrProperty;

    splMain = new Splitter;
    splMain->setObjectName(QStringLiteral("splMain"));
    splInfo = new Splitter;
    splInfo->setObjectName(QStringLiteral("splInfo"));
    splProperty = new Splitter;
    splProperty->setObjectName(QStringLiteral("splProperty"));

    // The information box keeps its place; the problems list is a tab beside it.
    tabInfo = new QTabWidget;
    tabInfo->setObjectName(QStringLiteral("tabInfo"));
    tabInfo->setDocumentMode(true);
    tabInfo->addTab(txtInfo, QStringLiteral("Information"));
    lstProblems = mViews->lstProblems;
    lstProblems->setFont(VerdanaFont());
    tabInfo->addTab(lstProblems, QStringLiteral("Problems"));
    // Adds the third tab. Information has index 0 and Problems index 1, which the problem counter
    // further down relies on.
    BuildUsesTab();
    splInfo->AddControl(tabInfo);
    splInfo->AddControl(previewPane);
    splInfo->SetSplitterPosition(4000);
    splInfo->SetResizeButton(2);
    // Every pane keeps room to be used when the window is made small.
    splInfo->SetControlTopLeftMin(kPaneMinimumTwips);
    splInfo->SetControlBottomRightMin(kPaneMinimumTwips);

    // The tree's filter field sits above it, in the same pane.
    auto* objectsPane = new QWidget;
    objectsPane->setObjectName(QStringLiteral("fraObjects"));
    auto* objectsLayout = new QVBoxLayout(objectsPane);
    objectsLayout->setContentsMargins(0, 0, 0, 0);
    objectsLayout->setSpacing(2);
    txtFilter = mViews->txtFilter;
    objectsLayout->addWidget(txtFilter);
    objectsLayout->addWidget(tvwObjects, 1);
    splProperty->AddControl(pgrProperty);
    splProperty->AddControl(objectsPane);
    splProperty->SetSplitterPosition(4000);
    splProperty->SetResizeButton(2);
    splProperty->SetControlTopLeftMin(kPaneMinimumTwips);
    splProperty->SetControlBottomRightMin(kPaneMinimumTwips);

    splMain->AddControl(splInfo);
    splMain->AddControl(splProperty);
    splMain->SetSwapControls(true);
    // Each side of this splitter holds another one with two panes, so its least size is 2 x 1500 =
    // 3000.
    splMain->SetControlTopLeftMin(2 * kPaneMinimumTwips);
    splMain->SetControlBottomRightMin(2 * kPaneMinimumTwips);
    splMain->SetSplitterOrientation(1);
    splMain->SetSplitterPosition(5000);
    splMain->SetSplitterSize(90);
    splMain->SetResizeButton(2);
    setCentralWidget(splMain);

    connect(&mViews->Tool(), &SelectionTool::PointerPositionText, stbPanel1, &QLabel::setText);
    // While elements move, how far they are from their neighbours.
    stbDistances = new QLabel(this);
    stbDistances->setObjectName(QStringLiteral("stbDistances"));
    stbDistances->setFont(VerdanaFont());
    statusBar()->addWidget(stbDistances);
    connect(&mViews->Tool(), &SelectionTool::DistancesText, stbDistances, &QLabel::setText);
    connect(&mViews->Preview(), &PreviewController::LayerNameText, stbPanel2, &QLabel::setText);
    connect(&mDocument, &EditorDocument::ModifiedChanged, this, &QWidget::setWindowModified);
    stbProblems = new QLabel(this);
    stbProblems->setFont(VerdanaFont());
    statusBar()->addPermanentWidget(stbProblems);
    // No problem gives "0 problems" in the status bar and a plain "Problems" tab; one gives "1
    // problem" and "Problems (1)"; seven give "7 problems" and "Problems (7)".
    connect(&mViews->Problems(), &ProblemsPanel::Counted, this, [this](int n) {
        const QString text
            = n == 1 ? QStringLiteral("1 problem") : QStringLiteral("%1 problems").arg(n);
        stbProblems->setText(text);
        tabInfo->setTabText(
            1, n == 0 ? QStringLiteral("Problems") : QStringLiteral("Problems (%1)").arg(n));
    });
    PreviewController* preview = &mViews->Preview();
    connect(splMain, &Splitter::EndResize, preview, &PreviewController::Redraw);
    connect(splInfo, &Splitter::EndResize, preview, &PreviewController::Redraw);

    BuildMenuBar();
    FillRecentMenu();
    BuildZoomBox();
    mWatcher = new QFileSystemWatcher(this);
    connect(mWatcher, &QFileSystemWatcher::fileChanged, this, &frmEditor::FileChangedOnDisk);
    setAcceptDrops(true);
    setMinimumSize(520, 400);
    // Left to the end, when the toolbar, splitters, tabs and menus have been built; recovery
    // starts after that, on a complete window.
    RestoreLayout();
    StartRecovery();
}

void frmEditor::BuildReloadBar()
{
    fraReload = new QFrame;
    fraReload->setObjectName(QStringLiteral("fraReload"));
    fraReload->setAutoFillBackground(true);
    // Background and text colour are set together, so that the text stays dark on light when the
    // desktop's theme has light text.
    QPalette palette = fraReload->palette();
    palette.setColor(QPalette::Window, QColor(255, 244, 200));
    palette.setColor(QPalette::WindowText, QColor(60, 40, 0));
    fraReload->setPalette(palette);
    auto* layout = new QHBoxLayout(fraReload);
    layout->setContentsMargins(8, 4, 8, 4);
    lblReload = new QLabel;
    cmdReload = new QPushButton(QStringLiteral("Reload"));
    cmdKeepMine = new QPushButton(QStringLiteral("Keep mine"));
    cmdReload->setToolTip(QStringLiteral("Read the file again; the changes not saved are lost"));
    cmdKeepMine->setToolTip(QStringLiteral("Go on with the changes not saved"));
    layout->addWidget(lblReload, 1);
    layout->addWidget(cmdReload);
    layout->addWidget(cmdKeepMine);
    fraReload->hide();
    // The bar goes first and the grid's input is closed before the file is read again, so that no
    // value typed for the old content is committed to the new one.
    connect(cmdReload, &QPushButton::clicked, this, [this] {
        HideReloadBar();
        pgrProperty->HideInputs();
        ReloadFromDisk();
    });
    connect(cmdKeepMine, &QPushButton::clicked, this, &frmEditor::HideReloadBar);
}

frmEditor::~frmEditor()
{
    // Children die after this object's members; an edit box losing its focus while they go
    // must not call back into a half-destroyed window.
    pgrProperty->HideInputs();
    // Ends the connections from each child to this window, including the lambdas that have it as
    // their context; those between children stay.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void frmEditor::BuildToolbar()
{
    tlbMain = addToolBar(QStringLiteral("tlbMain"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The key becomes the action's object name, by which Button finds it and ButtonClick chooses
    // the command. Caption and key may differ, as "All" with "Dir" and "Move" with "Lock".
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
        { "Move", "Lock", "Lock element positions", kImageUnlocked },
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
        // A checkable button stays pressed; its state has already flipped when triggered arrives,
        // which ButtonClick relies on.
        if (key == QLatin1String("Lock"))
            action->setCheckable(true);
        // Shortcuts trigger the same action, so the Undo keys also pass through ButtonClick and
        // its closing of the grid's input.
        connect(action, &QAction::triggered, this, [this, key] { ButtonClick(key); });
    }
    // Nothing to save until a file is open.
    Button(QStringLiteral("Save"))->setEnabled(false);

    // Undo and Redo name the step they would take back or do again.
    QUndoStack& stack = mDocument.UndoStack();
    QAction* undo = Button(QStringLiteral("Undo"));
    QAction* redo = Button(QStringLiteral("Redo"));
    undo->setShortcuts(QKeySequence::Undo);
    // Linux desktops bind only Ctrl+Shift+Z; designers coming from other systems press Ctrl+Y.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The test keeps Ctrl+Y from being listed twice where the platform already binds it, as
    // Windows does.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setShortcuts(redoKeys);
    // The stack's signals tell only of changes, so the state for an empty stack is set by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    // A button that goes off under the pointer takes its tip with it: the tip named a step that
    // is no longer there.
    const auto follow = [](QAction* action) {
        return [action](bool can) {
            action->setEnabled(can);
            if (!can)
                QToolTip::hideText();
        };
    };
    connect(&stack, &QUndoStack::canUndoChanged, undo, follow(undo));
    connect(&stack, &QUndoStack::canRedoChanged, redo, follow(redo));
    // A step with the text "Move" gives the tip "Undo Move"; an empty text, as when nothing is
    // left to undo, gives "Undo".
    connect(&stack, &QUndoStack::undoTextChanged, undo, [undo](const QString& text) {
        undo->setToolTip(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + text);
    });
    connect(&stack, &QUndoStack::redoTextChanged, redo, [redo](const QString& text) {
        redo->setToolTip(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + text);
    });
}

// Null for an unknown key. The callers use the result untested, so their keys must stand in the
// table of BuildToolbar.
QAction* frmEditor::Button(const QString& key) const
{
    for (QAction* a : tlbMain->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Drops the placeholder, which has a meaning only in a window's own title: "Ovrin8 Template Editor
// <a.ui>[*]" gives "Ovrin8 Template Editor <a.ui>".
QString frmEditor::CaptionShown() const
{
    QString caption = windowTitle();
    caption.remove(QStringLiteral("[*]"));
    return caption;
}

void frmEditor::SetCaption(const QString& name)
{
    setWindowTitle(WindowCaption(name));
}

void frmEditor::ButtonClick(const QString& key)
{
    // A value typed into the grid and not yet committed belongs to the document first.
    pgrProperty->HideInputs();
    if (key == QLatin1String("Open")) {
        // False means that the command must not go on; asking comes before the file dialog, so
        // that no file is chosen in vain.
        if (!MaySaveChanges())
            return;
        QString name = PathText(mValues.CurrentTemplateFile);
        const std::optional<QString> chosen
            = mDialogs->OpenFile(TemplateFileFilter(), CaptionShown(), name);
        // No value means that no file was chosen, and the open one stays. A chosen name goes
        // through ChosenPath, because as text it may not match the bytes on disk.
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
        // The icon and the tool both follow isChecked, so they cannot drift apart: pressed shows
        // the locked picture and locks moves, released shows the unlocked one.
        QAction* lock = Button(key);
        lock->setIcon(imlMain.at((lock->isChecked() ? kImageLocked : kImageUnlocked) - 1));
        mViews->Tool().SetLockMove(lock->isChecked());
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

void frmEditor::StepLayer(int step)
{
    Selection& selection = mDocument.Selected();
    // The new key is worked out from the selected node and the step, -1 for Prev and 1 for Next;
    // an empty key leaves the selection as it is.
    const std::string key
        = Selection::SteppedScreenKey(mDocument.Document(), selection.NodeKey(), step);
    if (!key.empty())
        selection.SelectNode(key, Selection::Origin::Keyboard);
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
    // A refusal keeps the window open, and because the recovery file has not been touched yet, the
    // unsaved work stays covered.
    if (!MaySaveChanges()) {
        event->ignore();
        return;
    }
    // Layout and view states are stored before SaveSettings writes: the states were given
    // mSettingsKeys as their store, and what they put there later would miss this save.
    RememberLayout();
    mViews->States().Store();
    SaveSettings(mValues, &mSettingsKeys);
    // Comes when nothing here can stop the close any more, as it removes the recovery file and
    // stops the worker for good.
    mRecovery->EndCleanly();
    event->accept();
}

void frmEditor::BuildUsesTab()
{
    lstUses = mViews->lstUses;
    lstUses->setFont(VerdanaFont());
    tabInfo->addTab(lstUses, QStringLiteral("Uses"));
    // A search shows its list, and its count in the tab's title.
    connect(&mViews->Uses(), &UsesPanel::Listed, this, [this](int n, const QString& what) {
        const int tab = tabInfo->indexOf(lstUses);
        // An empty what means that no search is shown: plain title, no tip, no change of tab. A
        // search brings the tab to the front even when it found nothing, as "Uses (0)".
        tabInfo->setTabText(
            tab, what.isEmpty() ? QStringLiteral("Uses") : QStringLiteral("Uses (%1)").arg(n));
        tabInfo->setTabToolTip(tab, what.isEmpty() ? QString() : QStringLiteral("Uses of ") + what);
        if (!what.isEmpty())
            tabInfo->setCurrentWidget(lstUses);
    });
    connect(&mViews->Navigator(), &DefinitionNavigator::Said, this,
        [this](const QString& text) { statusBar()->showMessage(text, 10000); });
}
