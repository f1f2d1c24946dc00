/*
 * Loads the pictures once, when the dialog is built, and from then on only narrows and walks
 * through them. Two numberings meet here: the list counts the rows the filter lets through, while
 * names, folders and details are asked for by model row, and CurrentRow turns the first into the
 * second. Each change of the search text or folder notes the current model row, changes the
 * filter, then lets Filtered find that row again. The OK button, the detail line and the stored
 * result all follow from CurrentRow, where -1 means that nothing is chosen.
 */
#include "PictureBrowser.h"

#include "PictureDelegate.h"
#include "editing/PathText.h"
#include "paths/PathFunctions.h"
#include "text/Cp1252Text.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PictureBrowser::PictureBrowser(const PictureChoice& choice, ThumbnailCache& cache, QWidget* parent)
    : QDialog(parent)
    , mModel(cache)
{
    setWindowTitle(QStringLiteral("Select Image"));
    const std::string reference = BytesFromText(choice.reference);
    // A '$' anywhere in the value counts. The same flag orders the folders and guides the making
    // of the thumbnails, so both search alike.
    const bool commonFirst = reference.find('$') != std::string::npos;
    // Has to come before FillFolderList and RowFound, which read the folders, counts and rows it
    // builds.
    mModel.Load(PictureFolders(commonFirst, choice.values), commonFirst, choice.values);
    mFilter.setSourceModel(&mModel);

    mSearch = new QLineEdit(this);
    mSearch->setPlaceholderText(QStringLiteral("Search by name"));
    mSearch->setClearButtonEnabled(true);
    mSearch->installEventFilter(this);

    mFolderList = new QListWidget(this);
    mFolderList->setMaximumWidth(260);
    mFolderList->setTextElideMode(Qt::ElideMiddle);
    mFolderList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filled before currentRowChanged is connected, so that choosing the first row in there does
    // not start filtering while mPictures is still unset.
    FillFolderList();

    mPictures = new QListView(this);
    mPictures->setViewMode(QListView::IconMode);
    mPictures->setMovement(QListView::Static);
    mPictures->setResizeMode(QListView::Adjust);
    // Holds because the delegate's size depends on the font alone; a size that varied with the
    // picture would break the layout.
    mPictures->setUniformItemSizes(true);
    mPictures->setSelectionMode(QAbstractItemView::SingleSelection);
    mPictures->setItemDelegate(new PictureDelegate(mPictures));
    mPictures->setModel(&mFilter);
    mPictures->setSpacing(2);
    mPictures->setMinimumSize(400, 300);

    mDetail = new QLabel(this);
    mDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mDetail->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mOk = buttons->button(QDialogButtonBox::Ok);
    mOk->setDefault(true);

    auto* panes = new QHBoxLayout;
    panes->addWidget(mFolderList);
    panes->addWidget(mPictures, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mSearch);
    layout->addLayout(panes, 1);
    layout->addWidget(mDetail);
    layout->addWidget(buttons);
    resize(900, 600);

    connect(buttons, &QDialogButtonBox::accepted, this, &PictureBrowser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PictureBrowser::reject);
    connect(mSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Read before the filter changes, as filtering can move or drop the list's current item.
        const int before = CurrentRow();
        mFilter.SetText(text);
        Filtered(before);
    });
    connect(mFolderList, &QListWidget::currentRowChanged, this, [this](int row) {
        const int before = CurrentRow();
        mFilter.SetFolder(row - 1); // the first row is every folder
        Filtered(before);
    });
    connect(mPictures, &QListView::activated, this, &PictureBrowser::accept);
    // Setting the model gave the view this selection model. Setting another model later would
    // replace it and leave this connection on the old one.
    connect(mPictures->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &PictureBrowser::CurrentChanged);
    // A thumbnail that arrives late brings the size with it, so the detail text is read again,
    // whichever rows changed.
    connect(&mModel, &QAbstractItemModel::dataChanged, this, &PictureBrowser::CurrentChanged);

    const int found = mModel.RowFound(GetFileBaseName(reference, true));
    if (found >= 0) {
        // No text or folder is set yet, so every model row still has a row in the filter.
        const QModelIndex at = mFilter.mapFromSource(mModel.index(found));
        mPictures->setCurrentIndex(at);
        mPictures->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    // When the value's picture is not found no current item changes and no signal comes; this call
    // is what disables OK then.
    CurrentChanged();
    mSearch->setFocus();
}

