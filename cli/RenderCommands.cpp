// find, convert, render and check: the skin-picture lookup, the decoders and the preview renderer.
#include "Command.h"
#include "DefinitionCommands.h"
#include "DocumentLoading.h"
#include "Json.h"
#include "Progress.h"
#include "RenderAll.h"
#include "RenderSupport.h"
#include "SkinFolders.h"
#include "document/NodeKeys.h"
#include "document/TemplateReader.h"
#include "paths/PathFunctions.h"
#include "render/DrawingSurface.h"
#include "render/ImageReference.h"
#include "render/Problems.h"
#include "render/SkinFileLookup.h"
#include "render/SkinImage.h"
#include "render/SkinRenderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace cli {
namespace {

// Looks one reference up and prints the resulting path. The path line goes to stdout even when
// nothing was found, so a caller has to go by the exit code.
int RunFind(const std::vector<std::string>& args)
{
    ApplicationValues values;
    std::string reference;
    bool commonFirst = false;
    // Kept apart from the text so that an empty argument still counts as a REF given, and a second
    // one after it is still refused.
    bool haveReference = false;
    auto takeReference = [&](const std::string& arg) {
        if (haveReference)
            throw UsageError { "find takes one REF" };
        reference = arg;
        haveReference = true;
    };
    // The header has no increment: each branch has to move i past what it took before it
    // continues, or the loop would never end.
    for (std::size_t i = 0; i < args.size();) {
        std::string value;
        if (args[i] == "--") {
            // Everything after it is the reference, even when it starts with "-".
            for (++i; i < args.size(); ++i)
                takeReference(args[i]);
            break;
        }
        if (TakeSkinOptions(args, i, values))
            continue;
        if (TakeOption(args, i, "--template", value)) {
            values.CurrentTemplateFile = AbsolutePath(value);
            continue;
        }
        if (args[i] == "--common-first") {
            commonFirst = true;
            ++i;
            continue;
        }
        // A lone "-" is not taken for an option and goes on as the reference.
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        takeReference(args[i++]);
    }
    if (!haveReference)
        throw UsageError { "no REF given" };
    // A "$" anywhere in the reference has the effect of --common-first, so giving the option as
    // well changes nothing.
    if (reference.find('$') != std::string::npos)
        commonFirst = true;
    TextRenderSink sink;
    bool found = false;
    const std::string path = FindSkinFile(reference, commonFirst, values, sink, nullptr, &found);
    WriteStdout(path + "\n");
    WriteStderr(sink.info);
    return found ? kExitOk : kExitFile;
}

// Decodes one skin picture and saves it as OUT. The failures after the arguments are read each
// give a message on stderr and kExitFile, and leave stdout empty.
int RunConvert(const std::vector<std::string>& args)
{
    std::string input;
    std::string output;
    for (std::size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeOption(args, i, "-o", value)) {
            output = value;
            continue;
        }
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        if (!input.empty())
            throw UsageError { "convert takes one PICTURE" };
        input = args[i++];
    }
    if (input.empty())
        throw UsageError { "no PICTURE given" };
    RequireOutputName(output);
    // Lives until the function returns, so it spans both the decoding and the saving of the
    // picture.
    GuiApplicationScope gui;

