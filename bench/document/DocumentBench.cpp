// Reading and writing two large generated template files (20 MB of varied layers with a long
// script, 50 MB of button layers as the editor's large-file benchmark makes them), each against
// counting its lines with memchr as a floor, the memory the loaded document holds per byte of
// file, and reading folders of 25, 100 and 400 files as the folder view ("All") reads them.
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "paths/OpenPlan.h"

#include "GeneratedFiles.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// The bytes the heap holds in use (what malloc handed out, with its own headers, and what it
// mapped for large blocks), read from the C library; -1 where it cannot say. Counting through a
// replaced operator new would slow every allocation of the timed runs.
long long HeapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

} // namespace

namespace {

const std::string& FileOf(const benchmark::State& state)
{
    return state.range(0) == 20 ? GeneratedFile() : ButtonFile();
}

void BM_CountLinesWithMemchr(benchmark::State& state)
{
    const std::string& text = FileOf(state);
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while ((p
            = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
            ++lines;
            ++p;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadTemplate(benchmark::State& state)
{
    const std::string& text = FileOf(state);
    for (auto _ : state) {
        auto doc = std::make_unique<clsOvrinInterface>();
        ReadTemplateText(*doc, text, false);
        benchmark::DoNotOptimize(doc->Layers().Count());
        state.PauseTiming(); // freeing the document is not reading
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WriteTemplate(benchmark::State& state)
{
    const std::string& text = FileOf(state);
    clsOvrinInterface doc;
    ReadTemplateText(doc, text, false);
    std::size_t written = 0;
    for (auto _ : state) {
        std::string out = WriteTemplateText(doc);
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

// A folder of skin files: `count` files of ten button layers each (about 21 kB a file).
std::string FolderOf(int count)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("ovrin8_folder_bench_" + std::to_string(count)) / "ui" / "800_480";
    std::filesystem::remove_all(folder.parent_path().parent_path());
    std::filesystem::create_directories(folder);
    for (int f = 0; f < count; ++f) {
        std::string text;
        for (int l = 0; l < 10; ++l)
            text += ButtonLayerText(f * 10 + l);
        std::ofstream(folder / ("screen" + std::to_string(f) + ".ui"), std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return folder.string();
}

// Every file of the folder into one document, in the order and the way the folder view reads
// them.
void BM_ReadFolder(benchmark::State& state)
{
    const std::string folder = FolderOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<clsOvrinInterface>();
        for (const PlannedFile& planned : PlanOpenFolder(folder))
            ReadTemplateFile(*doc, planned.path, planned.bExternal);
        benchmark::DoNotOptimize(doc->Layers().Count());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path().parent_path());
}

// Repeated, and the summary takes the fastest run: the machine's other work only slows runs down.
BENCHMARK(BM_CountLinesWithMemchr)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadTemplate)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WriteTemplate)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadFolder)
    ->Arg(25)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// Prints MB/s of each run against the floor of the same file, the goals, the folder reads and
// the loaded documents' memory.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const double ms = r.GetAdjustedRealTime(); // milliseconds per iteration
            auto& best = mBest[r.run_name.function_name + "/" + r.run_name.args];
            if (best == 0 || ms < best)
                best = ms;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const struct {
            const char* name;
            const char* measure;
            double goal;
        } speeds[] = {
            { "read", "BM_ReadTemplate", 150 },
            { "write", "BM_WriteTemplate", 300 },
        };
        for (int file : { 20, 50 }) {
            const std::string& text = file == 20 ? GeneratedFile() : ButtonFile();
            const double mb = text.size() / 1048576.0;
            const double floor = Best("BM_CountLinesWithMemchr", file);
            std::printf("\n%.1f MB file:\n", mb);
            for (const auto& s : speeds) {
                const double ms = Best(s.measure, file);
                if (ms == 0 || floor == 0)
                    continue;
                const double mbps = mb / (ms / 1e3);
                std::printf("  %-6s %7.1f MB/s (goal >= %.0f: %s), %.1f times the memchr floor\n",
                    s.name, mbps, s.goal, mbps >= s.goal ? "met" : "NOT met", ms / floor);
            }
            const long long before = HeapInUse();
            if (before >= 0) {
                clsOvrinInterface doc;
                ReadTemplateText(doc, text, false);
                const long long held = HeapInUse() - before;
                const double perByte = static_cast<double>(held) / text.size();
                std::printf("  document memory: %.1f MB held, %.1f bytes per byte of file (goal <= "
                            "8: %s)\n",
                    held / 1048576.0, perByte, perByte <= 8 ? "met" : "NOT met");
            }
        }
        const double f100 = Best("BM_ReadFolder", 100);
        const double f400 = Best("BM_ReadFolder", 400);
        if (f100 > 0 && f400 > 0)
            std::printf(
                "\nfolders of 25 / 100 / 400 files: %.1f / %.1f / %.1f ms; 400 files take %.2f "
                "times 100 (goal <= 4: %s)\n",
                Best("BM_ReadFolder", 25), f100, f400, f400 / f100,
                f400 / f100 <= 4 ? "met" : "NOT met");
    }

private:
    // The fastest run of a benchmark with an argument, in milliseconds (0 when it did not run).
    double Best(const std::string& name, int arg) const
    {
        auto it = mBest.find(name + "/" + std::to_string(arg));
        return it == mBest.end() ? 0 : it->second;
    }
    std::map<std::string, double> mBest;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
