// Redraw speed of the preview: the example's busiest layer and a generated 800x480 layer of 200
// elements with pictures and texts. Warm (decoded pictures cached, as the editor redraws) against
// a floor that draws the same pictures and lines at the same places in the same fonts with plain
// QPainter calls, replayed from what one redraw drew (goal: at most 1.25 times the floor); cold
// (every picture decoded again, as the uncached algorithm does) against decoding those pictures
// (goal: at most 1.5 times).
#include "BenchSupport.h"
#include "document/TemplateReader.h"
#include "render/ImageReference.h"
#include "render/SkinImage.h"
#include "render/SkinRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// One layer with all that drawing it needs. A builder fills document, values and layer, then
// Prepare derives renderer, drawn and loads from them. All runs of a workload share it, so
// whatever a run leaves in renderer, preview or sink is there for the next one.
struct Workload {
    std::string name;
    clsOvrinInterface document;
    ApplicationValues values;
    ElementPtr layer;
    TextRenderSink sink;
    std::unique_ptr<SkinRenderer> renderer;
    DrawingSurface preview { 800, 480 };
    std::vector<SurfaceDrawing> drawn; // what one redraw drew, in order
    std::vector<std::string> loads; // every picture file one redraw loads, in order
};

using bench::BmpBytes;
using bench::MillisecondsPer;
using bench::WriteFile;

// Needs the document read, CurrentTemplateFile set and layer non-null, so both builders call it
// last.
void Prepare(Workload& w)
{
    w.renderer = std::make_unique<SkinRenderer>(w.document, w.values, w.sink);
    // The log is attached for this one redraw only; the timed redraws then run without recording,
    // and drawn stays as the floor replays it.
    w.preview.drawingLog = &w.drawn;
    w.renderer->DrawLayer(w.layer, w.preview);
    w.preview.drawingLog = nullptr;
    // The pictures a redraw loads: the background, then each element's pictures (no lists here).
    TextRenderSink quiet;
    const std::string& ui = w.values.CurrentTemplateFile;
    // Cutting at the last slash turns ".../f/ui/busy_800_480.ui" into ".../f/ui", so the
    // background becomes ".../f/ui/../background/default.bmp".
    w.loads = { ui.substr(0, ui.rfind('/')) + "/../background/default.bmp" };
    for (const ElementPtr& e : w.layer->SubElements())
        for (const char* name : { "bmp", "sprind", "iconspr" }) {
            std::string reference = w.document.GetElementValue(name, *e);
            // Only the opening quote is tested, and one character goes from each end: 'a.bmp' with
            // quotes has 7 characters, and substr(1, 5) leaves a.bmp. A lone quote is too short
            // and stays.
            if (reference.size() >= 2 && (reference.front() == '\'' || reference.front() == '"'))
                reference = reference.substr(1, reference.size() - 2);
            // Catches an empty value as well as a quoted empty one, which the stripping above has
            // just emptied.
            if (reference.empty())
                continue;
            std::int16_t p;
            std::int32_t s;
            bool g;
            // Only the returned path is kept. Repeats stay in on purpose: 200 buttons sharing 20
            // files add 200 entries, so DecodeAll does a decoding per use, to match a redraw
            // without the cache.
            w.loads.push_back(ParseImageReference(reference, p, s, g, w.values, quiet));
        }
}

// The same pictures and lines drawn with plain painter calls.
void DrawFloor(const Workload& w, QImage& target, bool withText)
{
    QPainter p(&target);
    // Replays in recorded order, so later pictures cover earlier ones as in the preview. Without
    // texts only the lines are skipped; fills, which cover the whole target, and pictures remain,
    // so the two floors differ by the cost of the texts.
    for (const SurfaceDrawing& d : w.drawn) {
        if (d.kind == SurfaceDrawing::kPicture)
            PaintPicture(p, d);
        else if (d.kind == SurfaceDrawing::kLine && withText)
            PaintLine(p, d);
        else if (d.kind == SurfaceDrawing::kFill)
            p.fillRect(target.rect(), d.colour);
    }
}

void DecodeAll(const Workload& w)
{
    // Each result is a temporary freed at the end of its statement, so the time includes releasing
    // the picture. DoNotOptimize keeps the compiler from dropping the unused result.
    for (const std::string& path : w.loads)
        benchmark::DoNotOptimize(DecodeSkinPicture(path).picture.get());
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
    // Sizes run from 48x32 (i = 0) to 124x70 (i = 19). The colours stay within 0 to 255, ending at
    // red 230 and green 48, and never equal the corner colour.
    for (int i = 0; i < 20; ++i) {
        QImage picture(48 + 4 * i, 32 + 2 * i, QImage::Format_RGB32);
        picture.fill(qRgb(40 + 10 * i, 200 - 8 * i, 90));
        // Row k marks 6 - k pixels at each side: six in row 0 down to one in row 5, a triangle of
        // 21 pixels in both top corners.
        for (int k = 0; k < 6; ++k) // transparent corners, as skin pictures have
            for (int j = 0; j < 6 - k; ++j) {
                picture.setPixel(j, k, qRgb(255, 0, 255));
                picture.setPixel(picture.width() - 1 - j, k, qRgb(255, 0, 255));
            }
        WriteFile(root + "/f/p" + std::to_string(i) + ".bmp", BmpBytes(picture));
    }
    std::string text = "<layer busy>\n";
    // Ten columns 78 apart and twenty rows 23 apart, so the last element starts at 702, 437.
    // Element 57, for example, lies at 546, 115 and uses p17.bmp.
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
    // The document came from the string, but picture paths are derived from this name, so it has
    // to lie in f/ui beside f/background.
    w->values.CurrentTemplateFile = root + "/f/ui/busy_800_480.ui";
    w->layer = w->document.Layers().ItemExist("busy");
    Prepare(*w);
    return w;
}

