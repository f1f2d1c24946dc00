// Hostile skins drawn as the preview draws them, each against a harmless twin in the same run:
// a layer of 50 sprites whose 12-byte RL headers declare 8000 x 8000 pixels (goal: under 50 ms a
// drawing, also the first one) against 50 sprites of a small real picture, and a layer of 300
// texts over a 20,000-link template chain (goal: under 100 ms) against 300 texts over one link.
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

std::unique_ptr<Scene> SpriteScene(const std::string& root, const std::string& name, bool huge)
{
    auto s = std::make_unique<Scene>();
    s->name = name;
    const std::string folder = root + "/" + (huge ? "huge" : "small");
    std::string text = "<layer sprites>\n";
    for (int i = 0; i < 50; ++i) {
        const std::string file = "p" + std::to_string(i) + ".bmp";
        bench::WriteFile(folder + "/" + file,
            huge ? HugeRLHeader(8000, 8000)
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
    Pairs().push_back({ SpriteScene(root, "50 sprites of 8000x8000", true),
        SpriteScene(root, "50 sprites of 40x30", false), 50 });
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

    std::printf("\n%-30s %9s %9s %9s %9s %9s %7s\n", "ms per drawing", "cold", "warm", "base cold",
        "base warm", "cold/base", "goal");
    for (Pair& pair : Pairs()) {
        Scene* h = pair.hostile.get();
        Scene* b = pair.baseline.get();
        const double cold = bench::MillisecondsPer([h] { h->DrawCold(); });
        const double warm = bench::MillisecondsPer([h] { h->DrawWarm(); });
        const double baseCold = bench::MillisecondsPer([b] { b->DrawCold(); });
        const double baseWarm = bench::MillisecondsPer([b] { b->DrawWarm(); });
        std::printf("%-30s %9.3f %9.3f %9.3f %9.3f %9.2f %4.0f %s\n", h->name.c_str(), cold, warm,
            baseCold, baseWarm, cold / baseCold, pair.goalMs,
            cold < pair.goalMs && warm < pair.goalMs ? "met" : "MISSED");
    }
    return 0;
}
