#include "DocumentLoading.h"

#include "Command.h"
#include "document/TemplateReader.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"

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

namespace {

bool Read(clsOvrinInterface& document, const std::string& path, bool external, std::string& reason)
{
    if (!ReadTemplateFile(document, path, external)) {
        reason = "cannot read " + path;
        return false;
    }
    return true;
}

} // namespace

bool LoadDocument(clsOvrinInterface& document, ApplicationValues& values,
    const LoadRequest& request, std::string& reason)
{
    document.Clear();
    for (const std::string& ref : request.refs)
        if (!Read(document, ref, true, reason))
            return false;
    if (request.open) {
        const std::string file = AbsolutePath(request.files.at(0));
        if (!FileExists(file)) {
            reason = "cannot read " + request.files.at(0);
            return false;
        }
        values.CurrentTemplateFile = file;
        const std::string format = SkinFormatFromName(GetFileBaseName(file, false));
        if (!format.empty())
            values.CurrentSkinFormat = format;
        for (const PlannedFile& planned : PlanOpenFile(file))
            if (!Read(document, planned.path, planned.bExternal, reason))
                return false;
        return true;
    }
    for (const std::string& file : request.files) {
        if (!Read(document, file, false, reason))
            return false;
        if (values.CurrentTemplateFile.empty())
            values.CurrentTemplateFile = AbsolutePath(file);
    }
    return true;
}

} // namespace cli
