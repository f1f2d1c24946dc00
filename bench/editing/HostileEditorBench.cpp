// What hostile or huge skins cost the editor: a press on an empty spot of a layer of 40,000
// elements, and opening a file whose templates form a 20,000-link chain (the tree, then opening
// one level of it), each beside a harmless baseline measured in the same run.
#include "EditorBenchSupport.h"
#include "HostileFiles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

namespace {

struct Editor : BenchEditor {
    Editor()
        : BenchEditor(QSize(1400, 700))
    {
    }
};

// A layer of n small texts in a grid, without pictures.
std::string LayerOf(int n)
{
    std::string text = "<layer big>\r\n";
    for (int i = 0; i < n; ++i)
        text += "\t<text t" + std::to_string(i) + " x=" + std::to_string((i % 200) * 4)
            + " y=" + std::to_string((i / 200) % 120 * 4) + " w=3 h=3 text=.>\r\n";
    text += "</layer>\r\n";
    return text;
}

// The press on an empty spot: every element is tried and missed.
void PressOnEmptySpot(benchmark::State& state, int elements)
{
    Editor editor;
    editor.Open(LayerOf(elements));
    editor.Select("Lbig");
    for (auto _ : state)
        QTest::mousePress(editor.widgets->pctTemplate, Qt::LeftButton, {}, QPoint(799, 479));
    state.counters["elements"] = elements;
}

void BM_PressOnAnEmptySpotOf40000Elements(benchmark::State& state)
{
    PressOnEmptySpot(state, 40000);
}
void BM_PressOnAnEmptySpotOf400Elements(benchmark::State& state)
{
    PressOnEmptySpot(state, 400);
}

double gChainOpenMs = 0;
double gChainMegabytes = 0;
double gPlainOpenMs = 0;

// Opening a file: reading it and showing its tree.
double OpenMs(Editor& editor, const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    editor.Open(text);
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_OpenA20000LinkChain(benchmark::State& state)
{
    const std::string text = TemplateChainText(20000, 300);
    for (auto _ : state) {
        Editor editor;
        const double before = ResidentMegabytes();
        gChainOpenMs = OpenMs(editor, text);
        gChainMegabytes = ResidentMegabytes() - before;
    }
}

// The same number of templates, none naming another.
void BM_OpenAsManyUnchainedTemplates(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "<template t" + std::to_string(i) + " color=#FF0000>\r\n";
    text += "<layer main>\r\n";
    for (int i = 0; i < 300; ++i)
        text += "\t<text e" + std::to_string(i) + " text=e template=t0>\r\n";
    for (auto _ : state) {
        Editor editor;
        gPlainOpenMs = OpenMs(editor, text);
    }
}

void BM_ExpandOneLevelOfTheChain(benchmark::State& state)
{
    Editor editor;
    editor.Open(TemplateChainText(20000, 1));
    ObjectTreeView* tree = editor.widgets->tvwObjects;
    QAbstractItemModel* model = tree->model();
    // The tree's own lookup, with its element never opened.
    QModelIndex node = tree->IndexOf("Ptemplate|Ee0|Lmain");
    for (auto _ : state) {
        if (!node.isValid() || !model->hasChildren(node)) {
            state.SkipWithError("the chain ended");
            break;
        }
        tree->expand(node);
        const QModelIndex definition = model->index(0, 0, node);
        tree->expand(definition);
        node = model->rowCount(definition) > 0 ? model->index(0, 0, definition) : QModelIndex();
    }
}

BENCHMARK(BM_PressOnAnEmptySpotOf40000Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressOnAnEmptySpotOf400Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenA20000LinkChain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAsManyUnchainedTemplates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpandOneLevelOfTheChain)->Unit(benchmark::kMillisecond)->Iterations(900);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nOpen of the 20,000-link chain: %.0f ms and %.0f MB more (goals 1000 ms, 100 MB); "
        "the same templates unchained: %.0f ms (ratio %.2f).\n",
        gChainOpenMs, gChainMegabytes, gPlainOpenMs,
        gPlainOpenMs > 0 ? gChainOpenMs / gPlainOpenMs : 0.0);
    std::printf("Goals: a press on 40,000 elements within 5 ms; opening one level of the chain "
                "within 50 ms.\n");
    return 0;
}
