// Frames of the preview while many elements are handled at once, each against a plain redraw of
// the same layer measured in the same run (goal: every frame under 4 ms), on a layer of 2,000
// texts and on one of 2,000 small pictures of the example skin:
// - a rubber band drawn over a layer of 2,000 elements (one pointer move and the paint it makes);
// - a drag of 500 selected elements of that layer (one pointer move, the layer drawn with the
//   500 where the release would put them, and the paint).
#include "EditorBenchSupport.h"
#include "PointerDriver.h"

#include "editing/preview/SelectionTool.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;

// 2,000 short texts with boxes, or small pictures, 16 x 10 pixels apart, filling the top 400 rows
// of the preview.
std::string CrowdedLayer(bool pictures)
{
    std::string text = "<layer crowd>\r\n";
    for (int i = 0; i < kColumns * kRows; ++i)
        text += "\t<" + std::string(pictures ? "sprite" : "text") + " t" + std::to_string(i) + " x="
            + std::to_string((i % kColumns) * 16) + " y=" + std::to_string((i / kColumns) * 10)
            + (pictures ? " bmp=arrow.bmp>\r\n"
                        : " w=14 h=9 fontsize=7 text=ab color=#FFFFFF>\r\n");
    text += "</layer>\r\n";
    return text;
}

struct Scene {
    BenchEditor editor;
    PointerDriver pointer { editor.window.get() };

    explicit Scene(bool pictures)
    {
        editor.views->Tool().SetSnapping(false);
        const std::string skin = std::string(OVRIN8_EXAMPLES) + "/skin";
        editor.values.DefaultSkinDirectory = skin;
        editor.values.CurrentSkinFormat = "800_480";
        editor.values.CurrentTemplateFile = skin + "/800_480/ui/main_800_480.ui";
        editor.Open(CrowdedLayer(pictures));
        editor.Select("Lcrowd");
        Paint();
    }
    void Paint()
    {
        QApplication::processEvents();
        editor.widgets->pctTemplate->repaint();
    }
    // A point of the preview's surface, in window coordinates.
    QPoint AtSurface(QPoint pixel) const
    {
        // The picture is drawn from the widget's top left at 100%.
        return pointer.At(editor.widgets->pctTemplate, pixel);
    }
};

// The mean of each measure's frames, in ms, for the summary.
std::map<std::string, double> gFrameMs;

// Times the frames of a measure: f() makes one frame.
template <typename F> void Frames(benchmark::State& state, const std::string& name, F f)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    gFrameMs[name] = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
}

const char* const kKinds[] = { "texts", "pictures" };

std::string Name(const char* measure, benchmark::State& state)
{
    return std::string(measure) + ", " + kKinds[state.range(0)];
}

void BM_PlainRedraw(benchmark::State& state)
{
    Scene scene(state.range(0) == 1);
    Frames(state, Name("plain redraw", state), [&] {
        scene.editor.views->Preview().Redraw();
        scene.Paint();
    });
}

void BM_RubberBandFrame(benchmark::State& state)
{
    Scene scene(state.range(0) == 1);
    // From the empty strip below the texts, up over all of them and back.
    const QPoint from = scene.AtSurface(QPoint(795, 470));
    scene.pointer.Press(from);
    scene.pointer.MoveTo(from - QPoint(20, 20));
    scene.Paint();
    int step = 0;
    Frames(state, Name("rubber band over 2,000", state), [&] {
        const int k = step++ % 40;
        const int t = k < 20 ? k : 40 - k;
        scene.pointer.MoveTo(from - QPoint(20 + t * 38, 20 + t * 22));
        scene.Paint();
    });
    scene.pointer.Release();
}

void BM_DragOf500SelectedFrame(benchmark::State& state)
{
    Scene scene(state.range(0) == 1);
    EditorDocument& document = scene.editor.document;
    const ElementPtr layer = scene.editor.doc.Layers().Item("crowd");
    std::vector<ElementPtr> chosen;
    for (int i = 0; i < 500; ++i)
        chosen.push_back(layer->SubElements().Item(i + 1));
    document.Selected().SelectElements(layer, chosen, Selection::Origin::Preview);
    scene.Paint();
    const QPoint body = scene.pointer.At(scene.editor.widgets->pctTemplate,
        scene.editor.widgets->mshObject->FrameRect().center().toPoint());
    scene.pointer.Press(body);
    scene.pointer.MoveTo(body + QPoint(8, 0));
    scene.Paint();
    int step = 0;
    Frames(state, Name("drag of 500 selected", state), [&] {
        const int k = step++ % 20;
        scene.pointer.MoveTo(body + QPoint(8 + (k < 10 ? k : 20 - k) * 5, k * 2));
        scene.Paint();
    });
    scene.pointer.Release();
}

} // namespace

BENCHMARK(BM_PlainRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragOf500SelectedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-36s %9s %9s %10s\n", "ms per frame", "frame", "ratio", "goal");
    for (const char* kind : kKinds) {
        const double plain = gFrameMs[std::string("plain redraw, ") + kind];
        for (const char* measure :
            { "plain redraw", "rubber band over 2,000", "drag of 500 selected" }) {
            const std::string name = std::string(measure) + ", " + kind;
            const double ms = gFrameMs[name];
            const bool floor = std::string(measure) == "plain redraw";
            std::printf("%-36s %9.2f %9.2f %10s\n", name.c_str(), ms, plain > 0 ? ms / plain : 0.0,
                floor ? "" : (ms < 4 ? "4 met" : "4 NOT met"));
        }
    }
    return 0;
}
