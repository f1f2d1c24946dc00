// What noticing a change on disk that keeps the size and the time costs on a 50 MB template
// file: the hash of the bytes Open has read, against reading them into a document; and the
// check before a save (the file read again and hashed), against the save itself.
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"
#include "render/FileStamp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// Layers of 20 buttons with nine attributes each, as skins write them, up to 50 MB.
const std::string& LargeText()
{
    static const std::string text = [] {
        std::string s;
        s.reserve(50'004'096);
        for (int l = 0; s.size() < 50'000'000; ++l) {
            s += "<layer layer" + std::to_string(l) + " z=1>\r\n";
            for (int e = 0; e < 20; ++e)
                s += "\t<button item" + std::to_string(e) + " x=" + std::to_string(e * 30)
                    + " y=10 w=30 h=20 bmp=btn.bmp text='Item " + std::to_string(e)
                    + "' color=#FFFFFF align=center valign=center>\r\n";
            s += "</layer>\r\n";
        }
        return s;
    }();
    return text;
}

const std::string& LargeFile()
{
    static const std::string path = [] {
        const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / "ovrin8-save-check-bench";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "large_800_480.ui").string();
        std::ofstream(file, std::ios::binary)
            .write(LargeText().data(), static_cast<std::streamsize>(LargeText().size()));
        return file;
    }();
    return path;
}

void BM_ReadIntoADocument(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = std::make_unique<clsOvrinInterface>();
        ReadTemplateFile(*doc, LargeFile(), false);
        benchmark::DoNotOptimize(doc->Layers().Count());
        state.PauseTiming(); // freeing the document is not reading
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_HashOfTheBytesRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ContentHash(LargeText()));
}

void BM_SaveOverTheFile(benchmark::State& state)
{
    clsOvrinInterface doc;
    ReadTemplateFile(doc, LargeFile(), false);
    std::string reason;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveTemplateFile(doc, LargeFile(), reason));
}

void BM_CheckBeforeSaving(benchmark::State& state)
{
    for (auto _ : state) {
        FileStamp stamp;
        benchmark::DoNotOptimize(ProbeFile(LargeFile(), &stamp));
        std::string bytes;
        ReadFileBytes(LargeFile(), bytes);
        benchmark::DoNotOptimize(ContentHash(bytes));
    }
}

// Repeated, and the summary takes the fastest run: the machine's other work only slows runs down.
BENCHMARK(BM_ReadIntoADocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_HashOfTheBytesRead)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_SaveOverTheFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_CheckBeforeSaving)->Unit(benchmark::kMillisecond)->Repetitions(3);

// The fastest time of each benchmark, and the two ratios with their goals.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const double ms = r.GetAdjustedRealTime();
            auto [it, added] = mBest.emplace(r.run_name.function_name, ms);
            if (!added)
                it->second = std::min(it->second, ms);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double read = mBest["BM_ReadIntoADocument"];
        const double hash = mBest["BM_HashOfTheBytesRead"];
        const double save = mBest["BM_SaveOverTheFile"];
        const double check = mBest["BM_CheckBeforeSaving"];
        std::printf("\n%.0f MB: Open reads it in %.0f ms, hashing the bytes read adds %.1f ms "
                    "(%.1f%%, goal at most 5%%)\n",
            LargeText().size() / 1e6, read, hash, 100 * hash / read);
        std::printf("Save takes %.0f ms, the check before it %.1f ms (%.1f%%, goal at most 25%%)\n",
            save, check, 100 * check / save);
    }

private:
    std::map<std::string, double> mBest;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(LargeFile()).parent_path(), ec);
    return 0;
}
