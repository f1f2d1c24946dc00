// The main window's menu bar and keys, and the zoom box of the status bar. Every command runs the
// same code as its toolbar button, and what was typed into the grid is stored first.
#include "frmEditor.h"

#include "Browser.h"

#include "editing/EditorViews.h"
#include "editing/ImageList.h"
#include "editing/PathText.h"
#include "editing/PreviewWidget.h"
#include "editing/commands/EditCommand.h"
#include "editing/panels/DefinitionNavigator.h"
#include "editing/panels/ElementClipboard.h"
#include "editing/panels/StructureMenus.h"
#include "editing/preview/Arranging.h"
#include "editing/preview/SelectionTool.h"
#include "editing/tree/ObjectTreeView.h"
#include "editing/tree/TreeSearch.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoView>
#include <QUrl>

// Builds the main window's menus, then keeps them in step with the toolbar, the preview and the
// stored settings. Most commands are made by AddCommand, which wraps the work so that
// pgrProperty->HideInputs() runs first and records the action in mMenuActions, where MenuAction
// finds it again by object name. State is followed through signals: the Save button's
// enabledChanged, the navigator's HistoryChanged and the preview's ZoomChanged. The Snap, ShowGrid
// and GridSize settings are applied while the View menu is built, so the views and the settings
// must be ready before BuildMenuBar runs.
QAction* frmEditor::AddCommand(QMenu* menu, const char* name, const QString& text,
    const QList<QKeySequence>& keys, std::function<void()> run)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // The lambda keeps its own copy of run, and with this as the context object the connection
    // ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [this, run] {
        pgrProperty->HideInputs();
        run();
    });
    mMenuActions.append(action);
    return action;
}

