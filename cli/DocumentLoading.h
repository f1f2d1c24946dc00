#pragma once
// Fills the document the way the commands say: reference files, then the files themselves, or
// what the editor's "Open" command reads.

#include "document/TemplateReader.h"
#include "document/clsOvrinInterface.h"
#include "paths/ApplicationValues.h"

#include <string>
#include <vector>

namespace cli {

struct LoadRequest {
    std::vector<std::string> refs; // read with bExternal true, in order
    std::vector<std::string> files; // read with bExternal false, in order
    bool open = false; // exactly one file, read as the "Open" command does
};

// Reads the options --ref FILE (repeatable) and --open at args[i]; true when it was one of them.
bool TakeLoadOption(const std::vector<std::string>& args, std::size_t& i, LoadRequest& request);

// Empties the document and reads what the request names. Sets CurrentTemplateFile and, from the
// file name, CurrentSkinFormat for --open. On a file that cannot be read returns false with the
// reason. Each file read that has lines the document does not keep adds its line to notes, and
// so does each reference file of --open that is passed over as no regular file.
bool LoadDocument(clsOvrinInterface& document, ApplicationValues& values,
    const LoadRequest& request, std::string& reason, std::vector<std::string>* notes = nullptr);

// Reads one file into the document; false with the reason when it cannot be read. Lines the
// document does not keep add their line to notKept.
bool ReadFile(clsOvrinInterface& document, const std::string& path, bool external,
    std::string& reason, std::vector<std::string>* notKept = nullptr);

// The file becomes CurrentTemplateFile, and a skin format its name ends in CurrentSkinFormat, as
// the "Open" command sets them.
void SetOpenedFile(ApplicationValues& values, const std::string& file);

// The documents of files as "Open" reads them, one after the other. The reference files of an
// open plan are read once and kept while the next file's plan names the same ones; each file's
// own elements are taken out again when it is closed.
class OpenedFiles {
public:
    explicit OpenedFiles(clsOvrinInterface& document)
        : mDocument(document)
    {
    }
    // Reads the file over its reference files; false with the reason. The report, when asked
    // for, gets the file's own lines not kept; notRegular the reference files passed over as no
    // regular files, each when the reference files are read anew.
    bool Open(const std::string& file, std::string& reason, ReadReport* report = nullptr,
        std::vector<std::string>* notRegular = nullptr);
    // Leaves only what the reference files hold.
    void Close();

private:
    clsOvrinInterface& mDocument;
    std::vector<std::string> mRefs;
    bool mRefsRead = false;
};

// Why the file cannot be read, naming it: "X is a folder", "X does not exist", ... Asks the file
// system without opening anything.
std::string CannotReadReason(const std::string& path);

} // namespace cli
