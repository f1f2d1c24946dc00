// ovrin8-cli as whole processes, each command against `dump` of the same file in the same run:
// - check of 40,000 templates, of the 50 MB file of button layers and of a chain of 200,000
//   template links (goal: within twice the time of dump; closing the opened file removes every
//   top-level element one by one);
// - the peak resident memory of dump per byte of file for the two large generated files of the
//   document benchmark (goal: at most 10).
// Each command runs three times and the fastest run counts: the machine's other work only slows
// runs down.
#include "GeneratedFiles.h"
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Run {
    double ms = 0;
    double peakBytes = 0;
};

// Runs the command line with its output thrown away; the time and the peak resident memory.
Run RunCli(const std::vector<std::string>& args)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const FinishedRun finished = RunToEnd(OVRIN8_CLI, args);
    Run r;
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count();
    r.peakBytes = finished.peakResidentBytes;
    return r;
}

Run Best(const std::vector<std::string>& args)
{
    Run best;
    for (int i = 0; i < 3; ++i) {
        const Run r = RunCli(args);
        if (i == 0 || r.ms < best.ms)
            best.ms = r.ms;
        best.peakBytes = i == 0 ? r.peakBytes : std::min(best.peakBytes, r.peakBytes);
    }
    return best;
}

void Write(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string Templates(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "<template t" + std::to_string(i) + " color=#FFFFFF fontsize=12 align=center>\r\n";
    s += "<layer main>\r\n\t<text a template=t1>\r\n</layer>\r\n";
    return s;
}

std::string Chain(int links)
{
    std::string s;
    for (int i = 0; i < links; ++i)
        s += "<template t" + std::to_string(i) + " template=t" + std::to_string(i + 1)
            + " fontsize=" + std::to_string(i % 40) + ">\r\n";
    s += "<layer main>\r\n\t<text a template=t0>\r\n</layer>\r\n";
    return s;
}

} // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("ovrin8_cli_check_bench_" + std::to_string(ProcessId()));
    std::filesystem::create_directories(dir);
    const std::string templates = Templates(40000);
    const std::string chain = Chain(200000);
    const struct {
        const char* name;
        std::string file;
        const std::string& text;
        bool memory; // large enough for the memory per byte to say something
    } cases[] = {
        { "40,000 templates", (dir / "templates_800_480.ui").string(), templates, false },
        { "50 MB of button layers", (dir / "large_800_480.ui").string(), ButtonFile(), true },
        { "a 200,000-link chain", (dir / "chain_800_480.ui").string(), chain, false },
        { "20 MB generated", (dir / "generated_800_480.ui").string(), GeneratedFile(), true },
    };
    bool met = true;
    for (const auto& c : cases) {
        Write(c.file, c.text);
        const Run dump = Best({ "dump", c.file });
        const Run check = Best({ "check", c.file });
        const double ratio = check.ms / dump.ms;
        std::printf("%-24s dump %6.0f ms, check %6.0f ms: check/dump %.2f (goal <= 2: %s)\n",
            c.name, dump.ms, check.ms, ratio, ratio <= 2 ? "met" : "NOT met");
        if (c.memory) {
            const double perByte = dump.peakBytes / static_cast<double>(c.text.size());
            std::printf("%-24s dump peak RSS %.0f MB, %.1f per byte of file (goal <= 10: %s)\n", "",
                dump.peakBytes / 1048576.0, perByte, perByte <= 10 ? "met" : "NOT met");
        }
        met = met && ratio <= 2;
        std::filesystem::remove(c.file);
    }
    std::filesystem::remove_all(dir);
    return met ? 0 : 1;
}
