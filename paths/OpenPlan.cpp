/*
 * Works out the ordered list of files to read for opening one template or a whole folder, without
 * reading their contents. Both planners gather candidates with ListFolder and pass them through
 * AddOnce, which compares file identities in the seen list, so a file reached by two routes is
 * planned once and keeps the flags of its first route.
 */
#include "OpenPlan.h"

#include "PathFunctions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// A key that is equal for two spellings of the same existing file.
std::string IdentityOf(const std::string& path)
{
    std::string normal = NormalizedPath(path);
    std::error_code ec;
    // Resolves links in the part of the path that exists; on an error the normalised text serves
    // as the key.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(normal, ec);
    return ec ? normal : canonical.string();
}

void AddOnce(std::vector<PlannedFile>& plan, std::vector<std::string>& seen, PlannedFile file)
{
    std::string id = IdentityOf(file.path);
    if (std::find(seen.begin(), seen.end(), id) != seen.end())
        return;
    seen.push_back(std::move(id));
    plan.push_back(std::move(file));
}

// There, but neither a regular file nor a folder (links followed).
bool IsOtherThanAFile(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
        && !std::filesystem::is_directory(status);
}

// Adds a reference file to the plan when it can be read, or its path to notRegular when it is
// no file to read.
void AddReference(std::vector<PlannedFile>& plan, std::vector<std::string>& seen,
    const std::string& path, std::vector<std::string>* notRegular)
{
    if (FileExists(path))
        AddOnce(plan, seen, { path, true, false });
    else if (notRegular && IsOtherThanAFile(path))
        notRegular->push_back(path);
}

} // namespace

std::vector<PlannedFile> PlanOpenFile(
    const std::string& templateFile, std::vector<std::string>* notRegular)
{
    std::vector<PlannedFile> plan;
    // Starts with the template itself, so a link in the folder that leads back to it is not also
    // planned as a reference.
    std::vector<std::string> seen { IdentityOf(templateFile) };
    const std::string folder = GetFilePath(templateFile);
    // A bare file name has no folder part: the current folder is listed, and the names found stay
    // bare too.
    for (const std::string& name : ListFolder(folder.empty() ? "." : folder, "templates*.ui")) {
        const std::string path = folder.empty() ? name : JoinPath(folder, name);
        if (!SamePath(path, templateFile))
            AddReference(plan, seen, path, notRegular);
    }
    AddReference(plan, seen, JoinPath(JoinPath(folder, ".."), "main_scheme.ui"), notRegular);
    // Pushed directly, because AddOnce would drop it as already seen. It comes last, after its
    // references.
    plan.push_back({ templateFile, false, true });
    return plan;
}

std::vector<PlannedFile> PlanOpenFolder(const std::string& folder)
{
    std::vector<PlannedFile> plan;
    std::vector<std::string> seen;
    // ListFolder leaves out folders only, so FileExists is still needed to drop pipes, devices and
    // unreadable files.
    for (const std::string& name : ListFolder(folder, "*.ui"))
        if (FileExists(JoinPath(folder, name)))
            AddOnce(plan, seen, { JoinPath(folder, name), false, true });
    const std::string scheme = NormalizedPath(JoinPath(JoinPath(folder, ".."), "main_scheme.ui"));
    if (FileExists(scheme))
        AddOnce(plan, seen, { scheme, false, false });
    // For folder skins/800_480 this gives common/ui, beside skins; each ".." takes away one
    // folder.
    const std::string common = NormalizedPath(
        JoinPath(JoinPath(JoinPath(JoinPath(folder, ".."), ".."), "common"), "ui"));
    for (const std::string& name : ListFolder(common, "*.ui"))
        if (FileExists(JoinPath(common, name)))
            AddOnce(plan, seen, { JoinPath(common, name), false, false });
    return plan;
}
