/*
 * Builds the window's caption and font, and maps a chosen name back to the bytes of a path on
 * disk, searching the folder only when the direct path does not exist.
 */
#include "WindowHelpers.h"

#include "ProgramInfo.h"
#include "editing/PathText.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

QString WindowCaption(const QString& name)
{
    return QLatin1String(kApplicationTitle) + QStringLiteral(" <") + name + QStringLiteral(">[*]");
}

QFont VerdanaFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    return f;
}

std::string ChosenPath(const QString& chosen)
{
    const std::string path = PathBytes(QDir::toNativeSeparators(chosen));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(path), ec))
        return path;
    const QFileInfo info(chosen);
    const std::filesystem::path folder(PathBytes(QDir::toNativeSeparators(info.absolutePath())));
    std::string found;
    // A folder that cannot be read ends the loop through ec; unless exactly one name has matched
    // by then, the chosen path goes back unchanged.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (PathText(name) == info.fileName()) {
            if (!found.empty())
                return path; // two names read alike: none can be told from the other
            found = it->path().string();
        }
    }
    return found.empty() ? path : found;
}
