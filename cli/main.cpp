// ovrin8-cli: the template document and the preview renderer without the editor's widgets.
#include "Command.h"
#include "platform/Platform.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// A command's usage lines, each after the program's name.
std::string UsageLines(const cli::Command& c, const char* indent)
{
    std::string lines;
    std::size_t start = 0;
    // The test is <= so that an empty usage still gives one line. For "a\nb", size 3, end is 1 and
    // then 3, start becomes 2 and then 4, and the loop stops after two lines.
    while (start <= c.usage.size()) {
        std::size_t end = c.usage.find('\n', start);
        if (end == std::string::npos)
            end = c.usage.size();
        lines += indent;
        lines += "ovrin8-cli " + c.usage.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return lines;
}

void PrintUsage(std::FILE* to, bool withExitStatus)
{
    std::string text = "usage:\n";
    for (const cli::Command& c : cli::Commands())
        text += UsageLines(c, "  ");
    if (withExitStatus)
        text += "\nexit status:\n"
                "  0  done: every file read and written; check: no problem (an unused\n"
                "     definition is a note); compare: every picture the same\n"
                "  1  a file cannot be read or written (the reason on stderr); find: not found;\n"
                "     check: a problem listed or a file that cannot be read; compare: a picture\n"
                "     differs, was added or removed\n"
                "  2  bad usage (a usage line on stderr); render --all, compare and\n"
                "     check --unused: an error (each one named on stderr with its file and\n"
                "     reason); rename: the new name refused or the old one defined nowhere,\n"
                "     and nothing written\n";
    std::fputs(text.c_str(), to);
}

// The picture commands, added to the list once. Where they live in a module of their own it is
// loaded only now: the toolkit they draw with would cost every other command its start-up.
void AddPictureCommands()
{
#ifdef OVRIN8_PICTURE_MODULE
    static bool added = false;
    if (added)
        return;
    // Set before the load is tried, so a failed load is neither repeated nor reported twice in one
    // run.
    added = true;
    const std::string path = std::filesystem::path(ExecutablePath()).parent_path().string()
        + "/" OVRIN8_PICTURE_MODULE;
    std::string reason;
    using List = void* (*)();
    // The module's function must take no arguments and return the address of a vector of Command.
    // The casts cannot check this, so the program and the module have to agree on the layout of
    // Command.
    const auto list
        = reinterpret_cast<List>(LoadModuleFunction(path, "ovrin8_cli_picture_commands", reason));
    if (!list) {
        std::fprintf(stderr, "ovrin8-cli: without the picture commands: %s\n", reason.c_str());
        return;
    }
    for (const cli::Command& c : *static_cast<const std::vector<cli::Command>*>(list()))
        cli::Commands().push_back(c);
#endif
}

// The pointer leads into the list that AddPictureCommands appends to, so it has to be taken after
// the last append. In main the load happens only when the first lookup found nothing, so no
// earlier pointer is in use.
const cli::Command* FindCommand(const std::string& name)
{
    for (const cli::Command& c : cli::Commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The help lists the picture commands too, so they are loaded first. Help that was asked for
    // goes to stdout with the exit status table and succeeds; a call without arguments gets the
    // bare usage on stderr and the usage status.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        AddPictureCommands();
        PrintUsage(args.empty() ? stderr : stdout, !args.empty());
        return args.empty() ? cli::kExitUsage : cli::kExitOk;
    }
    const cli::Command* command = FindCommand(args[0]);
    if (!command) {
        AddPictureCommands();
        command = FindCommand(args[0]);
    }
    if (!command) {
        std::fprintf(stderr, "ovrin8-cli: unknown command %s\n", args[0].c_str());
        PrintUsage(stderr, false);
        return cli::kExitUsage;
    }
    const cli::Command& c = *command;
    // A usage error is answered with the command's own usage lines, other standard exceptions with
    // their text alone and the file status.
    try {
        return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const cli::UsageError& e) {
        std::fprintf(stderr, "ovrin8-cli %s: %s\nusage:\n%s", c.name.c_str(), e.message.c_str(),
            UsageLines(c, "  ").c_str());
        return cli::kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ovrin8-cli %s: %s\n", c.name.c_str(), e.what());
        return cli::kExitFile;
    }
}
