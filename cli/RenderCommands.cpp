// find, convert, render and check: the skin-picture lookup, the decoders and the preview renderer.
#include "Command.h"
#include "DocumentLoading.h"
#include "Json.h"
#include "document/TemplateReader.h"
#include "paths/PathFunctions.h"
#include "render/DrawingSurface.h"
#include "render/ImageReference.h"
#include "render/SkinFileLookup.h"
#include "render/SkinImage.h"
#include "render/SkinRenderer.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace cli {
namespace {

// Fonts need a GUI application object; the offscreen platform needs no display. It lives for one
// command, as a local object: destroyed at exit it would outlive what it depends on.
class GuiApplicationScope {
public:
    GuiApplicationScope()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The toolkit's own remarks (a missing runtime folder and the like) are not the report.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg || type == QtCriticalMsg)
                std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        });
        mApp = std::make_unique<QGuiApplication>(mArgc, mArgv);
    }

private:
    int mArgc = 1;
    char mName[11] = "ovrin8-cli";
    char* mArgv[2] = { mName, nullptr };
    std::unique_ptr<QGuiApplication> mApp;
};

void WriteStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// "PNG" or "PPM" by the whole extension of the output name, in any letter case; null for others.
const char* OutputFormat(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return nullptr;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == "png" ? "PNG" : ext == "ppm" ? "PPM" : nullptr;
}

// PNG or PPM by the extension of the output name; RGB, no alpha.
bool SavePicture(const QImage& image, const std::string& path, std::string& reason)
{
    const char* format = OutputFormat(path);
    if (!format) {
        reason = "the output must end in .png or .ppm";
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (!rgb.save(QString::fromLocal8Bit(path.c_str()), format)) {
        reason = "cannot write " + path;
        return false;
    }
    return true;
}

void RequireOutputName(const std::string& output)
{
    if (output.empty())
        throw UsageError { "no -o OUT given" };
    if (!OutputFormat(output))
        throw UsageError { "OUT must end in .png or .ppm" };
}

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

[[noreturn]] void UnknownOption(const std::string& arg)
{
    throw UsageError { "unknown option " + arg };
}

int RunFind(const std::vector<std::string>& args)
{
    ApplicationValues values;
    std::string reference;
    bool commonFirst = false;
    bool haveReference = false;
    auto takeReference = [&](const std::string& arg) {
        if (haveReference)
            throw UsageError { "find takes one REF" };
        reference = arg;
        haveReference = true;
    };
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
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        takeReference(args[i++]);
    }
    if (!haveReference)
        throw UsageError { "no REF given" };
    if (reference.find('$') != std::string::npos)
        commonFirst = true;
    TextRenderSink sink;
    bool found = false;
    const std::string path = FindSkinFile(reference, commonFirst, values, sink, nullptr, &found);
    WriteStdout(path + "\n");
    WriteStderr(sink.info);
    return found ? kExitOk : kExitFile;
}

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
    GuiApplicationScope gui;

    std::string path = input;
    if (GetFileExtension(path) == "spr") {
        // A sprite's picture is the bitmap of the same name.
        const std::size_t dot = path.rfind('.');
        path = path.substr(0, dot) + ".bmp";
    }
    if (!SkinFileExists(path)) {
        std::fprintf(stderr, "ovrin8-cli convert: %s\n", CannotReadReason(path).c_str());
        return kExitFile;
    }
    const SkinPicture decoded = DecodeSkinPicture(path);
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
    WriteStderr(decoded.picture->info);
    const QImage& image = decoded.picture->image;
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
    WriteStdout(std::to_string(image.width()) + "x" + std::to_string(image.height()) + "\n");
    return kExitOk;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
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
    return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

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

