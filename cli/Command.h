#pragma once
// The subcommands of ovrin8-cli register themselves here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFile = 1;
inline constexpr int kExitUsage = 2;

// Raised for bad usage; the message becomes the usage line on stderr.
struct UsageError {
    std::string message;
};

struct Command {
    std::string name;
    std::string usage; // one line, without the program name
    std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
    explicit CommandRegistration(Command command) { Commands().push_back(std::move(command)); }
};

// Writes bytes to stdout unchanged (binary on every platform).
void WriteStdout(std::string_view bytes);

// "PATH" made absolute, so that the folder functions of the open commands see a folder.
std::string AbsolutePath(const std::string& path);

// Reads "--name VALUE" or "--name=VALUE" at args[i]; true (and i moved past it) when it is that
// option. A missing VALUE is a usage error.
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
    std::string& value);

} // namespace cli
