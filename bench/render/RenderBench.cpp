// Redraw speed of the preview: the example's busiest layer and a generated 800x480 layer of 200
// elements with pictures and texts, cold (every picture decoded again, as the uncached algorithm
// does) and warm (decoded pictures cached), against a floor that composes the same decoded
// pictures at the same places with plain QPainter::drawImage calls.
#include "BenchSupport.h"
#include "document/TemplateReader.h"
#include "render/ImageReference.h"
#include "render/SkinImage.h"
#include "render/SkinRenderer.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

namespace {

struct Workload {
    std::string name;
    clsOvrinInterface document;
    ApplicationValues values;
    ElementPtr layer;
    TextRenderSink sink;
    std::unique_ptr<SkinRenderer> renderer;
    DrawingSurface preview { 800, 480 };
    // The floor: what was drawn, where.
    struct Placed {
        QImage keyed;
        QPoint at;
        QRect source;
        std::string text;
        QPointF textAt;
    };
    QImage background;
    std::vector<Placed> placed;
};

using bench::BmpBytes;
using bench::MillisecondsPer;
using bench::WriteFile;

void Prepare(Workload& w)
{
    w.renderer = std::make_unique<SkinRenderer>(w.document, w.values, w.sink);
    w.renderer->DrawLayer(w.layer, w.preview);
    // Record the floor from what one draw placed: each element's first picture at its box.
    w.placed.clear();
    TextRenderSink quiet;
    std::string backgroundPath
        = w.values.CurrentTemplateFile.substr(0, w.values.CurrentTemplateFile.rfind('/'))
        + "/../background/default.bmp";
    w.background = DecodeSkinPicture(backgroundPath).picture->keyed;
    for (const ElementPtr& e : w.layer->SubElements()) {
        const std::string bmp = w.document.GetElementValue("bmp", *e);
        if (bmp.empty() || e->Width <= 0)
            continue;
        std::int16_t p;
        std::int32_t s;
        bool g;
        const std::string path = ParseImageReference(bmp, p, s, g, w.values, quiet);
        Workload::Placed placed;
        placed.keyed = DecodeSkinPicture(path).picture->keyed;
        placed.at = QPoint(e->X, e->y);
        placed.source = QRect(0, 0, e->Width, e->Height);
        std::string text = w.document.GetElementValue("text", *e);
        if (text.size() >= 2 && text.front() == '\'')
            text = text.substr(1, text.size() - 2);
        placed.text = text;
        placed.textAt = QPointF(e->X + 6, e->y + 12);
        w.placed.push_back(placed);
    }
}

void DrawFloor(Workload& w, QImage& target, bool withText)
{
    QPainter p(&target);
    p.drawImage(QPoint(0, 0), w.background);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    for (const Workload::Placed& placed : w.placed) {
        p.drawImage(placed.at, placed.keyed, placed.source);
        if (withText && !placed.text.empty())
            p.drawText(placed.textAt, QString::fromLatin1(placed.text.c_str()));
    }
}

std::unique_ptr<Workload> ExampleWorkload()
{
    auto w = std::make_unique<Workload>();
    w->name = "example main_menu";
    const std::string ui = std::string(OVRIN8_EXAMPLES) + "/skin/800_480/ui/";
    ReadTemplateFile(w->document, ui + "templates_800_480.ui", true);
    ReadTemplateFile(w->document, ui + "../main_scheme.ui", true);
    ReadTemplateFile(w->document, ui + "main_800_480.ui", false);
    w->values.CurrentTemplateFile = ui + "main_800_480.ui";
    w->values.DefaultSkinDirectory = std::string(OVRIN8_EXAMPLES) + "/skin";
    w->values.CurrentSkinFormat = "800_480";
    w->layer = w->document.Layers().ItemExist("main_menu");
    Prepare(*w);
    return w;
}

std::unique_ptr<Workload> GeneratedWorkload(const std::string& root)
{
    auto w = std::make_unique<Workload>();
    w->name = "generated 200 elements";
    QImage background(800, 480, QImage::Format_RGB32);
    background.fill(qRgb(20, 40, 60));
    WriteFile(root + "/f/background/default.bmp", BmpBytes(background));
    for (int i = 0; i < 20; ++i) {
        QImage picture(48 + 4 * i, 32 + 2 * i, QImage::Format_RGB32);
        picture.fill(qRgb(40 + 10 * i, 200 - 8 * i, 90));
        for (int k = 0; k < 6; ++k) // transparent corners, as skin pictures have
            for (int j = 0; j < 6 - k; ++j) {
                picture.setPixel(j, k, qRgb(255, 0, 255));
                picture.setPixel(picture.width() - 1 - j, k, qRgb(255, 0, 255));
            }
        WriteFile(root + "/f/p" + std::to_string(i) + ".bmp", BmpBytes(picture));
    }
    std::string text = "<layer busy>\n";
    for (int i = 0; i < 200; ++i) {
        const int x = (i % 10) * 78;
        const int y = (i / 10) * 23;
        text += "<button e" + std::to_string(i) + " x=" + std::to_string(x)
            + " y=" + std::to_string(y) + " bmp=p" + std::to_string(i % 20) + ".bmp text='Item "
            + std::to_string(i) + "' font=verdana fontsize=12 color=#FFFFFF padding=4>\n";
    }
    text += "</layer>\n";
    WriteFile(root + "/f/ui/busy_800_480.ui", text);
    ReadTemplateText(w->document, text, false);
    w->values.CurrentTemplateFile = root + "/f/ui/busy_800_480.ui";
    w->layer = w->document.Layers().ItemExist("busy");
    Prepare(*w);
    return w;
}

std::vector<std::unique_ptr<Workload>>& Workloads()
{
    static std::vector<std::unique_ptr<Workload>> all;
    return all;
}

void Redraw(benchmark::State& state, Workload* w, bool warm)
{
    w->renderer->SetCacheEnabled(warm);
    w->renderer->DrawLayer(w->layer, w->preview);
    for (auto _ : state) {
        w->sink.info.clear();
        w->renderer->DrawLayer(w->layer, w->preview);
        benchmark::DoNotOptimize(w->preview.Image().constBits());
    }
}

void Floor(benchmark::State& state, Workload* w, bool withText)
{
    QImage target(800, 480, QImage::Format_RGB32);
    target.setDotsPerMeterX(3780);
    target.setDotsPerMeterY(3780);
    for (auto _ : state) {
        DrawFloor(*w, target, withText);
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    Workloads().push_back(ExampleWorkload());
    Workloads().push_back(GeneratedWorkload(dir.path().toStdString()));
    for (auto& w : Workloads()) {
        Workload* p = w.get();
        benchmark::RegisterBenchmark((p->name + "/cold").c_str(), [p](benchmark::State& s) {
            Redraw(s, p, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p->name + "/warm").c_str(), [p](benchmark::State& s) {
            Redraw(s, p, true);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p->name + "/floor drawImage").c_str(),
            [p](benchmark::State& s) { Floor(s, p, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p->name + "/floor drawImage+drawText").c_str(),
            [p](benchmark::State& s) { Floor(s, p, true); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-26s %10s %10s %12s %12s %10s %12s\n", "workload (ms per redraw)", "cold",
        "warm", "floor", "floor+text", "warm/floor", "warm/f+text");
    for (auto& w : Workloads()) {
        Workload* p = w.get();
        p->renderer->SetCacheEnabled(false);
        const double cold = MillisecondsPer([p] {
            p->sink.info.clear();
            p->renderer->DrawLayer(p->layer, p->preview);
        });
        p->renderer->SetCacheEnabled(true);
        const double warm = MillisecondsPer([p] {
            p->sink.info.clear();
            p->renderer->DrawLayer(p->layer, p->preview);
        });
        QImage target(800, 480, QImage::Format_RGB32);
        target.setDotsPerMeterX(3780);
        target.setDotsPerMeterY(3780);
        const double floor = MillisecondsPer([&] { DrawFloor(*p, target, false); });
        const double floorText = MillisecondsPer([&] { DrawFloor(*p, target, true); });
        std::printf("%-26s %10.3f %10.3f %12.3f %12.3f %10.2f %12.2f\n", p->name.c_str(), cold,
            warm, floor, floorText, warm / floor, warm / floorText);
    }
    return 0;
}