    std::string path = input;
    if (GetFileExtension(path) == "spr") {
        // A sprite's picture is the bitmap of the same name.
        const std::size_t dot = path.rfind('.');
        // For "skin/button.spr" the last dot is at 11, which gives "skin/button.bmp". The messages
        // below name this path, not the one the user typed.
        path = path.substr(0, dot) + ".bmp";
    }
    if (!SkinFileExists(path)) {
        std::fprintf(stderr, "ovrin8-cli convert: %s\n", CannotReadReason(path).c_str());
        return kExitFile;
    }
    const SkinPicture decoded = DecodeSkinPicture(path);
    // This status and the next have to be sorted out before decoded.picture is dereferenced below.
    if (decoded.status == PictureStatus::Unreadable) {
        std::fprintf(stderr, "ovrin8-cli convert: %s\n", CannotReadReason(path).c_str());
        return kExitFile;
    }
    if (decoded.status == PictureStatus::NotAPicture) {
        std::fprintf(stderr,
            "ovrin8-cli convert: %s is neither a bitmap (BM), an RL bitmap nor a JPEG picture\n",
            path.c_str());
        return kExitFile;
    }
    // Written before the size is tested, so the decoder's remarks also appear for a picture that
    // turns out empty.
    WriteStderr(decoded.picture->info);
    const QImage image = decoded.picture->Whole();
    if (image.width() == 0 || image.height() == 0) {
        // An RL header may declare no rows or no columns: there is nothing to write.
        std::fprintf(stderr, "ovrin8-cli convert: %s is an empty picture (%d x %d pixels)\n",
            path.c_str(), decoded.declaredWidth, decoded.declaredHeight);
        return kExitFile;
    }
    std::string reason;
    if (!SavePicture(image, output, reason)) {
        std::fprintf(stderr, "ovrin8-cli convert: %s\n", reason.c_str());
        return kExitFile;
    }
    // The size is printed only once the picture is saved, so a line on stdout means that OUT was
    // written.
    WriteStdout(std::to_string(image.width()) + "x" + std::to_string(image.height()) + "\n");
    return kExitOk;
}

// Reads "800x480": the x is at 3, stoi uses 3 characters before it and 3 after it, and both counts
// match. "800x48a" fails because stoi uses 2 of the 3 characters left. On false, width and height
// may already have been overwritten, so the caller must not go on with them.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    // stoi throws when a part has no digits, as in "x480", or does not fit an int; both are simply
    // a bad size here.
    try {
        std::size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x)
            return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1)
            return false;
    } catch (...) {
        return false;
    }
    // Stoi accepts a sign, so zero and negative sides are turned down here, along with sides
    // larger than a drawing surface may have.
    return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

// Appends one complete JSON object and a newline, so the output is a sequence of lines and not an
// array. The key names mix upper and lower case ("X" but "y"), and readers of the output have to
// match them exactly.
void AppendRect(std::string& out, const clsElement& layer, const clsElement& e)
{
    out += "{\"layer\": ";
    AppendJsonString(out, layer.IDKey);
    out += ", \"key\": ";
    AppendJsonString(out, e.IDKey);
    out += ", \"X\": " + std::to_string(e.X) + ", \"y\": " + std::to_string(e.y)
        + ", \"Width\": " + std::to_string(e.Width) + ", \"Height\": " + std::to_string(e.Height)
        + ", \"XProperty\": " + std::to_string(e.XProperty)
        + ", \"YProperty\": " + std::to_string(e.YProperty) + "}\n";
}

