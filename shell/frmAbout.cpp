/*
 * Lays out the about box in its constructor: labels, two links and an OK button in a grid. The
 * title, version and author come from ProgramInfo.h, the icon from the parent window. The links
 * carry no address of their own; a click calls HomeAddress or SupportAddress, which build a file
 * URL from mGuideFolder at that moment, and hands the result to OpenURL.
 */
#include "frmAbout.h"

#include "Browser.h"
#include "ProgramInfo.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// A label that opens an address when clicked, with the hand pointer over it.
QLabel* LinkLabel(const QString& caption, QWidget* parent)
{
    // The "#" is only there to make the label send linkActivated; the handlers ignore it. The
    // caption is escaped so that a character such as < shows as text and is not read as markup.
    auto* label = new QLabel(parent);
    label->setText(
        QStringLiteral("<a href=\"#\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent, const QString& guideFolder)
    : QDialog(parent)
    , mGuideFolder(guideFolder)
{
    setWindowTitle(QStringLiteral(":: Info about ") + QLatin1String(kApplicationTitle));
    setModal(true);
    // The title bar shows the whole title, with room for the frame's buttons.
    setMinimumWidth(
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle())
        + 160);

    picIcon = new QLabel(this);
    // Without a parent there is no window icon to take, and the label stays empty.
    if (parent)
        picIcon->setPixmap(parent->windowIcon().pixmap(48, 48));
    lblTitle = new QLabel(QLatin1String(kApplicationTitle), this);
    QFont titleFont = lblTitle->font();
    // Half as large again as the label's own font: 10 points become 15.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(QStringLiteral("Version %1.%2.%3")
                                .arg(kVersionMajor)
                                .arg(kVersionMinor)
                                .arg(kVersionRevision),
        this);
    lblDescription = new QLabel(QStringLiteral("Skin editor for Ovrin8 UI files")
            + QStringLiteral("\r\n") + QStringLiteral("by ") + QLatin1String(kAuthorLine),
        this);
    lblDisclaimer
        = new QLabel(QStringLiteral("This program is provided as is, without warranty of any kind. "
                                    "Keep copies of your skins."),
            this);
    lblDisclaimer->setWordWrap(true);
    lblURL = LinkLabel(QStringLiteral("docs/getting-started.html"), this);
    lblSupport = LinkLabel(QStringLiteral("Troubleshooting"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    // The icon spans the rows of title, version and description; the disclaimer further down spans
    // both columns.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(lblURL, 3, 1);
    grid->addWidget(lblSupport, 4, 1);
    grid->addWidget(lblDisclaimer, 5, 0, 1, 2);
    grid->addWidget(cmdOK, 6, 1, Qt::AlignRight);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(lblURL, &QLabel::linkActivated, this, [this] { OpenURL(this, HomeAddress()); });
    connect(lblSupport, &QLabel::linkActivated, this, [this] { OpenURL(this, SupportAddress()); });
}

QString frmAbout::HomeAddress() const
{
    return QUrl::fromLocalFile(QDir(mGuideFolder).filePath(QStringLiteral("getting-started.html")))
        .toString();
}

QString frmAbout::SupportAddress() const
{
    return QUrl::fromLocalFile(QDir(mGuideFolder).filePath(QStringLiteral("troubleshooting.html")))
        .toString();
}
