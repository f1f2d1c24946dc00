#pragma once
// The settings dialog: the default skin directory and the current skin format on a small grid.

#include "editing/EditorDialogs.h"
#include "paths/ApplicationValues.h"

#include <QDialog>

class PowGrid;
class PowGridItem;
class QPushButton;

class frmSettings : public QDialog {
    Q_OBJECT
public:
    frmSettings(QWidget* parent, ApplicationValues& values, EditorDialogs& dialogs);

    PowGrid* pgrSettings = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The skin formats offered: the names in the skin directory that hold "_" and no extension.
    static QStringList SkinFormats(const std::string& skinDirectory);

    // "Save": stores both values and closes.
    void Save();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ItemChanged(PowGridItem* item, int column);

    ApplicationValues& mValues;
    EditorDialogs& mDialogs;
};
