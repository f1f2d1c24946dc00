// Reading and writing a large generated template file, against counting its lines with memchr
// as a floor, and the memory the loaded document holds per byte of file.
#include "document/TemplateReader.h"
#include "document/TemplateWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

// Every allocation of this program is counted, so the document's footprint can be read off.
namespace {
std::atomic<long long> gLiveBytes { 0 };
std::atomic<long long> gPeakBytes { 0 };
constexpr std::size_t kHeader = 16;

void* CountedAlloc(std::size_t n)
{
    void* p = std::malloc(n + kHeader);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const long long live = gLiveBytes += static_cast<long long>(n + kHeader);
    long long peak = gPeakBytes.load();
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) { }
    return static_cast<char*>(p) + kHeader;
}

void CountedFree(void* p)
{
    if (!p)
        return;
    char* base = static_cast<char*>(p) - kHeader;
    gLiveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base) + kHeader);
    std::free(base);
}
} // namespace

void* operator new(std::size_t n)
{
    return CountedAlloc(n);
}
void* operator new[](std::size_t n)
{
    return CountedAlloc(n);
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    CountedFree(p);
}

namespace {

// About 20 MB: thousands of layers of elements with 5 to 15 attributes, quoted values, script
// blocks, and one script of 100,000 lines.
const std::string& GeneratedFile()
{
    static const std::string text = [] {
        std::mt19937 random(7);
        std::string s;
        s.reserve(21 << 20);
        s += "<header>\r\n<var name=skin_version value=2>\r\n</header>\r\n";
        for (int t = 0; t < 400; ++t)
            s += "<template tpl" + std::to_string(t)
                + " color=#FFFFFF font=verdanabd fontsize=14 align=center>\r\n";
        const char* types[] = { "text", "sprite", "button", "checkbox", "list", "slider" };
        const char* names[] = { "x", "y", "z", "w", "h", "bmp", "text", "align", "valign", "color",
            "template", "fontsize", "iconspr", "padding", "onclick" };
        int layer = 0;
        while (s.size() < (19u << 20)) {
            s += "<layer layer" + std::to_string(layer++) + " x=0 y=0 z=1>\r\n";
            const int elements = 10 + static_cast<int>(random() % 30);
            for (int e = 0; e < elements; ++e) {
                s += "\t<";
                s += types[random() % 6];
                s += " item" + std::to_string(e);
                const int attributes = 5 + static_cast<int>(random() % 11);
                for (int a = 0; a < attributes; ++a) {
                    s += ' ';
                    s += names[a];
                    s += '=';
                    switch (random() % 4) {
                    case 0:
                        s += "'Label " + std::to_string(random() % 1000) + "'";
                        break;
                    case 1:
                        s += "\"button_" + std::to_string(random() % 100) + ".bmp#3\"";
                        break;
                    default:
                        s += std::to_string(random() % 800);
                    }
                }
                s += ">\r\n";
            }
            if (layer % 10 == 0)
                s += "\t<script onload>\r\n\t\tcount = count + "
                     "1;\r\n\t\tshow(item1);\r\n\t</script>\r\n";
            s += "</layer>\r\n";
        }
        s += "<script big>\r\n";
        for (int i = 0; i < 100000; ++i)
            s += "\tline_" + std::to_string(i) + " = " + std::to_string(i % 97) + ";\r\n";
        s += "</script>\r\n";
        return s;
    }();
    return text;
}

void BM_CountLinesWithMemchr(benchmark::State& state)
{
    const std::string& text = GeneratedFile();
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
    const std::string& text = GeneratedFile();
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
    const std::string& text = GeneratedFile();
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

// Repeated, and the summary takes the fastest run: the machine's other work only slows runs down.
BENCHMARK(BM_CountLinesWithMemchr)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadTemplate)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WriteTemplate)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Prints MB/s of each run, the ratios to the floor, and the loaded document's memory.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const double seconds = r.GetAdjustedRealTime() / 1e3; // milliseconds per iteration
            const double mbps = GeneratedFile().size() / 1048576.0 / seconds;
            const std::string name = r.run_name.function_name;
            bool found = false;
            for (auto& [n, best] : mSpeeds)
                if (n == name) {
                    best = std::max(best, mbps);
                    found = true;
                }
            if (!found)
                mSpeeds.emplace_back(name, mbps);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double floor = 0;
        for (auto& [name, mbps] : mSpeeds)
            if (name.find("Memchr") != std::string::npos)
                floor = mbps;
        std::printf("\nfile: %.1f MB\n", GeneratedFile().size() / 1048576.0);
        for (auto& [name, mbps] : mSpeeds)
            std::printf("%-28s %8.1f MB/s   floor/this %.1f\n", name.c_str(), mbps, floor / mbps);
        const long long before = gLiveBytes.load();
        gPeakBytes = before;
        {
            clsOvrinInterface doc;
            ReadTemplateText(doc, GeneratedFile(), false);
            const long long held = gLiveBytes.load() - before;
            std::printf("document memory: %.1f MB held, %.1f bytes per byte of file (peak while "
                        "reading %.1f)\n",
                held / 1048576.0, static_cast<double>(held) / GeneratedFile().size(),
                static_cast<double>(gPeakBytes.load() - before) / GeneratedFile().size());
        }
    }

private:
    std::vector<std::pair<std::string, double>> mSpeeds;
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
