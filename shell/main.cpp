// ovrin8-editor [FILE]: the template editor; FILE is opened as the "Open" command does.
#include "frmEditor.h"

#include "editing/PathText.h"
#include "paths/Settings.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ovrin8 Template Editor"));
    SetProgramFolder(PathBytes(QDir::toNativeSeparators(QApplication::applicationDirPath())));
    frmEditor window;
    window.show();
    // The name as the file system spells it: not every name is valid text. QApplication has
    // taken its own options out of argv.
    if (argc > 1)
        window.OpenTemplatePath(argv[1]);
    return QApplication::exec();
}
