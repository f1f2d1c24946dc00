/*
 * Builds up to five candidate paths from the template's folder and the configured skin folders,
 * and returns the first that exists. SkinFileExists tests each one, correcting letter case if
 * needed, while failure lines collect in a message that reaches the sink only when every candidate
 * fails.
 */
#include "SkinFileLookup.h"

#include "paths/PathFunctions.h"

void MissingFileMessage(std::string& message, std::string_view name, std::string& candidate)
{
    NormalizePath(candidate);
    message += "Unable to locate ";
    message += name;
    message += " in ";
    message += candidate;
    message += kInfoLineBreak;
}

bool SkinFileExists(std::string& path, FileStamp* stamp, ProbeMemo* memo)
{
    if (memo && memo->SurelyAbsent(path))
        return false;
    if (memo ? memo->Probe(path, stamp) : ProbeFile(path, stamp))
        return true;
    // Tried only after the exact spelling fails. The found spelling is probed again so that the
    // stamp is filled from it, and path changes only on success.
    std::string onDisk = memo ? memo->ResolveIgnoringCase(path) : ResolveFileIgnoringCase(path);
    if (onDisk.empty() || !(memo ? memo->Probe(onDisk, stamp) : ProbeFile(onDisk, stamp)))
        return false;
    path = std::move(onDisk);
    return true;
}

namespace {

std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    bool first = true;
    for (std::string_view p : parts) {
        if (!first)
            out += kNativeSeparator;
        first = false;
        out += p;
    }
    return out;
}

} // namespace

std::string FindSkinFile(std::string_view reference, bool commonFirst,
    const ApplicationValues& values, RenderSink& sink, FileStamp* stamp, bool* found,
    ProbeMemo* memo, std::vector<std::string>* tried)
{
    if (tried)
        tried->clear();
    if (found)
        *found = false;
    // Any folder part of the reference is dropped; only the base name is searched for.
    const std::string name = GetFileBaseName(reference, true);
    const std::string dir = GetFilePath(values.CurrentTemplateFile);
    const std::string& S = values.DefaultSkinDirectory;
    const std::string& F = values.CurrentSkinFormat;

    const std::string parent = Join({ dir, "..", name });
    const std::string commonUp = Join({ dir, "..", "..", "common", name });
    // An empty string marks a candidate whose folders are not configured; joining empty parts
    // would give a misleading path.
    const std::string skinCommon = S.empty() ? std::string() : Join({ S, "common", name });
    const bool haveFormat = !S.empty() && !F.empty();
    const std::string format = haveFormat ? Join({ S, F, name }) : std::string();
    const std::string vga = haveFormat ? Join({ S, "common", "vga", F, name }) : std::string();

    const std::string* order[5];
    // The flag moves the two common folders ahead of the template's parent and the format folder;
    // the vga folder stays last.
    if (commonFirst) {
        order[0] = &commonUp;
        order[1] = &skinCommon;
        order[2] = &parent;
        order[3] = &format;
        order[4] = &vga;
    } else {
        order[0] = &parent;
        order[1] = &format;
        order[2] = &commonUp;
        order[3] = &skinCommon;
        order[4] = &vga;
    }

    std::string message;
    std::string last;
    for (const std::string* c : order) {
        if (c->empty())
            continue; // a candidate whose folder is not configured does not apply
        // Works on a copy, because the test may change its spelling and the message normalises it.
        std::string candidate = *c;
        if (tried)
            tried->push_back(candidate);
        if (SkinFileExists(candidate, stamp, memo)) {
            if (found)
                *found = true;
            return candidate;
        }
        MissingFileMessage(message, name, candidate);
        // Taken after MissingFileMessage, so the returned path is the normalised one.
        last = std::move(candidate);
    }
    message += kInfoLineBreak;
    sink.AppendInfo(message);
    return last;
}
