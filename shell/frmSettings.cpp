/*
 * Lets the user edit two application values, a directory and a format name, in a two-row grid. The
 * constructor copies both values into cells, and edits stay in the grid until Save writes them
 * back through the ApplicationValues reference and accepts the dialog. Cancelling therefore leaves
 * the values untouched. The layout is recomputed on every resize event.
 */
#include "frmSettings.h"

#include "editing/PathText.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"
#include "text/Cp1252Text.h"

#include <QPushButton>
#include <QResizeEvent>

frmSettings::frmSettings(QWidget* parent, ApplicationValues& values, EditorDialogs& dialogs)
    : QDialog(parent)
    , mValues(values)
    , mDialogs(dialogs)
{
    setWindowTitle(QStringLiteral("Settings"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setModal(true);
    pgrSettings = new PowGrid(this);
    cmdOK = new QPushButton(QStringLiteral("Save"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter is "Save" unless the focused widget takes it (an open cell editor ends its edit with
    // it, a focused button is pressed); Esc is "Cancel" by the dialog itself.
    cmdOK->setDefault(true);

    pgrSettings->Headers()->Add(QStringLiteral("Property"), 100, true, pgText);
    pgrSettings->Headers()->Add(QStringLiteral("Value"), 100, true, pgText)->ColumnEditable = true;
    pgrSettings->Headers()->Add(QStringLiteral("Action"), 100, true, pgButton);

    // Save finds the values by position, so the directory must stay the first row and the format
    // the second.
    auto directory = pgrSettings->Items()->Add();
    directory->SetItemColumns(QStringLiteral("Default Ovrin Skin Directory"),
        PathText(mValues.DefaultSkinDirectory), QStringLiteral("..."));
    auto format = pgrSettings->Items()->Add();
    format->SetItemColumns(
        QStringLiteral("Current Skin Format"), TextFromBytes(mValues.CurrentSkinFormat));
    // Overrides the column's plain text type for this row alone; its choices come from the
    // directory stored when the dialog is built.
    format->SetDataType(1, pgRowList);
    format->SetLockEdit(false);
    clsComboList& formats = format->ComboList(1);
    for (const QString& name : SkinFormats(mValues.DefaultSkinDirectory))
        formats.Add(name, name);

    connect(pgrSettings, &PowGrid::ItemChanged, this, &frmSettings::ItemChanged);
    connect(cmdOK, &QPushButton::clicked, this, &frmSettings::Save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 220);
}

QStringList frmSettings::SkinFormats(const std::string& skinDirectory)
{
    QStringList names;
    if (skinDirectory.empty())
        return names;
    // A name such as "blue_1" is offered, while "blue_1.zip" and "blue" are not.
    for (const std::string& name : ListFolder(skinDirectory, "*", true))
        if (name.find('_') != std::string::npos && name.find('.') == std::string::npos)
            names << PathText(name);
    return names;
}

void frmSettings::ItemChanged(PowGridItem* item, int column)
{
    // Columns count from 0, so 2 is the "Action" button; edits in the other columns need no work
    // before Save.
    if (column != 2)
        return;
    const QString folder
        = mDialogs.BrowseForFolder(QStringLiteral("Select Ovrin Default Directory"));
    // An empty result keeps the directory already in the cell.
    if (!folder.isEmpty()) {
        item->SetCellText(1, folder);
        pgrSettings->RefreshCells();
    }
}

void frmSettings::Save()
{
    pgrSettings->HideInputs();
    // Rows count from 1 but columns from 0. Each conversion must mirror the one the constructor
    // used to fill that cell.
    mValues.DefaultSkinDirectory = PathBytes(pgrSettings->Items()->Item(1)->CellText(1));
    mValues.CurrentSkinFormat = BytesFromText(pgrSettings->Items()->Item(2)->CellText(1));
    accept();
}

void frmSettings::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Twips, as the layout was designed; values a control refuses are ignored.
    const double tx = pgrSettings->TwipsPerPixelX();
    const double ty = pgrSettings->TwipsPerPixelY();
    const double innerWidth = width() * tx;
    const double innerHeight = height() * ty;
    const double okWidth = cmdOK->sizeHint().width() * tx;
    const double okHeight = cmdOK->sizeHint().height() * ty;
    // Placed from the right and bottom edges inwards. At 15 twips per pixel the 60 twip gap is 4
    // pixels: in a 520 pixel window an 80 pixel button starts at (7800 - 60 - 1200) / 15 = 436.
    const double okLeft = innerWidth - 60 - okWidth;
    const double okTop = innerHeight - okHeight - 60;
    cmdOK->setGeometry(
        qRound(okLeft / tx), qRound(okTop / ty), qRound(okWidth / tx), qRound(okHeight / ty));
    const double cancelWidth = cmdCancel->sizeHint().width() * tx;
    cmdCancel->setGeometry(qRound((okLeft - 60 - cancelWidth) / tx), qRound(okTop / ty),
        qRound(cancelWidth / tx), qRound(okHeight / ty));
    const double gridWidth = innerWidth - 120;
    // Takes off the gap above the grid and the one between it and the buttons.
    const double gridHeight = okTop - 120;
    // In a window too small for a grid, the grid keeps its last geometry while the buttons still
    // move.
    if (gridWidth > 0 && gridHeight > 0)
        pgrSettings->setGeometry(
            qRound(60 / tx), qRound(60 / ty), qRound(gridWidth / tx), qRound(gridHeight / ty));
    pgrSettings->AutoSizeHeadersFull();
    pgrSettings->RedrawGrid();
}
