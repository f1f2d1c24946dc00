#pragma once
// The about box: title, version, description and the two links into the user guide.

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // The folder that holds the user guide's pages.
    frmAbout(QWidget* parent, const QString& guideFolder);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblURL = nullptr;
    QLabel* lblSupport = nullptr;
    QLabel* picIcon = nullptr;
    QPushButton* cmdOK = nullptr;

    // The addresses the two links open.
    QString HomeAddress() const;
    QString SupportAddress() const;

private:
    QString mGuideFolder;
};
