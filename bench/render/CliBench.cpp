// ovrin8-cli as whole processes, each against a baseline in the same run:
// - dump --resolve color,size of a 20,000-link template chain (goal: under 1 s) against 20,000
//   templates without a chain;
// - check of 400 missing references beside 200,000 pictures (goal: under 1 s) against the same
//   file beside none;
// - render --all of the example skin's ui folder against one render of one layer (goal: at most
//   twice as long);
// - render --all of a generated skin of 100 layers, per layer, against ImageMagick's convert
//   composing the same pictures at the same places into one PNG a layer (goal: at least 50 times
//   faster), both as the median of rounds that pair one run of each with the other, and as one
//   whole run of each over all 100 layers;
// - render --all of the example's ui folder, per screen, against the same ImageMagick layer
//   (goal: at least 25 times faster; ImageMagick cannot read the example's RL pictures, so the
//   generated layer of 15 pictures on a background stands in for a screen).
// Run it as it is and under taskset -c 0,1: the tool and ImageMagick run on the cores the
// benchmark may use, which it prints. ImageMagick is not installed with the rest:
// bench/render/cli_bench.sh installs it and runs both.
#include "BenchSupport.h"
#include "HostileFiles.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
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

// The real convert of ImageMagick, when installed.
std::string ImageMagickConvert()
{
    for (const char* path : { "/usr/bin/convert-im6.q16", "/usr/bin/convert" }) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return std::string();
}

struct Sprite {
    std::string picture;
    int x;
    int y;
};

// A skin of 100 layers of 15 sprites each over 20 pictures with transparent corners; the
// ImageMagick commands that compose the same layers.
std::vector<std::vector<std::string>> GeneratedSkin(const std::string& root, const std::string& out)
{
    const std::string folder = root + "/gen/800_480";
    QImage background(800, 480, QImage::Format_RGB32);
    background.fill(qRgb(20, 40, 60));
    bench::WriteFile(folder + "/background/default.bmp", bench::BmpBytes(background));
    for (int i = 0; i < 20; ++i) {
        QImage picture(40 + 6 * i, 24 + 3 * i, QImage::Format_RGB32);
        picture.fill(qRgb(40 + 10 * i, 200 - 8 * i, 90));
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4 - k; ++j) {
                picture.setPixel(j, k, qRgb(255, 0, 255));
                picture.setPixel(picture.width() - 1 - j, k, qRgb(255, 0, 255));
            }
        bench::WriteFile(folder + "/p" + std::to_string(i) + ".bmp", bench::BmpBytes(picture));
    }
    std::string text;
    std::vector<std::vector<std::string>> commands;
    for (int l = 0; l < 100; ++l) {
        text += "<layer l" + std::to_string(l) + ">\n";
        std::vector<std::string> command = { folder + "/background/default.bmp" };
        for (int s = 0; s < 15; ++s) {
            const Sprite sprite { "p" + std::to_string((l + s) % 20) + ".bmp",
                (s % 5) * 150 + l % 7, (s / 5) * 140 + l % 11 };
            text += "<sprite s" + std::to_string(s) + " x=" + std::to_string(sprite.x)
                + " y=" + std::to_string(sprite.y) + " bmp=" + sprite.picture + ">\n";
            for (const std::string& a :
                { std::string("("), folder + "/" + sprite.picture, std::string("-transparent"),
                    std::string("#FF00FF"), std::string(")"), std::string("-geometry"),
                    "+" + std::to_string(sprite.x) + "+" + std::to_string(sprite.y),
                    std::string("-composite") })
                command.push_back(a);
        }
        command.push_back(out + "/l" + std::to_string(l) + ".png");
        commands.push_back(std::move(command));
        text += "</layer>\n";
    }
    bench::WriteFile(folder + "/ui/gen_800_480.ui", text);
    return commands;
}

