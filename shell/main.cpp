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
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        window.OpenTemplateFile(args.at(1));
    return QApplication::exec();
}