// Parses both forms of render first and checks their combinations afterwards, so the order of the
// options does not matter. With --all the work goes to RunRenderAll; otherwise one node is drawn
// on one surface and saved to OUT.
int RunRender(const std::vector<std::string>& args)
{
    ApplicationValues values;
    LoadRequest load;
    load.open = true;
    std::string node;
    std::string output;
    // Kept as text because its being empty later means that no size was given, which decides
    // whether a background may set the picture's size.
    std::string sizeText;
    std::string format;
    bool haveNode = false;
    bool rects = false;
    bool all = false;
    bool quiet = false;
    for (std::size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeSkinOptions(args, i, values))
            continue;
        if (TakeOption(args, i, "--node", value)) {
            node = value;
            haveNode = true;
            continue;
        }
        if (TakeOption(args, i, "-o", value)) {
            output = value;
            continue;
        }
        if (TakeOption(args, i, "--size", value)) {
            sizeText = value;
            continue;
        }
        if (TakeOption(args, i, "--format", value)) {
            format = PictureFormatName(value);
            if (format.empty())
                throw UsageError { "--format takes png or ppm" };
            continue;
        }
        // Picks the variable that the switch sets; null means the argument is none of the three
        // and falls through to the checks below.
        bool* flag = args[i] == "--rects" ? &rects
            : args[i] == "--all"          ? &all
            : args[i] == "--quiet"        ? &quiet
                                          : nullptr;
        if (flag) {
            *flag = true;
            ++i;
            continue;
        }
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        if (!load.files.empty())
            throw UsageError { "render takes one FILE" };
        load.files.push_back(args[i++]);
    }
    if (load.files.empty())
        throw UsageError { all ? "no FILE or FOLDER given" : "no FILE given" };
    // These stay in force without --size, as the size used when no background sets another.
    int width = 800;
    int height = 480;
    if (!sizeText.empty() && !ParseSize(sizeText, width, height))
        throw UsageError { "--size takes WIDTHxHEIGHT" };
    // Has to come before the checks for a single node: here the output is a folder, which needs no
    // picture extension, and no --node is expected.
    if (all) {
        if (haveNode || rects)
            throw UsageError { "--all draws every node: no --node, no --rects" };
        if (output.empty())
            throw UsageError { "no -o DIR given" };
        // Filled by position, so the order has to follow the members of RenderAllRequest; width
        // and height swapped would still compile. The last value fixes the size exactly when
        // --size was given.
        RenderAllRequest request { load.files[0], output, values, format.empty() ? "png" : format,
            quiet, width, height, !sizeText.empty() };
        return RunRenderAll(request);
    }
    if (!haveNode)
        throw UsageError { "no --node NODEKEY given" };
    RequireOutputName(output);
    // For a single node OUT's extension already decides the format, so --format can only agree
    // with it: ppm with a .png name is refused.
    if (!format.empty() && format != OutputFormat(output))
        throw UsageError { "--format " + format + " and OUT's extension differ" };

    clsOvrinInterface doc;
    std::string reason;
    if (!LoadDocument(doc, values, load, reason)) {
        std::fprintf(stderr, "ovrin8-cli render: %s\n", reason.c_str());
        return kExitFile;
    }
    GuiApplicationScope gui;
    TextRenderSink sink;
    SkinRenderer renderer(doc, values, sink);
    // Without --size the background may set the picture's size; with it the surface keeps the size
    // asked for.
    renderer.bFitToBackground = sizeText.empty();
    DrawingSurface preview(width, height);
    renderer.DrawNode(node, preview);
    // What the sink gathered does not affect the exit code: a node drawn with reports still ends
    // in kExitOk if the picture is saved.
    if (!quiet)
        WriteStderr(sink.info);
    // Has to follow DrawNode, since the layers listed are those that were drawn. The lines go out
    // before the picture is saved, so they may be on stdout even when the run then fails.
    if (rects) {
        std::string out;
        for (const ElementPtr& layer : renderer.LayersDrawn())
            for (const ElementPtr& e : layer->SubElements())
                AppendRect(out, *layer, *e);
        WriteStdout(out);
    }
    if (!SavePicture(preview.Image(), output, reason)) {
        std::fprintf(stderr, "ovrin8-cli render: %s\n", reason.c_str());
        return kExitFile;
    }
    return kExitOk;
}