PictureBrowser::~PictureBrowser() = default;

// Item n + 1 stands for folder n. A folder that was not found still gets its item, disabled,
// because skipping it would shift the row - 1 that the filter is given.
void PictureBrowser::FillFolderList()
{
    mFolderList->addItem(
        QStringLiteral("All folders (") + QString::number(mModel.rowCount()) + QLatin1Char(')'));
    const std::vector<PictureFolder>& folders = mModel.Folders();
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const PictureFolder& folder = folders[f];
        const bool there = !folder.onDisk.empty();
        // Shown normalised with its separator, so that a last ".." collapses too.
        std::string shown = NormalizedPath(folder.onDisk + kNativeSeparator);
        // Takes the added separator off again, but leaves a path that is nothing else, such as
        // "/", as it is.
        if (shown.size() > 1)
            shown.pop_back();
        const QString count = there ? QString::number(mModel.PicturesIn(static_cast<int>(f)))
                                    : QStringLiteral("not found");
        auto* item = new QListWidgetItem(QString::number(f + 1) + QStringLiteral(". ")
            + PathText(there ? shown : folder.path) + QStringLiteral(" (") + count
            + QLatin1Char(')'));
        item->setToolTip(item->text());
        if (!there)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        mFolderList->addItem(item);
    }
    mFolderList->setCurrentRow(0);
}

int PictureBrowser::CurrentRow() const
{
    const QModelIndex current = mPictures->currentIndex();
    return current.isValid() ? mFilter.mapToSource(current).row() : -1;
}

void PictureBrowser::Filtered(int before)
{
    // Enter takes the first match when the picture chosen before no longer shows.
    QModelIndex current = before >= 0 ? mFilter.mapFromSource(mModel.index(before)) : QModelIndex();
    // A row the filter hides maps to an invalid index, and so does index(0, 0) when nothing
    // matches at all.
    if (!current.isValid())
        current = mFilter.index(0, 0);
    if (current.isValid())
        mPictures->setCurrentIndex(current);
    else
        mPictures->selectionModel()->clearCurrentIndex();
    // Setting an index that is already current sends no signal, so the button and the detail text
    // are brought up to date here in any case.
    CurrentChanged();
}

void PictureBrowser::CurrentChanged()
{
    const int row = CurrentRow();
    mOk->setEnabled(row >= 0);
    mDetail->setText(row >= 0 ? mModel.index(row).data(Qt::ToolTipRole).toString() : QString());
}

void PictureBrowser::accept()
{
    const int row = CurrentRow();
    // With no picture chosen the dialog stays open. NameAt does not check its row, so -1 must not
    // get past here.
    if (row < 0)
        return;
    mChosen = PathText(mModel.NameAt(row));
    QDialog::accept();
}

bool PictureBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down go to the previous and next picture while the search field keeps the focus,
    // the page keys page through the list.
    if (watched == mSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const QModelIndex current = mPictures->currentIndex();
            // These are rows of the filter, so hidden pictures are stepped over. Without a current
            // picture either key goes to row 0; with five showing, Down on row 4 gives 5 and
            // nothing moves.
            const int row = current.isValid() ? current.row() + (key == Qt::Key_Down ? 1 : -1) : 0;
            if (row >= 0 && row < mFilter.rowCount()) {
                mPictures->setCurrentIndex(mFilter.index(row, 0));
                mPictures->scrollTo(mPictures->currentIndex());
            }
            // The key is used up even at either end of the list, so the search field does not act
            // on it.
            return true;
        }
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            const auto* press = static_cast<QKeyEvent*>(event);
            QKeyEvent copy(QEvent::KeyPress, press->key(), press->modifiers());
            // The event is delivered before the call returns and is not taken over, so one on the
            // stack will do.
            QCoreApplication::sendEvent(mPictures, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
