#pragma once
// The browser of the skin's pictures behind the image chooser: the folders the lookup searches
// for the value, in its order, each picture as a thumbnail with its name and size, a search field
// that filters as the user types, the value's picture selected. A double click or Enter chooses,
// Esc cancels.

#include "PictureFilter.h"
#include "PictureModel.h"
#include "editing/EditorDialogs.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;

class PictureBrowser : public QDialog {
    Q_OBJECT
public:
    PictureBrowser(const PictureChoice& choice, ThumbnailCache& cache, QWidget* parent = nullptr);
    ~PictureBrowser() override;

    // Once accepted: the file name to store (no folder).
    std::optional<QString> Chosen() const { return mChosen; }

    QLineEdit* SearchField() const { return mSearch; }
    QListView* Pictures() const { return mPictures; }
    QListWidget* FolderList() const { return mFolderList; }
    PictureModel& Model() { return mModel; }
    // The model row of the picture the list's current item shows, or -1.
    int CurrentRow() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFolderList();
    // After the filter changed: the picture current before (a model row, or -1) stays current
    // when it still shows, else the first that shows.
    void Filtered(int before);
    void CurrentChanged();

    PictureModel mModel;
    PictureFilter mFilter;
    QLineEdit* mSearch;
    QListWidget* mFolderList;
    QListView* mPictures;
    QLabel* mDetail;
    QPushButton* mOk;
    std::optional<QString> mChosen;
};