// Opens each template file of the target in turn and collects one row per problem: file, node key,
// property, reference and kind, separated by tabs. An unreadable file does not stop the run but
// makes the exit code kExitFile, as a problem does.
int RunCheck(const std::vector<std::string>& args)
{
    ApplicationValues base;
    std::string target;
    bool unused = false;
    for (std::size_t i = 0; i < args.size();) {
        if (TakeSkinOptions(args, i, base))
            continue;
        if (args[i] == "--unused") {
            unused = true;
            ++i;
            continue;
        }
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        if (!target.empty())
            throw UsageError { "check takes one FILE or FOLDER" };
        target = args[i++];
    }
    if (target.empty())
        throw UsageError { "no FILE or FOLDER given" };

    if (unused)
        return RunCheckUnused(target, base);
    SkinTarget skin;
    std::string reason;
    if (!ResolveSkinTarget(target, skin, reason)) {
        std::fprintf(stderr, "ovrin8-cli check: %s\n", reason.c_str());
        return kExitFile;
    }
    const std::vector<std::string>& files = skin.files;
    const std::string& root = skin.root; // a skin's root folder, when the target is one
    // A folder given with --skin-dir wins; the root found from the target only fills the gap.
    if (!root.empty() && base.DefaultSkinDirectory.empty())
        base.DefaultSkinDirectory = root;

    // Each file read as "Open" reads it, so that the names its reference files define are known.
    ProblemProbes probes;
    clsOvrinInterface doc;
    // Declared after doc, so it is destroyed before it. One document serves every file, which is
    // why each successful Open is matched by a Close at the end of the round.
    OpenedFiles opened(doc);
    Progress progress;
    std::string out;
    bool any = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        progress.Step(i + 1, files.size(), file);
        // A fresh copy for each file, so that the format folder and the opened-file values set for
        // one do not carry over to the next.
        ApplicationValues values = base;
        // Worked out per file from its place under the root, unless --skin-format named one for
        // all of them.
        if (!root.empty() && values.CurrentSkinFormat.empty())
            values.CurrentSkinFormat = SkinFormatFolderOf(file, root);
        SetOpenedFile(values, file);
        ReadReport report;
        std::vector<std::string> notRegular;
        // The result is tested only after the loop below, so skipped reference files are reported
        // even when the file itself could not be opened.
        const bool read = opened.Open(file, reason, &report, &notRegular);
        // A reference file that is no regular file is said once, as a listed one is.
        for (const std::string& skipped : notRegular)
            if (std::find(files.begin(), files.end(), skipped) == files.end()) {
                // Goes through Print, not straight to stderr, so that the progress line is cleared
                // first and redrawn after the message.
                progress.Print("ovrin8-cli check: " + CannotReadReason(skipped) + "\n");
                any = true;
            }
        if (!read) {
            // Said, and the other files are still checked.
            progress.Print("ovrin8-cli check: " + reason + "\n");
            any = true;
            continue;
        }
        probes.places = false; // not printed
        for (const Problem& p : FindProblems(doc, values, nullptr, { { file, report } }, probes)) {
            // Tells two cases without a node apart in the second column: it is empty for a line
            // that was not kept, and "-" for another problem with no node key. The tabs are
            // written either way, so each row has five columns.
            const bool line = p.kind == Problem::Kind::LineNotKept;
            out += p.file + "\t"
                + (line                     ? ""
                        : p.nodeKey.empty() ? "-"
                                            : p.nodeKey)
                + "\t" + p.property + "\t" + p.reference + "\t"
                + std::string(ProblemKindName(p.kind)) + "\n";
            any = true;
        }
        opened.Close();
    }
    progress.Done();
    // The rows are held back until the progress line is gone, so the two do not mix when stdout
    // and stderr share a terminal.
    WriteStdout(out);
    return any ? kExitFile : kExitOk;
}

// These objects register the commands through their constructors, during static initialization.
// Nothing here refers to them by name, so a linker may drop them if this code is put in a static
// library.
const CommandRegistration find({ "find",
    "find REF [--template FILE] [--skin-dir DIR] [--skin-format F] [--common-first]", RunFind });
const CommandRegistration convert({ "convert", "convert PICTURE -o OUT.(png|ppm)", RunConvert });
// Two usage lines for one handler: RunRender itself tells the forms apart by --all.
const CommandRegistration render({ "render",
    "render FILE --node NODEKEY [--skin-dir DIR] [--skin-format F] [--rects] [--size WxH] "
    "[--quiet] -o OUT.(png|ppm)\n"
    "render FILE|FOLDER --all -o DIR [--skin-dir DIR] [--skin-format F] "
    "[--format png|ppm] [--size WxH] [--quiet]",
    RunRender });
const CommandRegistration check({ "check",
    "check FILE|FOLDER [--skin-dir DIR] [--skin-format F]\n"
    "check --unused FOLDER [--skin-dir DIR]",
    RunCheck });

} // namespace
} // namespace cli