// Wall-clock milliseconds of running a program to its end.
double RunProgramMs(const std::string& program, const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    p.start(QString::fromStdString(program), list);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        std::fprintf(stderr, "%s failed\n", program.c_str());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int PicturesBelow(const std::string& folder)
{
    int n = 0;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        n += it->path().extension() == ".png";
    return std::max(n, 1);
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
    bench::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("OVRIN8_BENCH_KEEP"));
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

    const std::string example = OVRIN8_EXAMPLES "/skin";
    const std::string out = root + "/out";
    pairs.push_back({ { "render --all, example ui folder",
                          { "render", example + "/800_480/ui", "--all", "--quiet", "-o",
                              out + "/all", "--skin-dir", example } },
        { "render one layer, example",
            { "render", example + "/800_480/ui/main_800_480.ui", "--node", "Lmain_menu", "--quiet",
                "--skin-dir", example, "-o", out + "/one.png" } },
        0 });

    std::printf("\n%-36s %10s %10s %8s %7s\n", "ms per process (best of 3)", "measured", "baseline",
        "ratio", "goal");
    for (const Pair& pair : pairs) {
        const double hostile = BestOf(pair.hostile, 3);
        const double baseline = BestOf(pair.baseline, 3);
        if (pair.goalMs > 0)
            std::printf("%-36s %10.1f %10.1f %8.2f %5.0fms %s\n", pair.hostile.name.c_str(),
                hostile, baseline, hostile / baseline, pair.goalMs,
                hostile < pair.goalMs ? "met" : "MISSED");
        else
            std::printf("%-36s %10.1f %10.1f %8.2f %7s %s\n", pair.hostile.name.c_str(), hostile,
                baseline, hostile / baseline, "<= 2", hostile / baseline <= 2 ? "met" : "MISSED");
    }

    // 100 layers in one process, per layer, against ImageMagick composing each layer.
    const std::vector<std::vector<std::string>> magick = GeneratedSkin(root, out);
    const Command all { "render --all, 100 generated layers",
        { "render", root + "/gen/800_480/ui/gen_800_480.ui", "--all", "--quiet", "-o",
            out + "/gen" } };
    const Command exampleAll { "render --all, example ui folder",
        { "render", example + "/800_480/ui", "--all", "--quiet", "-o", out + "/screens",
            "--skin-dir", example } };
    const std::string convert = ImageMagickConvert();
    std::printf("\nrender --all against ImageMagick on %d cores\n", QThread::idealThreadCount());
    if (convert.empty()) {
        std::printf("%-36s %10.2f   ImageMagick is not installed: bench/render/cli_bench.sh\n",
            "ms per layer, 100 layers", BestOf(all, 3) / 100);
        return 0;
    }
    std::filesystem::create_directories(out);
    RunMs(exampleAll);
    const double screens = static_cast<double>(PicturesBelow(out + "/screens"));

    // Rounds of one run of each, so that a change of the machine's load slows both alike.
    const int rounds = 9;
    const int sampled = 10; // layers ImageMagick composes a round, a different ten each time
    std::vector<double> perLayer;
    std::vector<double> perScreen;
    std::vector<double> magickPerLayer;
    std::vector<double> layerRatios;
    std::vector<double> screenRatios;
    for (int r = 0; r < rounds; ++r) {
        perLayer.push_back(RunMs(all) / 100);
        perScreen.push_back(RunMs(exampleAll) / screens);
        double magickMs = 0;
        for (int k = 0; k < sampled; ++k)
            magickMs += RunProgramMs(convert, magick[static_cast<std::size_t>((r + 10 * k) % 100)]);
        magickPerLayer.push_back(magickMs / sampled);
        layerRatios.push_back(magickPerLayer.back() / perLayer.back());
        screenRatios.push_back(magickPerLayer.back() / perScreen.back());
    }
    std::printf("%-36s %10s %10s %8s %7s\n", "ms, medians of 9 paired rounds", "ovrin8-cli",
        "ImageMagick", "ratio", "goal");
    const auto line = [](const char* what, double ms, double magickMs, double ratio, double goal) {
        std::printf("%-36s %10.2f %10.2f %8.1f %5s%.0f %s\n", what, ms, magickMs, ratio,
            ">= ", goal, ratio >= goal ? "met" : "MISSED");
    };
    line("per layer, 100 generated layers", Median(perLayer), Median(magickPerLayer),
        Median(layerRatios), 50);
    line("per screen, the example's 6 screens", Median(perScreen), Median(magickPerLayer),
        Median(screenRatios), 25);

    // One whole run of each over every layer.
    const double wholeMs = RunMs(all);
    double magickWholeMs = 0;
    for (const std::vector<std::string>& command : magick)
        magickWholeMs += RunProgramMs(convert, command);
    line("per layer, one whole run of each", wholeMs / 100, magickWholeMs / 100,
        magickWholeMs / wholeMs, 50);
    return 0;
}
