// Find Uses in the editor on the document of the editor benchmark's 100 files (20,000 buttons),
// whose buttons name a template at the end of a two-link chain or a picture, half each: from the
// command to the Uses list filled (goal 50 ms). The floor: one walk over every property of the
// document looking at its name, the least that any search of the document does.
#include "EditorBenchSupport.h"
#include "editing/panels/DefinitionNavigator.h"
#include "editing/panels/UsesPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr double kGoalMs = 50;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The machine's other work only adds: the fastest run counts.
void KeepFastest(double& fastest, double ms)
{
    fastest = fastest == 0 ? ms : std::min(fastest, ms);
}

// A file of the benchmark's folder whose every other button takes its picture from the chain.
std::string ChainedButtonFileText()
{
    std::string text = ButtonFileText();
    std::size_t at = 0;
    for (bool chained = true;; chained = !chained) {
        at = text.find("bmp=btn.bmp", at);
        if (at == std::string::npos)
            return text;
        if (chained)
            text.replace(at, 11, "template=btn_row");
        at += 11;
    }
}

struct Skin {
    Skin()
    {
        const QString ui = dir.path() + QStringLiteral("/skin/800_480/ui");
        QDir().mkpath(ui);
        QImage button(30, 20, QImage::Format_RGB32);
        button.fill(QColor(200, 120, 40));
        button.save(dir.path() + QStringLiteral("/skin/800_480/btn.bmp"), "BMP");
        file = (ui + QStringLiteral("/buttons_800_480.ui")).toStdString();
    }
    QTemporaryDir dir;
    std::string file;
};

struct Opened {
    Opened()
    {
        editor.values.CurrentTemplateFile = skin.file;
        editor.values.CurrentSkinFormat = "800_480";
        const std::string text = ChainedButtonFileText();
        editor.document.Reset([&](clsOvrinInterface& doc) {
            ReadTemplateText(doc,
                "<template btn_face bmp=btn.bmp>\r\n<template btn_row template=btn_face>\r\n",
                false);
            for (int f = 0; f < 100; ++f)
                ReadTemplateText(doc, text, false);
        });
        QApplication::processEvents();
    }
    Skin skin;
    BenchEditor editor;
};

std::unique_ptr<Opened> gOpened;
Opened& TheDocument()
{
    if (!gOpened)
        gOpened = std::make_unique<Opened>();
    return *gOpened;
}

double gFloorMs = 0;
double gTemplateMs = 0;
double gPictureMs = 0;
int gTemplateUses = 0;
int gPictureUses = 0;

void BM_WalkEveryPropertyOfTheDocument(benchmark::State& state)
{
    const clsOvrinInterface& doc = TheDocument().editor.doc;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::size_t named = 0;
        std::vector<const clsElement*> pending;
        for (const clsElements* list : { &doc.Templates(), &doc.Layers() })
            for (const ElementPtr& e : *list)
                pending.push_back(e.get());
        while (!pending.empty()) {
            const clsElement* e = pending.back();
            pending.pop_back();
            for (const PropertyPtr& p : e->Properties)
                named += p->Key() == "template";
            if (e->HasSubElements())
                for (const ElementPtr& sub : e->SubElements())
                    pending.push_back(sub.get());
        }
        benchmark::DoNotOptimize(named);
        KeepFastest(gFloorMs, MsSince(start));
    }
}

// Find Uses as the Edit menu runs it, on the node selected, until the list is shown.
void FindUsesOf(benchmark::State& state, const std::string& key, double& fastest, int& uses)
{
    Opened& opened = TheDocument();
    opened.editor.Select(key);
    QApplication::processEvents();
    DefinitionNavigator& navigator = opened.editor.views->Navigator();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        navigator.FindUses();
        QApplication::processEvents();
        KeepFastest(fastest, MsSince(start));
    }
    uses = static_cast<int>(opened.editor.views->Uses().Rows().size());
    state.counters["uses"] = uses;
}

void BM_FindUsesOfATemplateAtTheEndOfAChain(benchmark::State& state)
{
    FindUsesOf(state, "Tbtn_face", gTemplateMs, gTemplateUses);
}

void BM_FindUsesOfAPicture(benchmark::State& state)
{
    FindUsesOf(state, "Pbmp|Tbtn_face", gPictureMs, gPictureUses);
}

BENCHMARK(BM_WalkEveryPropertyOfTheDocument)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FindUsesOfATemplateAtTheEndOfAChain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FindUsesOfAPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto line = [](const char* what, double ms, int uses) {
        std::printf("Find Uses of %s: %d uses listed in %.1f ms, %.1f times the floor of %.2f ms "
                    "(goal %.0f ms)\n",
            what, uses, ms, gFloorMs > 0 ? ms / gFloorMs : 0.0, gFloorMs, kGoalMs);
    };
    std::printf("\n");
    line("a template at the end of a chain", gTemplateMs, gTemplateUses);
    line("a picture", gPictureMs, gPictureUses);
    gOpened.reset();
    return 0;
}
