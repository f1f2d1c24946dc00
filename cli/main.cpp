// ovrin8-cli: the template document and the preview renderer without the editor's widgets.
#include "Command.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cli {

std::vector<Command>& Commands()
{
    static std::vector<Command> commands;
    return commands;
}

void WriteStdout(std::string_view bytes)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : p.lexically_normal().string();
}

bool TakeOption(
    const std::vector<std::string>& args, std::size_t& i, std::string_view name, std::string& value)
{
    const std::string& a = args[i];
    if (a == name) {
        if (i + 1 >= args.size())
            throw UsageError { std::string(name) + " needs a value" };
        value = args[i + 1];
        i += 2;
        return true;
    }
    if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
        value = a.substr(name.size() + 1);
        i += 1;
        return true;
    }
    return false;
}

} // namespace cli

namespace {

// A command's usage lines, each after the program's name.
std::string UsageLines(const cli::Command& c, const char* indent)
{
    std::string lines;
    std::size_t start = 0;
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
                "  0  done: every file read and written; check: no problem; compare: every\n"
                "     picture the same\n"
                "  1  a file cannot be read or written (the reason on stderr); find: not found;\n"
                "     check: a problem listed or a file that cannot be read; compare: a picture\n"
                "     differs, was added or removed\n"
                "  2  bad usage (a usage line on stderr); render --all and compare: an error\n"
                "     (each one named on stderr with its file and reason)\n";
    std::fputs(text.c_str(), to);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? stderr : stdout, !args.empty());
        return args.empty() ? cli::kExitUsage : cli::kExitOk;
    }
    for (const cli::Command& c : cli::Commands()) {
        if (c.name != args[0])
            continue;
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
    std::fprintf(stderr, "ovrin8-cli: unknown command %s\n", args[0].c_str());
    PrintUsage(stderr, false);
    return cli::kExitUsage;
}
