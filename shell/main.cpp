// ovrin8-editor [FILE]: the template editor; FILE is opened as the "Open" command does.
#include "Recovery.h"
#include "frmEditor.h"

#include "editing/PathText.h"
#include "paths/Settings.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrin8 Template Editor"));
    SetProgramFolder(PathBytes(QDir::toNativeSeparators(QApplication::applicationDirPath())));
    Recovery::SetUpForProgram();
    frmEditor window;
    window.show();
    // The name as the file system spells it: not every name is valid text. QApplication has
    // taken its own options out of argv.
    if (argc > 1)
        window.OpenTemplatePath(argv[1]);
    window.OfferRecovery();
    const int status = QApplication::exec();
    // The window has gone and the settings are written. A large file's document is millions of
    // small objects: the process ends without freeing them one by one.
    std::fflush(nullptr);
    std::_Exit(status);
}
