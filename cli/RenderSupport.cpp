/*
 * Holds what picture commands share: a Qt application that needs no display, the choice of format,
 * the saving of a picture, and common options. A format travels as "png" or "ppm", with the empty
 * string for anything else. RequireOutputName turns that empty string into a UsageError, while
 * SavePicture reports it as a reason.
 */
#include "RenderSupport.h"

#include "Command.h"

#include "RenderPictureFiles.h"

#include <cstdio>

#if defined(__has_feature)
#define OVRIN8_HAS_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
// Keeps the test in the destructor valid for compilers without __has_feature.
#define OVRIN8_HAS_ADDRESS_SANITIZER 0
#endif

namespace cli {

GuiApplicationScope::GuiApplicationScope()
{
    // An application made elsewhere is used as it is, and mApp stays null.
    if (QCoreApplication::instance())
        return;
    // Must come before the application is constructed, which picks its platform then. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's own remarks (a missing runtime folder and the like) are not the report.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    // The application keeps these for as long as it lives.
    static int argc = 1;
    static char name[] = "ovrin8-cli";
    static char* argv[] = { name, nullptr };
    mApp = std::make_unique<QGuiApplication>(argc, argv);
}

// Under AddressSanitizer mApp is destroyed as usual.
GuiApplicationScope::~GuiApplicationScope()
{
#if !defined(__SANITIZE_ADDRESS__) && !OVRIN8_HAS_ADDRESS_SANITIZER
    // Left to the end of the process.
    static_cast<void>(mApp.release());
#endif
}

void WriteStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::string PictureFormatName(std::string_view text)
{
    std::string name(text);
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return name == "png" || name == "ppm" ? name : std::string();
}

std::string OutputFormat(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "run.png/shot" has no format.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string();
    return PictureFormatName(std::string_view(path).substr(dot + 1));
}

void RequireOutputName(const std::string& output)
{
    if (output.empty())
        throw UsageError { "no -o OUT given" };
    if (OutputFormat(output).empty())
        throw UsageError { "OUT must end in .png or .ppm" };
}

// A given format wins over the path's ending. Any name but "png" is written as PPM.
bool SavePicture(
    const QImage& image, const std::string& path, std::string& reason, const std::string& format)
{
    const std::string name = format.empty() ? OutputFormat(path) : format;
    if (name.empty()) {
        reason = path + ": the output must end in .png or .ppm";
        return false;
    }
    return WriteFileBytes(path, name == "png" ? PngBytes(image) : PpmBytes(image), reason);
}

// Takes at most one option a call; false leaves the argument to the caller.
bool TakeSkinOptions(
    const std::vector<std::string>& args, std::size_t& i, ApplicationValues& values)
{
    std::string value;
    if (TakeOption(args, i, "--skin-dir", value)) {
        values.DefaultSkinDirectory = value;
        return true;
    }
    if (TakeOption(args, i, "--skin-format", value)) {
        values.CurrentSkinFormat = value;
        return true;
    }
    return false;
}

void UnknownOption(const std::string& arg)
{
    throw UsageError { "unknown option " + arg };
}

} // namespace cli
