#pragma once
// Small pieces the main window's files share: the template file filter, its caption, the busy
// pointer, and the path of a file the user chose.

#include <QApplication>
#include <QFont>
#include <QString>

#include <string>

// The filter of the open and save dialogs.
inline const QString& TemplateFileFilter()
{
    static const QString filter = QStringLiteral("User Interface File Ovrin8|*.ui");
    return filter;
}

// The window's caption while a file or folder is open; "[*]" shows whether it is modified.
QString WindowCaption(const QString& name);

QFont VerdanaFont();

// The path of a file chosen in a dialog or dropped on the window. They see names as text, and a
// name that is no valid text in the file system's encoding comes back changed: then the one entry
// of its folder whose name reads as the chosen text is meant.
std::string ChosenPath(const QString& chosen);

// Shows the busy pointer while a command loads or saves.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
