// check --unused and rename: the skin's definitions and pictures across all its template files.
#include "DefinitionCommands.h"

#include "Command.h"
#include "DocumentLoading.h"
#include "Progress.h"
#include "SkinFolders.h"
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "paths/OpenPlan.h"
#include "paths/PathFunctions.h"
#include "render/Uses.h"
#include "text/Text.h"

#include <cstdio>
#include <memory>

namespace cli {

// Reads the files one after the other into a single document and collects records that outlive
// each file. The two lists are worked out only after the last file, because a later file may use
// what an earlier one defines. Unused items do not change the exit code: it is kExitOk with or
// without them.
int RunCheckUnused(const std::string& target, ApplicationValues base)
{
    SkinTarget skin;
    std::string reason;
    if (!ResolveSkinTarget(target, skin, reason)) {
        std::fprintf(stderr, "ovrin8-cli check: %s\n", reason.c_str());
        return kExitUsage;
    }
    if (!skin.root.empty() && base.DefaultSkinDirectory.empty())
        base.DefaultSkinDirectory = skin.root;
    // Every format the skin has: a picture that only another format's lookup finds is used.
    const std::vector<std::string> formats
        = skin.root.empty() ? std::vector<std::string>() : SkinFormatsOf(skin.root);

    PictureCensus census;
    NamedDefinitions named;
    struct Defined {
        std::string file;
        std::string label;
        std::string key;
        DefinitionKind kind;
    };
    // Holds text copied from the elements, since Close() takes them out of doc before the unused
    // ones are picked.
    std::vector<Defined> defined;
    clsOvrinInterface doc;
    OpenedFiles opened(doc);
    Progress progress;
    for (std::size_t i = 0; i < skin.files.size(); ++i) {
        const std::string& file = skin.files[i];
        progress.Step(i + 1, skin.files.size(), file);
        ApplicationValues values = base;
        // The folder's format only fills an empty value. SetOpenedFile() runs afterwards, so a
        // format at the end of the file name replaces it. values is a fresh copy for each file, so
        // one file's format does not carry over to the next.
        if (!skin.root.empty() && values.CurrentSkinFormat.empty())
            values.CurrentSkinFormat = SkinFormatFolderOf(file, skin.root);
        SetOpenedFile(values, file);
        // Read as "Open" reads it: the reference files' definitions are drawn from this folder.
        if (!opened.Open(file, reason)) {
            progress.Print("ovrin8-cli check: " + reason + "\n");
            return kExitUsage;
        }
        census.Look(doc, values, formats);
        named.Add(doc);
        // Elements read from reference files are external and skipped, so a definition is listed
        // under the file that holds it and not again under each file that refers to it.
        for (const DefinitionKind kind : { DefinitionKind::Template, DefinitionKind::Font })
            for (const ElementPtr& d : kind == DefinitionKind::Font ? doc.Fonts() : doc.Templates())
                if (!d->bExternal)
                    defined.push_back({ file, ElementLabel(*d), d->IDKey, kind });
        opened.Close();
    }
    progress.Done();
    std::string out;
    for (const PictureCensus::Unused& u : census.UnusedPictures())
        out += "unused-picture\t" + u.path + "\t" + std::to_string(u.bytes) + "\n";
    for (const Defined& d : defined)
        if (!named.Names(d.kind, d.key))
            out += "unused-definition\t" + d.file + "\t" + d.label + "\n";
    WriteStdout(out);
    return kExitOk;
}

namespace {

// One template file of the folder, read alone: what it defines and names is its own.
struct FileToRename {
    std::string path;
    std::unique_ptr<clsOvrinInterface> document;
    ReadReport report;
    RenameCount count;
};

bool Defines(const clsOvrinInterface& document, DefinitionKind kind, std::string_view name)
{
    const ElementPtr d = NamedDefinition(document, kind, name);
    return d && !d->bExternal;
}

// Works in stages: read all files into memory, look for reasons to refuse, rename in memory, then
// save. Nothing on disk changes before the first save, so a refusal leaves the skin as it was.
int RunRename(const std::vector<std::string>& args)
{
    std::vector<std::string> positional;
    std::string kindText;
    bool dryRun = false;
    // The header has no increment because each branch moves i itself; TakeOption() steps over one
    // argument for "--kind=font" and two for "--kind font".
    for (std::size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeOption(args, i, "--kind", value)) {
            kindText = value;
            continue;
        }
        if (args[i] == "--dry-run") {
            dryRun = true;
            ++i;
            continue;
        }
        // Everything after "--" is positional, so a definition whose name begins with '-' can
        // still be given.
        if (args[i] == "--") {
            positional.insert(
                positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end());
            break;
        }
        if (args[i].size() > 1 && args[i][0] == '-')
            throw UsageError { "unknown option " + args[i] };
        positional.push_back(args[i++]);
    }
    if (positional.size() != 3)
        throw UsageError { "rename takes OLD, NEW and one FOLDER or FILE" };
    if (!kindText.empty() && kindText != "template" && kindText != "font")
        throw UsageError { "--kind takes template or font" };
    const std::string& oldName = positional[0];
    const std::string& newName = positional[1];

