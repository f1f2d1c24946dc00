// ovrin8-cli as whole processes on generated skins, each against a harmless twin in the same run:
// dump --resolve color,size of a 20,000-link template chain (goal: under 1 s) against 20,000
// templates without a chain, and check of 400 missing references beside 200,000 pictures (goal:
// under 1 s) against the same file beside none.
#include "BenchSupport.h"
#include "HostileFiles.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct Command {
    std::string name;
    std::vector<std::string> args;
};

struct Pair {
    Command hostile;
    Command baseline;
    double goalMs;
};

// Wall-clock milliseconds of one run of the tool; the run must succeed as expected.
double RunMs(const Command& c)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QStringList args;
    for (const std::string& a : c.args)
        args << QString::fromStdString(a);
    p.start(QStringLiteral(OVRIN8_CLI), args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1)
        std::fprintf(stderr, "%s failed\n", c.name.c_str());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double BestOf(const Command& c, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, RunMs(c));
    return best;
}

std::string PlainTemplatesText(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<template t" + std::to_string(i) + " color=#FF0000>\r\n";
    text += "<layer main>\r\n\t<text e0 x=10 y=10 text=e template=t0>\r\n</layer>\r\n";
    return text;
}

std::string MissingReferencesText(int count)
{
    std::string text = "<layer main>\n";
    for (int i = 0; i < count; ++i)
        text += "<sprite s" + std::to_string(i) + " bmp=missing" + std::to_string(i) + ".bmp>\n";
    return text + "</layer>\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();

    bench::WriteFile(root + "/chain.ui", TemplateChainText(20000, 300));
    bench::WriteFile(root + "/plain.ui", PlainTemplatesText(20000));
    const std::string missing = MissingReferencesText(400);
    bench::WriteFile(root + "/crowded/ui/check.ui", missing);
    bench::WriteFile(root + "/empty/ui/check.ui", missing);
    for (int i = 0; i < 200000; ++i)
        std::ofstream(root + "/crowded/picture" + std::to_string(i) + ".bmp");

    std::vector<Pair> pairs;
    pairs.push_back({ { "dump --resolve, 20000-link chain",
                          { "dump", "--resolve", "color,size", root + "/chain.ui" } },
        { "dump --resolve, 20000 templates",
            { "dump", "--resolve", "color,size", root + "/plain.ui" } },
        1000 });
    pairs.push_back({ { "check, 400 missing by 200000", { "check", root + "/crowded/ui" } },
        { "check, 400 missing by none", { "check", root + "/empty/ui" } }, 1000 });

    for (const Pair& pair : pairs)
        for (const Command* c : { &pair.hostile, &pair.baseline })
            benchmark::RegisterBenchmark(c->name.c_str(),
                [c](benchmark::State& state) {
                    for (auto _ : state)
                        state.SetIterationTime(RunMs(*c) / 1000);
                })
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-36s %10s %10s %8s %7s\n", "ms per process (best of 3)", "hostile", "baseline",
        "ratio", "goal");
    for (const Pair& pair : pairs) {
        const double hostile = BestOf(pair.hostile, 3);
        const double baseline = BestOf(pair.baseline, 3);
        std::printf("%-36s %10.1f %10.1f %8.2f %7.0f %s\n", pair.hostile.name.c_str(), hostile,
            baseline, hostile / baseline, pair.goalMs, hostile < pair.goalMs ? "met" : "MISSED");
    }
    return 0;
}
