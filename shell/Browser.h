#pragma once
// Opening a web address (here: the user guide's pages) in the user's browser.

#include <QString>

class QWidget;

// True when the system has a program for web pages.
bool FindBrowser();

// Opens the address; says so in a message box when there is no browser or it did not open.
void OpenURL(QWidget* owner, const QString& address);