// Held by pointer so that a Workload keeps its address when the vector grows; the registered
// benchmarks keep raw pointers to it.
std::vector<std::unique_ptr<Workload>>& Workloads()
{
    static std::vector<std::unique_ptr<Workload>> all;
    return all;
}

void Redraw(benchmark::State& state, Workload* w, bool warm)
{
    // Set on every run, because the cold and the warm benchmark use the same renderer.
    w->renderer->SetCacheEnabled(warm);
    // An untimed redraw first, so that the warm loop finds its pictures already decoded and its
    // first pass costs no more than the others.
    w->renderer->DrawLayer(w->layer, w->preview);
    for (auto _ : state) {
        w->sink.info.clear();
        w->renderer->DrawLayer(w->layer, w->preview);
        benchmark::DoNotOptimize(w->preview.Image().constBits());
    }
}

QImage FloorTarget()
{
    // Same size as the preview. The resolution matters because Qt converts point sizes to pixels
    // by that of the image painted on.
    QImage target(800, 480, QImage::Format_RGB32);
    SetSurfaceResolution(target);
    return target;
}

void Floor(benchmark::State& state, Workload* w, bool withText)
{
    QImage target = FloorTarget();
    for (auto _ : state) {
        DrawFloor(*w, target, withText);
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QGuiApplication, whose constructor picks the platform plugin.
    bench::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    // Must live until the last measurement: the cold redraws and DecodeAll read the generated
    // pictures from disk again each time.
    QTemporaryDir dir;
    Workloads().push_back(ExampleWorkload());
    Workloads().push_back(GeneratedWorkload(dir.path().toStdString()));
    for (auto& w : Workloads()) {
        // The lambdas run only in RunSpecifiedBenchmarks, after this loop has ended, so they
        // capture the pointer by value.
        Workload* p = w.get();
        benchmark::RegisterBenchmark((p->name + "/cold").c_str(), [p](benchmark::State& s) {
            Redraw(s, p, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p->name + "/decoding").c_str(), [p](benchmark::State& s) {
            for (auto _ : s)
                DecodeAll(*p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p->name + "/warm").c_str(), [p](benchmark::State& s) {
            Redraw(s, p, true);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (p->name + "/floor pictures").c_str(), [p](benchmark::State& s) { Floor(s, p, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((p->name + "/floor pictures+texts").c_str(),
            [p](benchmark::State& s) { Floor(s, p, true); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-24s %8s %8s %8s %8s %8s %10s %10s\n", "ms per redraw", "cold", "decoding",
        "warm", "floor", "floor+tx", "cold/dec", "warm/floor");
    for (auto& w : Workloads()) {
        Workload* p = w.get();
        // A renderer of its own for the cold turns, so that switching the cache off leaves the
        // warm renderer's pictures alone.
        SkinRenderer coldRenderer(p->document, p->values, p->sink);
        coldRenderer.SetCacheEnabled(false);
        // The last benchmark run may have left the cache off, for instance when a filter on the
        // command line selected only the cold ones.
        p->renderer->SetCacheEnabled(true);
        QImage target = FloorTarget();
        const std::vector<double> ms = bench::MillisecondsPerInTurns({
            [&] {
                p->sink.info.clear();
                coldRenderer.DrawLayer(p->layer, p->preview);
            },
            [p] { DecodeAll(*p); },
            [p] {
                p->sink.info.clear();
                p->renderer->DrawLayer(p->layer, p->preview);
            },
            [&] { DrawFloor(*p, target, false); },
            [&] { DrawFloor(*p, target, true); },
        });
        // Results are taken by position, so these indices must follow the order of the lambdas
        // above.
        const double cold = ms[0];
        const double decoding = ms[1];
        const double warm = ms[2];
        const double floor = ms[3];
        const double floorText = ms[4];
        // Warm is judged against the floor with texts, since a redraw draws them too: 2.4 ms over
        // 2.0 ms gives 1.20 and is met. A missed goal changes only the printed word, not the exit
        // code.
        std::printf("%-24s %8.3f %8.3f %8.3f %8.3f %8.3f %6.2f %s %6.2f %s\n", p->name.c_str(),
            cold, decoding, warm, floor, floorText, cold / decoding,
            cold / decoding <= 1.5 ? "met" : "MISS", warm / floorText,
            warm / floorText <= 1.25 ? "met" : "MISS");
    }
    return 0;
}
