#pragma once
// The few questions the command-line tool asks the operating system directly.

#include <memory>
#include <string>
#include <string_view>

namespace cli {

// True when stderr is a terminal (a person watches the run).
bool StderrIsTerminal();

// Lets the memory of freed pictures serve the next ones instead of going back to the system:
// a run that draws a screen after another would otherwise have every new screen's pages
// cleared by the system first.
void KeepPictureMemory();

// The cores this process may run on (fewer than the machine has under an affinity mask).
unsigned UsableCores();

// The folder of the running program; "" when the system cannot say.
std::string ProgramFolder();

// A function that a module (a shared library) exports, the module loaded for the rest of the
// run; null with the reason.
using ModuleFunction = void (*)();
ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& reason);

// A folder the tool writes its output into, held open: below it nothing is reached through a
// link, so a link planted there cannot send a picture or a page elsewhere. Safe to use from
// several threads at once.
class OutputFolder {
public:
    // The folder at the path, made with its parents when missing. The path itself may go
    // through links: the user named it. Null with the reason when it cannot be opened.
    static std::shared_ptr<OutputFolder> Open(const std::string& path, std::string& reason);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // The folder below this one at a relative path ("a/b", "/" separated), each part made when
    // missing. A link or a file where a folder must be is refused: null with the reason.
    std::shared_ptr<OutputFolder> Folder(std::string_view relative, std::string& reason) const;
    // Writes the bytes to a fresh file beside the name and renames it over whatever stands
    // there: a link of that name is replaced, its target left as it was. False with the reason.
    bool Write(const std::string& name, std::string_view bytes, std::string& reason) const;
    // The path as the user would name it, for messages.
    const std::string& Path() const { return mPath; }

private:
    OutputFolder(int handle, std::string path);
    std::string Child(std::string_view name) const;
    int mHandle = -1;
    std::string mPath;
};

} // namespace cli
