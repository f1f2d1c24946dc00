// What every subcommand shares: the list they register in, stdout, paths and options. Built into
// the program and into the module of the picture commands, each with its own list.
#include "Command.h"

#include "platform/Platform.h"

#include <cstdio>
#include <filesystem>

namespace cli {

std::vector<Command>& Commands()
{
    static std::vector<Command> commands;
    return commands;
}

void WriteStdout(std::string_view bytes)
{
    UseBinaryStdout();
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
