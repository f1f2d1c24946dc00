/*
 * Hands an address to the desktop's handler for web pages after a probe for one, so that a missing
 * browser and a failed opening get different warnings.
 */
#include "Browser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

bool FindBrowser()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true; // the desktop always has a handler for web pages
#else
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#endif
}

void OpenURL(QWidget* owner, const QString& address)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = FindBrowser();
    const bool opened = found && QDesktopServices::openUrl(QUrl::fromUserInput(address));
    // Restored before either message box shows, so the user never answers a box under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!found)
        QMessageBox::warning(owner, QStringLiteral("Browser Not Found"),
            QStringLiteral("Could not find associated Browser"));
    else if (!opened)
        QMessageBox::warning(
            owner, QStringLiteral("URL Failed"), QStringLiteral("Web Page not Opened"));
}