int RunRender(const std::vector<std::string>& args)
{
    ApplicationValues values;
    LoadRequest load;
    load.open = true;
    std::string node;
    std::string output;
    std::string sizeText;
    bool haveNode = false;
    bool rects = false;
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
        if (args[i] == "--rects") {
            rects = true;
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
        throw UsageError { "no FILE given" };
    if (!haveNode)
        throw UsageError { "no --node NODEKEY given" };
    RequireOutputName(output);
    int width = 800;
    int height = 480;
    if (!sizeText.empty() && !ParseSize(sizeText, width, height))
        throw UsageError { "--size takes WIDTHxHEIGHT" };

    clsOvrinInterface doc;
    std::string reason;
    if (!LoadDocument(doc, values, load, reason)) {
        std::fprintf(stderr, "ovrin8-cli render: %s\n", reason.c_str());
        return kExitFile;
    }
    GuiApplicationScope gui;
    TextRenderSink sink;
    SkinRenderer renderer(doc, values, sink);
    renderer.bFitToBackground = sizeText.empty();
    DrawingSurface preview(width, height);
    renderer.DrawNode(node, preview);
    WriteStderr(sink.info);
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

struct Missing {
    std::string file;
    std::string key;
    std::string property;
    std::string reference;
};

// What the file system answered during one check: a skin names the same folders for every
// reference, and a folder of many pictures is listed once.
struct CheckProbes {
    FolderListings listings;
    ProbeMemo memo;
    CheckProbes() { memo.listings = &listings; }
};

void CheckElement(CheckProbes& probes, const ApplicationValues& values, const clsElement& e,
    const std::string& key, const std::string& file, std::vector<Missing>& missing)
{
    for (const char* name : { "bmp", "sprind", "iconspr" }) {
        const PropertyPtr p = e.Properties.PropertyExist(name);
        if (!p)
            continue;
        std::string reference = p->StringValue();
        if (reference.empty() || p->IsNoValue())
            continue;
        TextRenderSink quiet;
        std::int16_t phases = 1;
        std::int32_t stripes = 0;
        bool grab = false;
        if (ParseImageReference(
                reference, phases, stripes, grab, values, quiet, nullptr, nullptr, &probes.memo)
                .empty())
            missing.push_back({ file, key, name, reference });
    }
    for (const ElementPtr& sub : e.SubElements()) {
        std::string subKey;
        if (!key.empty() && key.front() == 'L')
            subKey = "E" + sub->IDKey + "|" + key;
        else if (!key.empty() && key.front() == 'S' && sub->IsUseLayer())
            subKey = "U" + sub->IDKey + "|" + key;
        else
            subKey = sub->IDKey + "|" + key;
        CheckElement(probes, values, *sub, subKey, file, missing);
    }
}

bool BackgroundExists(CheckProbes& probes, const ApplicationValues& values)
{
    std::string path = GetFilePath(values.CurrentTemplateFile);
    path += kNativeSeparator;
    path += "..";
    for (const char* part : { "background", "default.bmp" }) {
        path += kNativeSeparator;
        path += part;
    }
    if (SkinFileExists(path, nullptr, &probes.memo))
        return true;
    if (values.DefaultSkinDirectory.empty() || values.CurrentSkinFormat.empty())
        return false;
    std::string other = JoinPath(
        JoinPath(JoinPath(values.DefaultSkinDirectory, values.CurrentSkinFormat), "background"),
        "default.bmp");
    return SkinFileExists(other, nullptr, &probes.memo);
}

int RunCheck(const std::vector<std::string>& args)
{
    ApplicationValues base;
    std::string target;
    for (std::size_t i = 0; i < args.size();) {
        if (TakeSkinOptions(args, i, base))
            continue;
        if (args[i].size() > 1 && args[i][0] == '-')
            UnknownOption(args[i]);
        if (!target.empty())
            throw UsageError { "check takes one FILE or FOLDER" };
        target = args[i++];
    }
    if (target.empty())
        throw UsageError { "no FILE or FOLDER given" };

    std::vector<std::string> files;
    const std::string absolute = AbsolutePath(target);
    std::error_code ec;
    if (FileExists(absolute)) {
        files.push_back(absolute);
    } else if (std::filesystem::is_directory(std::filesystem::path(absolute), ec)) {
        const std::vector<std::string> names = ListFolder(absolute, "*.ui");
        for (const std::string& name : names)
            files.push_back(JoinPath(absolute, name));
        if (files.empty()) {
            std::fprintf(stderr, "ovrin8-cli check: %s holds no .ui file\n", target.c_str());
            return kExitFile;
        }
    } else {
        std::fprintf(stderr, "ovrin8-cli check: %s\n", CannotReadReason(target).c_str());
        return kExitFile;
    }

    CheckProbes probes;
    std::vector<Missing> missing;
    bool unreadable = false;
    for (const std::string& file : files) {
        clsOvrinInterface doc;
        if (!ReadTemplateFile(doc, file, false)) {
            // Said, and the other files are still checked.
            std::fprintf(stderr, "ovrin8-cli check: %s\n", CannotReadReason(file).c_str());
            unreadable = true;
            continue;
        }
        ApplicationValues values = base;
        values.CurrentTemplateFile = file;
        const std::string format = SkinFormatFromName(GetFileBaseName(file, false));
        if (!format.empty())
            values.CurrentSkinFormat = format;
        if (!BackgroundExists(probes, values))
            missing.push_back({ file, "", "background",
                "background" + std::string(1, kNativeSeparator) + "default.bmp" });
        for (const ElementPtr& t : doc.Templates())
            CheckElement(probes, values, *t, "T" + t->IDKey, file, missing);
        for (const ElementPtr& l : doc.Layers())
            CheckElement(probes, values, *l, (l->ElementType() == "STATE" ? "S" : "L") + l->IDKey,
                file, missing);
        for (const ElementPtr& h : doc.Headers())
            CheckElement(probes, values, *h, h->IDKey, file, missing);
    }
    std::string out;
    for (const Missing& m : missing)
        out += m.file + "\t" + (m.key.empty() ? "-" : m.key) + "\t" + m.property + "\t"
            + m.reference + "\n";
    WriteStdout(out);
    return missing.empty() && !unreadable ? kExitOk : kExitFile;
}

const CommandRegistration find({ "find",
    "find REF [--template FILE] [--skin-dir DIR] [--skin-format F] [--common-first]", RunFind });
const CommandRegistration convert({ "convert", "convert PICTURE -o OUT.(png|ppm)", RunConvert });
const CommandRegistration render({ "render",
    "render FILE --node NODEKEY [--skin-dir DIR] [--skin-format F] [--rects] [--size WxH] "
    "-o OUT.(png|ppm)",
    RunRender });
const CommandRegistration check(
    { "check", "check FILE|FOLDER [--skin-dir DIR] [--skin-format F]", RunCheck });

} // namespace
} // namespace cli
