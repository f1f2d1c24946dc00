#pragma once
// What the picture commands share: the application object that fonts need, the output formats,
// and the skin options.

#include "paths/ApplicationValues.h"

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Fonts need a GUI application object; the offscreen platform needs no display. It is made for
// one command, as a local object (destroyed at exit it would outlive what it depends on), but
// not taken down with it: taking it down sets up the font configuration only to tear it down
// again, the dearest part of a run that drew no text, and the process ends right after. Builds
// that check for leaks take it down, or what the font configuration holds would be reported.
class GuiApplicationScope {
public:
    GuiApplicationScope();
    ~GuiApplicationScope();
    GuiApplicationScope(const GuiApplicationScope&) = delete;
    GuiApplicationScope& operator=(const GuiApplicationScope&) = delete;

private:
    std::unique_ptr<QGuiApplication> mApp;
};

void WriteStderr(std::string_view text);

// "png" or "ppm" when the text names one of the two formats, in any letter case; "" otherwise.
std::string PictureFormatName(std::string_view text);
// The format of an output file by the whole of its extension; "" when it is neither.
std::string OutputFormat(const std::string& path);
// A usage error unless the output is named and ends in .png or .ppm.
void RequireOutputName(const std::string& output);

// Writes RGB without alpha, in the format named ("png" or "ppm", else by the file's extension);
// false with a reason that names the file.
bool SavePicture(const QImage& image, const std::string& path, std::string& reason,
    const std::string& format = std::string());

// Reads --skin-dir DIR and --skin-format F at args[i].
bool TakeSkinOptions(
    const std::vector<std::string>& args, std::size_t& i, ApplicationValues& values);

[[noreturn]] void UnknownOption(const std::string& arg);

} // namespace cli