// Compares object names exactly and returns null when none matches. Undo and Redo are never found
// here, because they enter the menu without AddCommand. Several callers use the result unchecked,
// so renaming a command means changing its lookups too.
QAction* frmEditor::MenuAction(const QString& name) const
{
    for (QAction* a : mMenuActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Needs the toolbar's Save, Undo and Redo actions, mViews, tvwObjects and pctTemplate to exist,
// since all are used straight away. The order inside matters as well: ApplyGrid looks up
// actShowGrid, so it can run only after that command is added.
void frmEditor::BuildMenuBar()
{
    QMenuBar* bar = menuBar();
    // Turns a toolbar key into a function that calls ButtonClick with it. Only the pointer is
    // captured, so the key must be a string literal or something else that lives as long as the
    // action.
    auto button
        = [this](const char* key) { return [this, key] { ButtonClick(QLatin1String(key)); }; };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddCommand(file, "actOpen", QStringLiteral("&Open\u2026"),
        QKeySequence::keyBindings(QKeySequence::Open), button("Open"));
    AddCommand(file, "actOpenFolder", QStringLiteral("Open &Folder\u2026"), {}, button("Dir"));
    mnuRecent = file->addMenu(QStringLiteral("Open &Recent"));
    mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    file->addSeparator();
    QAction* save = AddCommand(file, "actSave", QStringLiteral("&Save"),
        QKeySequence::keyBindings(QKeySequence::Save), button("Save"));
    // Saving is offered where the toolbar offers it.
    QAction* saveButton = Button(QStringLiteral("Save"));
    // enabledChanged reports later changes only, so the present state has to be copied once by
    // hand.
    save->setEnabled(saveButton->isEnabled());
    connect(saveButton, &QAction::enabledChanged, save, &QAction::setEnabled);
    // Where Save is off because a folder is shown, its key says why instead of nothing. The key
    // is the shortcut's only while Save is off.
    auto* folderSave = new QShortcut(QKeySequence::Save, this);
    // Qt treats a key held by two enabled shortcuts as ambiguous and triggers neither, so this one
    // is kept enabled exactly when the Save button is not.
    folderSave->setEnabled(!saveButton->isEnabled());
    connect(saveButton, &QAction::enabledChanged, folderSave,
        [folderSave](bool enabled) { folderSave->setEnabled(!enabled); });
    connect(folderSave, &QShortcut::activated, this, [this] {
        // Save can also be off while no folder is shown; the key then does nothing. The message
        // stays for ten seconds.
        if (mFolderView)
            statusBar()->showMessage(QStringLiteral("A folder view cannot be saved."), 10000);
    });
    // Save asks for the name every time: Save As is the same command, where users look for it.
    AddCommand(file, "actSaveAs", QStringLiteral("Save &As\u2026"),
        QKeySequence::keyBindings(QKeySequence::SaveAs).isEmpty()
            ? QList<QKeySequence> { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) }
            : QKeySequence::keyBindings(QKeySequence::SaveAs),
        button("Save"))
        ->setEnabled(saveButton->isEnabled());
    connect(saveButton, &QAction::enabledChanged, MenuAction(QStringLiteral("actSaveAs")),
        &QAction::setEnabled);
    file->addSeparator();
    // Ctrl+Q wherever the desktop names no key for quitting.
    QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quit.isEmpty())
        quit.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting goes through close(), so it takes the same path as closing the window by its frame,
    // and a close event that is refused keeps the program open.
    AddCommand(file, "actQuit", QStringLiteral("&Quit"), quit, [this] { close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    for (const char* key : { "Undo", "Redo" }) {
        // The toolbar's own action is placed in the menu, not a copy, so its text, key and enabled
        // state are the same in both places with no signal to connect.
        QAction* shared = Button(QLatin1String(key));
        edit->addAction(shared);
    }
    edit->addSeparator();
    // The lambdas below refer to the object behind this reference, not to the local name, so they
    // stay valid after this method returns for as long as the StructureMenus object lives. The
    // clipboard reference further down works the same way.
    StructureMenus& menus = mViews->Menus();
    // These keys mean something else while typing: they act while the tree or the preview has
    // the focus. Del alone: Linux desktops also bind Ctrl+D to the standard Delete, which is
    // Duplicate here.
    QAction* remove = AddCommand(edit, "actDelete", QStringLiteral("&Delete"),
        { QKeySequence(Qt::Key_Delete) }, [&menus] { menus.DeleteSelected(); });
    AddCommand(edit, "actDuplicate", QStringLiteral("D&uplicate"),
        { QKeySequence(Qt::CTRL | Qt::Key_D) }, [&menus] { menus.DuplicateSelected(); });
    QAction* parent = AddCommand(edit, "actSelectParent", QStringLiteral("Select &Parent"),
        { QKeySequence(Qt::Key_Escape) }, [&menus] { menus.SelectParent(); });
    QAction* rename = AddCommand(edit, "actRename", QStringLiteral("Re&name\u2026"),
        { QKeySequence(Qt::Key_F2) }, [&menus] { menus.RenameSelected(); });
    QAction* selectAll = AddCommand(edit, "actSelectAll", QStringLiteral("Select &All"),
        QKeySequence::keyBindings(QKeySequence::SelectAll), [this] { mViews->Tool().SelectAll(); });
    edit->addSeparator();
    BuildArrangeCommands(edit);
    using Order = StructureMenus::Order;
    const struct {
        const char* name;
        const char* text;
        QKeySequence keys;
        Order order;
    } orders[] = {
        { "actRaise", "&Raise", QKeySequence(Qt::CTRL | Qt::Key_Up), Order::Raise },
        { "actLower", "&Lower", QKeySequence(Qt::CTRL | Qt::Key_Down), Order::Lower },
        { "actToFront", "Bring to &Front", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
            Order::ToFront },
        { "actToBack", "Send to &Back", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
            Order::ToBack },
    };
    ElementClipboard& clipboard = mViews->Clipboard();
    QAction* cut = AddCommand(edit, "actCut", QStringLiteral("Cu&t"),
        QKeySequence::keyBindings(QKeySequence::Cut), [&clipboard] { clipboard.Cut(); });
    QAction* copy = AddCommand(edit, "actCopy", QStringLiteral("&Copy"),
        QKeySequence::keyBindings(QKeySequence::Copy), [&clipboard] { clipboard.Copy(); });
    QAction* paste = AddCommand(edit, "actPaste", QStringLiteral("&Paste"),
        QKeySequence::keyBindings(QKeySequence::Paste), [&clipboard] { clipboard.Paste(); });
    // Collects the commands whose keys are limited to the tree and the preview; the four ordering
    // commands join in the loop below. Commands left out, such as Filter Tree, keep keys that work
    // in the whole window.
    QList<QAction*> local { remove, parent, rename, selectAll, cut, copy, paste };
    for (const auto& o : orders) {
        // Copied so that the lambda holds the value itself: the table is a local and is gone by
        // the time the command runs.
        const Order order = o.order;
        local << AddCommand(edit, o.name, QLatin1String(o.text), { o.keys },
            [&menus, order] { menus.Reorder(order); });
    }
    BuildDefinitionCommands(edit);
    edit->addSeparator();
    AddCommand(edit, "actFilter", QStringLiteral("&Filter Tree"),
        QKeySequence::keyBindings(QKeySequence::Find), [this] { mViews->Search().Focus(); });
    for (QAction* action : local) {
        // With WidgetShortcut a key acts only while a widget holding the action has the focus,
        // which is why each action is also added to both widgets. Without those two calls the keys
        // would not work there; the menu entries can be clicked either way.
        action->setShortcutContext(Qt::WidgetShortcut);
        tvwObjects->addAction(action);
        pctTemplate->addAction(action);
    }

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    QList<QKeySequence> zoomIn = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    // Put first because the menu shows the first key of the list, and because on many keyboards
    // plus is Shift and the equals key, so this one needs no Shift.
    zoomIn.prepend(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    AddCommand(
        view, "actZoomIn", QStringLiteral("Zoom &In"), zoomIn, [this] { pctTemplate->ZoomIn(); });
    AddCommand(view, "actZoomOut", QStringLiteral("Zoom &Out"),
        QKeySequence::keyBindings(QKeySequence::ZoomOut), [this] { pctTemplate->ZoomOut(); });
    AddCommand(view, "actActualSize", QStringLiteral("&Actual Size"),
        { QKeySequence(Qt::CTRL | Qt::Key_0) }, [this] { pctTemplate->ActualSize(); });
    // FitPreview moves the splitters only while mLayoutKept is false; this command does it
    // whenever asked, and does not set the zoom.
    AddCommand(view, "actFitPanes", QStringLiteral("Fit &Panes to Picture"), {},
        [this] { FitPanesToPicture(); });
    AddCommand(view, "actFit", QStringLiteral("&Fit to Window"),
        { QKeySequence(Qt::CTRL | Qt::Key_9) }, [this] {
            // The room without scroll bars: those of a larger zoom go once it fits.
            pctTemplate->SetZoomPercent(
                pctTemplate->FitPercent(pctTemplateArea->maximumViewportSize()));
        });
    view->addSeparator();
    // Snapping and the grid are the user's choice, kept between runs.
    QAction* snap = AddCommand(view, "actSnap", QStringLiteral("&Snap"), {}, [this] {
        // Qt flips a checkable action before it emits triggered, so isChecked() is already the new
        // state. The action is looked up by name because the variable snap has no value yet when
        // the lambda is made.
        const bool on = MenuAction(QStringLiteral("actSnap"))->isChecked();
        mViews->Tool().SetSnapping(on);
        mSettingsKeys.Set("Snap", on ? "1" : "0");
    });
    snap->setCheckable(true);
    // On unless the stored value is exactly 0, so a missing key means on. setChecked does not emit
    // triggered, so the command's function does not run here and the next line has to pass the
    // state to the tool.
    snap->setChecked(mSettingsKeys.Get("Snap").value_or("1") != "0");
    mViews->Tool().SetSnapping(snap->isChecked());
    QAction* grid = AddCommand(view, "actShowGrid", QStringLiteral("Show &Grid"), {}, [this] {
        const bool on = MenuAction(QStringLiteral("actShowGrid"))->isChecked();
        mSettingsKeys.Set("ShowGrid", on ? "1" : "0");
        ApplyGrid();
    });
    grid->setCheckable(true);
    // The opposite default to Snap: off unless the stored value is exactly 1.
    grid->setChecked(mSettingsKeys.Get("ShowGrid").value_or("0") == "1");
    ApplyGrid();
    view->addSeparator();
    // Every step of the session, by its text; a click goes back or forward to it.
    AddCommand(view, "actHistory", QStringLiteral("&History"), {}, [this] { ShowHistory(); });
    view->addSeparator();
    // Alt+Left is only lent to this command: the handler in BuildDefinitionCommands takes it away
    // while Back is available and returns it afterwards.
    AddCommand(view, "actPrevious", QStringLiteral("&Previous Layer"),
        { QKeySequence(Qt::ALT | Qt::Key_Left) }, button("Prev"));
    AddCommand(view, "actNext", QStringLiteral("&Next Layer"),
        { QKeySequence(Qt::ALT | Qt::Key_Right) }, button("Next"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddCommand(help, "actGuide", QStringLiteral("&User Guide"),
        QKeySequence::keyBindings(QKeySequence::HelpContents), [this] {
            const QString guide = PathText(JoinPath(ProgramFolder(), "docs"));
            OpenURL(this,
                QUrl::fromLocalFile(QDir(guide).filePath(QStringLiteral("getting-started.html")))
                    .toString());
        });
    AddCommand(help, "actAbout", QStringLiteral("&About"), {}, button("About"));
}

// Connects box and preview both ways: a choice or typed text sets the preview's zoom, and
// ZoomChanged writes the preview's zoom back. pctTemplate must exist before this runs, and this
// must run before ShowZoom is used.
void frmEditor::BuildZoomBox()
{
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->setEditable(true);
    // A typed percentage must not become a list entry: it would carry no level as data, and
    // ShowZoom finds entries by that data.
    cmbZoom->setInsertPolicy(QComboBox::NoInsert);
    cmbZoom->setToolTip(QStringLiteral("Zoom of the preview"));
    for (int level : PreviewWidget::ZoomLevels())
        cmbZoom->addItem(QStringLiteral("%1%").arg(level), level);
    cmbZoom->setCurrentIndex(static_cast<int>(PreviewWidget::ZoomLevels().indexOf(100)));
    statusBar()->addPermanentWidget(cmbZoom);
    // Takes text with or without the sign: "150%" becomes "150" and then 150. Text that is no
    // whole number, such as "abc", leaves the zoom alone.
    auto apply = [this](const QString& text) {
        QString digits = text;
        digits.remove(QLatin1Char('%'));
        bool ok = false;
        const int percent = digits.trimmed().toInt(&ok);
        if (ok)
            pctTemplate->SetZoomPercent(percent);
        // Runs even after unusable text, so the box goes back to the preview's real zoom without
        // waiting for a ZoomChanged signal.
        ShowZoom(pctTemplate->ZoomPercent());
    };
    connect(cmbZoom, &QComboBox::textActivated, this, apply);
    // Covers typed text, on Enter or when the box loses the focus; textActivated above covers a
    // choice from the list.
    connect(cmbZoom->lineEdit(), &QLineEdit::editingFinished, this,
        [this, apply] { apply(cmbZoom->currentText()); });
    connect(pctTemplate, &PreviewWidget::ZoomChanged, this, &frmEditor::ShowZoom);
}

// Changes only what the box displays. Setting the index or text from code does not emit
// textActivated, so the call cannot loop back into the preview.
void frmEditor::ShowZoom(int percent)
{
    // The list opens on the level shown; a zoom between levels is shown as typed text.
    const int level = cmbZoom->findData(percent);
    // If the list holds 100 but not 137, a zoom of 100 selects its entry, while for 137 findData
    // returns -1 and the box reads "137%".
    if (level >= 0)
        cmbZoom->setCurrentIndex(level);
    else
        cmbZoom->setCurrentText(QStringLiteral("%1%").arg(percent));
}

// The view is made on first use and then reused, so its size and place last for the session. The
// window is its parent and deletes it.
void frmEditor::ShowHistory()
{
    if (!wndHistory) {
        wndHistory = new QUndoView(&mDocument.UndoStack(), this);
        wndHistory->setObjectName(QStringLiteral("wndHistory"));
        // A widget with a parent would otherwise be drawn inside the main window; this flag makes
        // it a separate tool window.
        wndHistory->setWindowFlag(Qt::Tool);
        wndHistory->setWindowTitle(QStringLiteral("History"));
        wndHistory->setEmptyLabel(QStringLiteral("<opened>"));
        wndHistory->resize(320, 420);
    }
    wndHistory->show();
    wndHistory->raise();
    wndHistory->activateWindow();
}

// Reads GridSize afresh on each call, so a changed setting takes effect the next time the grid is
// switched. actShowGrid must already have been added, as its state is read unchecked.
void frmEditor::ApplyGrid()
{
    // The grid's step in template pixels, from Settings.ini (GridSize, 10 when not set).
    bool ok = false;
    int step = QString::fromStdString(mSettingsKeys.Get("GridSize").value_or("10")).toInt(&ok);
    // Text that is no number, and steps below 2 such as 1, 0 or -5, fall back to 10; 2 is the
    // smallest step accepted.
    if (!ok || step < 2)
        step = 10;
    mViews->Tool().SetGrid(step, MenuAction(QStringLiteral("actShowGrid"))->isChecked());
}

// Each command is one action shown in both the menu and the toolbar. The kind numbers are cast
// straight to the enums, so the table must follow their values: 3 becomes Alignment 3, and 7
// becomes Distribution 1.
void frmEditor::BuildArrangeCommands(QMenu* edit)
{
    // Edit > Align, and the same on a small toolbar of their own.
    QMenu* align = edit->addMenu(QStringLiteral("&Align"));
    tlbArrange = addToolBar(QStringLiteral("tlbArrange"));
    tlbArrange->setObjectName(QStringLiteral("tlbArrange"));
    tlbArrange->setMovable(false);
    tlbArrange->setIconSize(QSize(20, 20));
    const struct {
        const char* name;
        const char* text;
        int kind; // an Alignment, or 6 + a Distribution
    } commands[] = {
        { "actAlignLeft", "&Left Edges", 0 },
        { "actAlignCentres", "Horizontal &Centres", 1 },
        { "actAlignRight", "&Right Edges", 2 },
        { "actAlignTop", "&Top Edges", 3 },
        { "actAlignMiddles", "&Vertical Centres", 4 },
        { "actAlignBottom", "&Bottom Edges", 5 },
        { "actDistributeAcross", "Distribute &Horizontally", 6 },
        { "actDistributeDown", "Distribute V&ertically", 7 },
    };
    for (const auto& c : commands) {
        if (c.kind == 6)
            align->addSeparator();
        const int kind = c.kind;
        QAction* action = AddCommand(align, c.name, QLatin1String(c.text), {}, [this, kind] {
            std::unique_ptr<EditCommand> step = kind < 6
                ? AlignSelected(mDocument, static_cast<Alignment>(kind), &mViews->States())
                : DistributeSelected(
                    mDocument, static_cast<Distribution>(kind - 6), &mViews->States());
            // An empty pointer means there is no step to submit, so the undo history stays as it
            // is. Otherwise the document takes ownership of the step.
            if (step)
                mDocument.Submit(std::move(step), QStringLiteral("Align"));
        });
        action->setIcon(ArrangeIcon(kind));
        // The ampersand marks the menu's access key and would show up in a tooltip: "Distribute
        // V&ertically" becomes "Distribute Vertically".
        action->setToolTip(QString(QLatin1String(c.text)).remove(QLatin1Char('&')));
        tlbArrange->addAction(action);
    }
}

void frmEditor::BuildDefinitionCommands(QMenu* edit)
{
    edit->addSeparator();
    DefinitionNavigator* navigator = &mViews->Navigator();
    AddCommand(edit, "actFindUses", QStringLiteral("Find &Uses"),
        { QKeySequence(Qt::SHIFT | Qt::Key_F12) }, [navigator] { navigator->FindUses(); });
    AddCommand(edit, "actGoToDefinition", QStringLiteral("&Go to Definition"),
        { QKeySequence(Qt::Key_F12) }, [navigator] { navigator->GoToDefinition(); });
    QAction* back = AddCommand(
        edit, "actBack", QStringLiteral("&Back"), {}, [navigator] { navigator->Back(); });
    // Starts disabled and without a key; both arrive with the first HistoryChanged that reports
    // somewhere to go back to.
    back->setEnabled(false);
    // One key, two meanings, never both at once: an IDE's Back while there is somewhere to go
    // back to, Previous Layer otherwise.
    connect(navigator, &DefinitionNavigator::HistoryChanged, this, [this, back](bool canGoBack) {
        // Looked up when the signal comes, not when it is connected, because BuildMenuBar adds
        // actPrevious only later, with the View menu. Until then the result is null, hence the
        // check below.
        QAction* previous = MenuAction(QStringLiteral("actPrevious"));
        const QKeySequence key(Qt::ALT | Qt::Key_Left);
        back->setEnabled(canGoBack);
        // With canGoBack true, Back gets Alt+Left and Previous Layer gets an empty key; with false
        // it is the reverse. Both must change together, or Qt would find the key ambiguous or
        // nobody would answer it.
        back->setShortcut(canGoBack ? key : QKeySequence());
        if (previous)
            previous->setShortcut(canGoBack ? QKeySequence() : key);
    });
}
