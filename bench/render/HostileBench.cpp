// Hostile skins drawn as the preview draws them, each against a harmless twin in the same run:
// layers of 50 sprites whose 12-byte RL files declare 8000 x 8000 pixels (over the pixel limit),
// or 4000 x 4000 (within it) over four and over fifty different files (goal: under 50 ms a
// drawing, also the first one, and the process under 300 MB at its peak while they are drawn)
// against 50 sprites of a small real picture, and a layer of 300 texts over a 20,000-link
// template chain (goal: under 100 ms) against 300 texts over one link.
#include "BenchSupport.h"
#include "HostileFiles.h"
#include "document/TemplateReader.h"
#include "render/SkinRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Scene {
    std::string name;
    clsOvrinInterface document;
    ApplicationValues values;
    TextRenderSink sink;
    DrawingSurface preview { 800, 480 };
    ElementPtr layer;

    // One drawing by a renderer that has seen nothing yet (every file looked at afresh).
    void DrawCold()
    {
        SkinRenderer renderer(document, values, sink);
        sink.info.clear();
        renderer.DrawLayer(layer, preview);
    }
    SkinRenderer& Warm()
    {
        if (!mWarm)
            mWarm = std::make_unique<SkinRenderer>(document, values, sink);
        return *mWarm;
    }
    void DrawWarm()
    {
        sink.info.clear();
        Warm().DrawLayer(layer, preview);
    }

private:
    std::unique_ptr<SkinRenderer> mWarm;
};

// 50 sprites over `files` different pictures: 12-byte RL files declaring side x side pixels, or
// (side 0) a real 40 x 30 bitmap.
std::unique_ptr<Scene> SpriteScene(
    const std::string& root, const std::string& name, int side, int files = 50)
{
    auto s = std::make_unique<Scene>();
    s->name = name;
    const std::string folder = root + "/" + std::to_string(side) + "_" + std::to_string(files);
    std::string text = "<layer sprites>\n";
    for (int i = 0; i < 50; ++i) {
        const std::string file = "p" + std::to_string(i % files) + ".bmp";
        if (i < files)
            bench::WriteFile(folder + "/" + file,
                side > 0 ? HugeRLHeader(
                    static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side))
                         : bench::BmpBytes(QImage(40, 30, QImage::Format_RGB32)));
        text += "<sprite s" + std::to_string(i) + " x=" + std::to_string((i % 10) * 80)
            + " y=" + std::to_string((i / 10) * 90) + " bmp=" + file + ">\n";
    }
    text += "</layer>\n";
    bench::WriteFile(folder + "/ui/sprites.ui", text);
    ReadTemplateText(s->document, text, false);
    s->values.CurrentTemplateFile = folder + "/ui/sprites.ui";
    s->layer = s->document.Layers().ItemExist("sprites");
    return s;
}

std::unique_ptr<Scene> ChainScene(const std::string& name, int links)
{
    auto s = std::make_unique<Scene>();
    s->name = name;
    ReadTemplateText(s->document, TemplateChainText(links, 300), false);
    s->layer = s->document.Layers().ItemExist("main");
    return s;
}

struct Pair {
    std::unique_ptr<Scene> hostile;
    std::unique_ptr<Scene> baseline;
    double goalMs;
    double goalPeakMegabytes = 0; // 0: no goal
};

std::vector<Pair>& Pairs()
{
    static std::vector<Pair> pairs;
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    Pairs().push_back({ SpriteScene(root, "50 sprites of 8000x8000", 8000),
        SpriteScene(root, "50 sprites of 40x30", 0), 50, 300 });
    Pairs().push_back({ SpriteScene(root, "50 sprites, 4 of 4000x4000", 4000, 4),
        SpriteScene(root, "50 sprites of 40x30", 0), 50, 300 });
    Pairs().push_back({ SpriteScene(root, "50 sprites, 50 of 4000x4000", 4000, 50),
        SpriteScene(root, "50 sprites of 40x30", 0), 50, 300 });
    Pairs().push_back({ ChainScene("300 texts, 20000-link chain", 20000),
        ChainScene("300 texts, 1-link chain", 1), 100 });
    for (Pair& pair : Pairs())
        for (Scene* s : { pair.hostile.get(), pair.baseline.get() }) {
            benchmark::RegisterBenchmark((s->name + "/cold").c_str(), [s](benchmark::State& st) {
                for (auto _ : st)
                    s->DrawCold();
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((s->name + "/warm").c_str(), [s](benchmark::State& st) {
                for (auto _ : st)
                    s->DrawWarm();
            })->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-30s %9s %9s %9s %9s %9s %8s %11s\n", "ms per drawing", "cold", "warm",
        "base cold", "base warm", "cold/base", "peak MB", "goal");
    for (Pair& pair : Pairs()) {
        Scene* h = pair.hostile.get();
        Scene* b = pair.baseline.get();
        const double baseCold = bench::MillisecondsPer([b] { b->DrawCold(); });
        const double baseWarm = bench::MillisecondsPer([b] { b->DrawWarm(); });
        // The peak while the hostile layer is drawn: a fresh renderer's first drawing, then
        // redraws by the warm one.
        bench::ResetPeakResident();
        const double cold = bench::MillisecondsPer([h] { h->DrawCold(); });
        const double warm = bench::MillisecondsPer([h] { h->DrawWarm(); });
        const double peak = bench::PeakResidentMegabytes();
        const bool met = cold < pair.goalMs && warm < pair.goalMs
            && (pair.goalPeakMegabytes == 0 || peak < pair.goalPeakMegabytes);
        std::printf("%-30s %9.3f %9.3f %9.3f %9.3f %9.2f %8.0f %4.0f ms", h->name.c_str(), cold,
            warm, baseCold, baseWarm, cold / baseCold, peak, pair.goalMs);
        if (pair.goalPeakMegabytes > 0)
            std::printf(" %3.0f MB", pair.goalPeakMegabytes);
        std::printf(" %s\n", met ? "met" : "MISSED");
    }
    std::printf(
        "Goal: each drawing, the first and the later ones, under the ms shown; where MB is\n"
        "shown, the process under that at its peak while the layer is drawn.\n");
    return 0;
}
