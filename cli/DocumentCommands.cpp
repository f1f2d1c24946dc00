// dump and format: the document as JSON, and as the writer writes it.
#include "Command.h"
#include "DocumentLoading.h"
#include "Json.h"
#include "document/ChainResolver.h"
#include "document/TemplateWriter.h"

#include <cstdio>

namespace cli {
namespace {

// 1 MiB. Dump() reserves twice this, so an element that carries the text past the mark usually
// fits without the buffer growing.
constexpr std::size_t kFlushBytes = 1 << 20;

// Shared by both commands: dump leaves output empty and format leaves resolve empty, because
// ParseOptions() rejects the other command's option.
struct DumpOptions {
    LoadRequest load;
    std::vector<std::string> resolve;
    std::string output;
};

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty list gives one empty name.
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        names.push_back(
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// Declared ahead because the two functions call each other, one level of the element tree at a
// time.
void AppendElements(std::string& out, ManyValues& resolver, const clsElements& list,
    const std::vector<std::string>& resolve, int depth);

void AppendElement(std::string& out, ManyValues& resolver, const clsElement& e,
    const std::vector<std::string>& resolve, int depth)
{
    out += "{\"type\": ";
    AppendJsonString(out, e.ElementType());
    out += ", \"name\": ";
    AppendJsonString(out, e.strName);
    out += ", \"key\": ";
    AppendJsonString(out, e.IDKey);
    out += ", \"external\": ";
    out += e.bExternal ? "true" : "false";
    // Properties are pairs in an array, not members of an object, so their order and any repeated
    // key survive.
    out += ", \"properties\": [";
    bool first = true;
    for (const PropertyPtr& p : e.Properties) {
        out += first ? "[" : ", [";
        first = false;
        AppendJsonString(out, p->IDKey());
        out += ", ";
        AppendJsonString(out, p->value);
        out += ']';
    }
    out += ']';
    if (!resolve.empty()) {
        out += ", \"resolved\": {";
        for (std::size_t i = 0; i < resolve.size(); ++i) {
            if (i > 0)
                out += ", ";
            AppendJsonString(out, resolve[i]);
            out += ": ";
            AppendJsonString(out, resolver.Value(resolve[i], e));
        }
        out += '}';
    }
    out += ", \"children\": ";
    // The nested call may flush out and empty it halfway through this element, so nothing here may
    // keep a position in out or look back at earlier text.
    AppendElements(out, resolver, e.SubElements(), resolve, depth + 1);
    out += '}';
}

void AppendElements(std::string& out, ManyValues& resolver, const clsElements& list,
    const std::vector<std::string>& resolve, int depth)
{
    if (list.empty()) {
        out += "[]";
        return;
    }
    // At depth 0 elements are indented by two spaces and the closing bracket by none; at depth 1
    // it is four and two, which lines the bracket up with the parent element.
    const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    out += "[\n";
    bool first = true;
    for (const ElementPtr& e : list) {
        if (!first)
            out += ",\n";
        first = false;
        out += indent;
        AppendElement(out, resolver, *e, resolve, depth);
        // A large document goes out as it is written: the whole text at once would cost the
        // process as much again as the document.
        if (out.size() >= kFlushBytes) {
            WriteStdout(out);
            out.clear();
        }
    }
    out += '\n';
    out.append(static_cast<std::size_t>(2 * depth), ' ');
    out += ']';
}

// Writes the dump to stdout, part by part.
void Dump(const clsOvrinInterface& doc, const std::vector<std::string>& resolve)
{
    std::string out = "{";
    out.reserve(2 * kFlushBytes);
    const std::pair<const char*, const clsElements*> blocks[] = {
        { "headers", &doc.Headers() },
        { "templates", &doc.Templates() },
        { "fonts", &doc.Fonts() },
        { "layers", &doc.Layers() },
    };
    ManyValues resolver(doc);
    bool first = true;
    for (const auto& [name, list] : blocks) {
        out += first ? "\"" : ",\n \"";
        first = false;
        out += name;
        out += "\": ";
        AppendElements(out, resolver, *list, resolve, 0);
    }
    out += "}\n";
    WriteStdout(out);
}

// allowOutput and allowResolve decide whether -o and --resolve are recognized at all: for dump,
// "-o" falls through to the unknown option error. Names from repeated --resolve options add up,
// while the last -o wins.
DumpOptions ParseOptions(const std::vector<std::string>& args, bool allowOutput, bool allowResolve)
{
    DumpOptions o;
    for (std::size_t i = 0; i < args.size();) {
        std::string value;
        if (TakeLoadOption(args, i, o.load))
            continue;
        if (allowResolve && TakeOption(args, i, "--resolve", value)) {
            for (std::string& n : SplitNames(value))
                o.resolve.push_back(std::move(n));
            continue;
        }
        if (allowOutput && TakeOption(args, i, "-o", value)) {
            o.output = value;
            continue;
        }
        // Has to come after the known options, which also start with '-'. A lone "-" is taken as a
        // file name.
        if (args[i].size() > 1 && args[i][0] == '-')
            throw UsageError { "unknown option " + args[i] };
        o.load.files.push_back(args[i++]);
    }
    if (o.load.files.empty())
        throw UsageError { "no FILE given" };
    // Checked after the loop because --open may stand before or after the files.
    if (o.load.open && o.load.files.size() != 1)
        throw UsageError { "--open takes exactly one FILE" };
    return o;
}

// Reads the document; what cannot be read, and every file's lines not kept, go to stderr.
bool Load(
    clsOvrinInterface& doc, ApplicationValues& values, const LoadRequest& load, const char* command)
{
    std::string reason;
    std::vector<std::string> notKept;
    const bool ok = LoadDocument(doc, values, load, reason, &notKept);
    // Printed even when loading failed, ahead of the reason, since files read before the failing
    // one may have lines to report.
    for (const std::string& line : notKept)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (!ok)
        std::fprintf(stderr, "ovrin8-cli %s: %s\n", command, reason.c_str());
    return ok;
}

// Nothing reaches stdout before the whole document is loaded, so a failed load leaves no partial
// JSON.
int RunDump(const std::vector<std::string>& args)
{
    const DumpOptions o = ParseOptions(args, false, true);
    clsOvrinInterface doc;
    ApplicationValues values;
    if (!Load(doc, values, o.load, "dump"))
        return kExitFile;
    Dump(doc, o.resolve);
    return kExitOk;
}

int RunFormat(const std::vector<std::string>& args)
{
    const DumpOptions o = ParseOptions(args, true, false);
    // ParseOptions() has already required a single FILE for --open; this covers the other case,
    // where several files would be merged into one text.
    if (!o.load.open && o.load.files.size() != 1)
        throw UsageError { "format takes one FILE" };
    clsOvrinInterface doc;
    ApplicationValues values;
    if (!Load(doc, values, o.load, "format"))
        return kExitFile;
    std::string reason;
    if (o.output.empty()) {
        WriteStdout(WriteTemplateText(doc));
        return kExitOk;
    }
    if (!SaveTemplateFile(doc, o.output, reason)) {
        std::fprintf(stderr, "ovrin8-cli format: Error saving file: %s\n", reason.c_str());
        return kExitFile;
    }
    return kExitOk;
}

// The object exists for its constructor, which puts the command in the list that Commands()
// returns.
const CommandRegistration dump(
    { "dump", "dump [--ref FILE]... [--open] [--resolve NAME[,NAME...]] FILE...", RunDump });
const CommandRegistration format(
    { "format", "format [--ref FILE]... [--open] FILE [-o OUT]", RunFormat });

} // namespace
} // namespace cli