    SkinTarget skin;
    std::string reason;
    if (!ResolveSkinTarget(positional[2], skin, reason)) {
        std::fprintf(stderr, "ovrin8-cli rename: %s\n", reason.c_str());
        return kExitFile;
    }
    std::vector<FileToRename> files;
    for (const std::string& path : skin.files) {
        FileToRename f { path, std::make_unique<clsOvrinInterface>(), {}, {} };
        if (!ReadTemplateFile(*f.document, path, false, &f.report)) {
            std::fprintf(stderr, "ovrin8-cli rename: %s\n", CannotReadReason(path).c_str());
            return kExitFile;
        }
        files.push_back(std::move(f));
    }
    auto anyDefines = [&](DefinitionKind kind) {
        for (const FileToRename& f : files)
            if (Defines(*f.document, kind, oldName))
                return true;
        return false;
    };
    // Without --kind this value is provisional, and the block below settles it from what the files
    // define. If neither kind has the name it ends as template, and the check that follows reports
    // that no file defines it.
    DefinitionKind kind = kindText == "font" ? DefinitionKind::Font : DefinitionKind::Template;
    if (kindText.empty()) {
        const bool isTemplate = anyDefines(DefinitionKind::Template);
        const bool isFont = anyDefines(DefinitionKind::Font);
        if (isTemplate && isFont) {
            std::fprintf(stderr,
                "ovrin8-cli rename: a template and a font are named %s: say which with --kind\n",
                oldName.c_str());
            return kExitUsage;
        }
        kind = isFont ? DefinitionKind::Font : DefinitionKind::Template;
    }
    const char* what = kind == DefinitionKind::Font ? "font" : "template";
    if (!anyDefines(kind)) {
        std::fprintf(
            stderr, "ovrin8-cli rename: no file defines the %s %s\n", what, oldName.c_str());
        return kExitUsage;
    }

    // The new name may be no other definition's in any file these files are opened with.
    std::vector<std::string> plan;
    // Gathers the reference files that lie outside the skin's own set, each once. Those inside it
    // are already loaded in files and checked there.
    for (const FileToRename& f : files)
        for (const PlannedFile& p : PlanOpenFile(f.path))
            if (p.bExternal && std::find(plan.begin(), plan.end(), p.path) == plan.end()
                && std::find(skin.files.begin(), skin.files.end(), p.path) == skin.files.end())
                plan.push_back(p.path);
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "ovrin8-cli rename: %s\n", why.c_str());
        return kExitUsage;
    };
    // A change of letter case alone, such as Title to TITLE, counts as the same name and skips
    // both clash checks, so that the definition being renamed is not taken for a clash with
    // itself.
    const bool sameName = EqualsIgnoreCase(oldName, newName);
    for (const FileToRename& f : files)
        if (!sameName && NamedDefinition(*f.document, kind, newName))
            return refuse(f.path + " already has a " + what + " named " + newName);
    for (const std::string& path : plan) {
        clsOvrinInterface reference;
        if (ReadTemplateFile(reference, path, true) && NamedDefinition(reference, kind, newName)
            && !sameName)
            return refuse(path + " already has a " + what + " named " + newName);
    }
    {
        // With an empty document and a blank element there is no other definition to clash with,
        // so a refusal here is about the new name itself.
        clsOvrinInterface empty;
        clsElement none;
        const std::string why = DefinitionNameRefusal(empty, kind, none, newName);
        if (!why.empty())
            return refuse(why);
    }

    for (FileToRename& f : files)
        f.count = RenameDefinitions(*f.document, kind, oldName, newName);
    // A file is written as the writer writes it: lines the reader did not keep would be lost.
    for (const FileToRename& f : files)
        if ((f.count.definitions > 0 || f.count.uses > 0) && !f.report.notKept.empty()) {
            std::fprintf(stderr, "ovrin8-cli rename: %s; writing it would lose them\n",
                NotKeptMessage(f.path, f.report).c_str());
            return kExitFile;
        }
    std::string out;
    for (const FileToRename& f : files) {
        if (f.count.definitions == 0 && f.count.uses == 0)
            continue;
        // A dry run skips only the save and lists the same lines. When a save fails, the lines
        // gathered so far go out first, so the user sees which files have already been rewritten.
        if (!dryRun && !SaveTemplateFile(*f.document, f.path, reason)) {
            WriteStdout(out);
            std::fprintf(stderr, "ovrin8-cli rename: Error saving file: %s\n", reason.c_str());
            return kExitFile;
        }
        // Counts uses only: a file that just holds the definition prints "0 uses", and one with a
        // single use prints "1 use".
        out += f.path + ": " + std::to_string(f.count.uses)
            + (f.count.uses == 1 ? " use\n" : " uses\n");
    }
    WriteStdout(out);
    return kExitOk;
}

// The constructor adds the command to the list during static initialization. Commands() creates
// that list on its first call, so the order in which source files are initialized does not matter.
const CommandRegistration rename(
    { "rename", "rename OLD NEW FOLDER|FILE [--kind template|font] [--dry-run]", RunRename });

} // namespace
} // namespace cli
