/*
 * Fills a document from template files and sets the values that go with it, such as the current
 * file and skin format. LoadDocument() serves commands that read one set of files: it empties the
 * document, reads the reference files first and then either the named files or the plan of one
 * opened file. OpenedFiles serves a run over many files and keeps the reference files in the
 * document between them, so Close() has to follow each Open() before the next. When a read fails,
 * CannotReadReason() works out the cause afterwards from the file system.
 */
#include "DocumentLoading.h"

#include "Command.h"
#include "document/TemplateReader.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"

#include <filesystem>
#include <system_error>

namespace cli {

bool TakeLoadOption(const std::vector<std::string>& args, std::size_t& i, LoadRequest& request)
{
    std::string value;
    if (TakeOption(args, i, "--ref", value)) {
        request.refs.push_back(value);
        return true;
    }
    if (args[i] == "--open") {
        request.open = true;
        ++i;
        return true;
    }
    return false;
}

std::string CannotReadReason(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(path), ec);
    // Tested before ec, because status() can report a missing file through ec as well.
    if (status.type() == fs::file_type::not_found)
        return path + " does not exist";
    if (ec)
        return "cannot read " + path + ": " + ec.message();
    if (status.type() == fs::file_type::directory)
        return path + " is a folder";
    if (status.type() != fs::file_type::regular)
        return path + " is not a regular file";
    return "cannot read " + path + ": it cannot be opened for reading";
}

bool ReadFile(clsOvrinInterface& document, const std::string& path, bool external,
    std::string& reason, std::vector<std::string>* notKept)
{
    ReadReport report;
    if (!ReadTemplateFile(document, path, external, &report)) {
        reason = CannotReadReason(path);
        return false;
    }
    if (notKept && !report.notKept.empty())
        notKept->push_back(NotKeptMessage(path, report));
    return true;
}

void SetOpenedFile(ApplicationValues& values, const std::string& file)
{
    values.CurrentTemplateFile = file;
    // A name without a format leaves the caller's CurrentSkinFormat alone.
    const std::string format = SkinFormatFromName(GetFileBaseName(file, false));
    if (!format.empty())
        values.CurrentSkinFormat = format;
}

bool LoadDocument(clsOvrinInterface& document, ApplicationValues& values,
    const LoadRequest& request, std::string& reason, std::vector<std::string>* notes)
{
    document.Clear();
    for (const std::string& ref : request.refs)
        if (!ReadFile(document, ref, true, reason, notes))
            return false;
    if (request.open) {
        const std::string file = AbsolutePath(request.files.at(0));
        if (!FileExists(file)) {
            reason = CannotReadReason(request.files.at(0));
            return false;
        }
        SetOpenedFile(values, file);
        // A reference file that is no regular file is passed over, as Open does, and said.
        std::vector<std::string> notRegular;
        const std::vector<PlannedFile> plan = PlanOpenFile(file, &notRegular);
        if (notes)
            for (const std::string& path : notRegular)
                notes->push_back(CannotReadReason(path));
        for (const PlannedFile& planned : plan)
            if (!ReadFile(document, planned.path, planned.bExternal, reason, notes))
                return false;
        return true;
    }
    for (const std::string& file : request.files) {
        if (!ReadFile(document, file, false, reason, notes))
            return false;
        // Only the first file read sets it, and only when the caller left it empty.
        if (values.CurrentTemplateFile.empty())
            values.CurrentTemplateFile = AbsolutePath(file);
    }
    return true;
}

} // namespace cli

namespace cli {

bool OpenedFiles::Open(const std::string& file, std::string& reason, ReadReport* report,
    std::vector<std::string>* notRegular)
{
    std::vector<std::string> refs;
    std::vector<std::string> skipped;
    for (const PlannedFile& p : PlanOpenFile(file, &skipped))
        if (p.bExternal)
            refs.push_back(p.path);
    // When files A and B both refer to R, opening B after A reads only B. mRefsRead is needed
    // beside the comparison because a first file without references has an empty list, equal to
    // the initial mRefs, and the document must still be cleared.
    if (refs != mRefs || !mRefsRead) {
        if (notRegular)
            notRegular->insert(notRegular->end(), skipped.begin(), skipped.end());
        mDocument.Clear();
        mRefs = refs;
        mRefsRead = true;
        for (const std::string& ref : refs)
            if (!ReadFile(mDocument, ref, true, reason)) {
                // The document now holds only part of the references, so the next Open() must
                // start again from Clear().
                mRefsRead = false;
                return false;
            }
    }
    if (!ReadTemplateFile(mDocument, file, false, report)) {
        reason = CannotReadReason(file);
        return false;
    }
    return true;
}

void OpenedFiles::Close()
{
    // Counts down from the end so that a removal does not shift the elements still to be visited;
    // the collection is numbered from 1.
    for (clsElements* list :
        { &mDocument.Layers(), &mDocument.Templates(), &mDocument.Fonts(), &mDocument.Headers() })
        for (std::int32_t i = list->Count(); i >= 1; --i)
            if (!list->ItemExist(i)->bExternal)
                list->Remove(i);
}

} // namespace cli
