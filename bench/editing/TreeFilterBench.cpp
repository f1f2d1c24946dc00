// Typing into the object tree's search field over the 202,000-node tree of 100 template files
// (10 layers of 20 elements with 9 properties each), as the editor shows it: each key from the
// key press to the laid-out and painted tree, against one walk that reads every node's text.
// Also the tree's fill and the memory it takes.
#include "EditorBenchSupport.h"
#include "editing/EditorDocument.h"
#include "editing/tree/ObjectTreeView.h"
#include "editing/tree/TreeSearch.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringMatcher>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the tree of the QTreeWidget that this one replaced took, measured on this benchmark's
// tree on the machine of that change: filled, and with every element opened once.
constexpr double kFormerFillMs = 55.0;
constexpr double kFormerFilledMegabytes = 10.5;
constexpr double kFormerOpenedMegabytes = 105.1;

double MsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

struct Editor {
    explicit Editor(bool openElements = true)
    {
        const std::string text = ButtonFileText();
        document.Reset(
            [&](clsOvrinInterface& d) {
                for (int f = 0; f < 100; ++f)
                    ReadTemplateText(d, text, false);
            },
            true);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        layout->addWidget(field);
        window.resize(400, 900);
        window.show();
        QApplication::processEvents();
        {
            // What a first tree view costs once (its style, fonts, pictures) is not the tree's.
            EditorDocument small;
            ObjectTreeView first(small);
            layout->addWidget(&first);
            QApplication::processEvents();
            first.viewport()->repaint();
        }
        // The tree is made and shown over a document already read.
        residentBefore = ResidentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        view = new ObjectTreeView(document);
        layout->addWidget(view);
        QApplication::processEvents();
        view->viewport()->repaint();
        fillMs = MsSince(start);
        residentFilled = ResidentMegabytes();
        search = std::make_unique<TreeSearch>(*view, *field);
        if (openElements)
            OpenElements();
        residentOpened = ResidentMegabytes();
    }

    void OpenElements()
    {
        // Each element opened once, as the editor's user may have done: its property rows are
        // shown and their keys set.
        const QAbstractItemModel* model = view->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex layer = model->index(i, 0);
            view->expand(layer);
            for (int j = 0; j < model->rowCount(layer); ++j) {
                view->expand(model->index(j, 0, layer));
                QApplication::processEvents();
                view->collapse(model->index(j, 0, layer));
            }
            view->collapse(layer);
        }
        QApplication::processEvents();
    }

    EditorDocument document;
    QWidget window;
    QLineEdit* field = nullptr;
    ObjectTreeView* view = nullptr;
    std::unique_ptr<TreeSearch> search;
    double residentBefore = 0;
    double residentFilled = 0;
    double residentOpened = 0;
    double fillMs = 0;
};

// Made on first use, gone before the application object.
std::unique_ptr<Editor> gEditor;

Editor& TheEditor()
{
    if (!gEditor)
        gEditor = std::make_unique<Editor>();
    return *gEditor;
}

// Rows of the model below parent, all of them, or only those the view lays out.
int CountRows(const QAbstractItemModel& model, const QTreeView* openOnly = nullptr)
{
    int count = 0;
    std::vector<QModelIndex> pending { QModelIndex() };
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (parent.isValid() && openOnly && !openOnly->isExpanded(parent))
            continue;
        const int rows = model.rowCount(parent);
        count += rows;
        for (int i = 0; i < rows; ++i)
            if (model.hasChildren(model.index(i, 0, parent)))
                pending.push_back(model.index(i, 0, parent));
    }
    return count;
}

// The machine's other work only adds: the fastest of the runs counts.
void KeepFastest(double& fastest, double ms)
{
    fastest = fastest == 0 ? ms : std::min(fastest, ms);
}

double gWalkMs = 0;

// The baseline: every node of the tree visited once through the model and its text searched.
void BM_WalkTreeOnce(benchmark::State& state)
{
    Editor& editor = TheEditor();
    const QAbstractItemModel& model = editor.view->Model();
    const QStringMatcher matcher(QStringLiteral("x=30"), Qt::CaseInsensitive);
    std::vector<QModelIndex> pending;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int matches = 0;
        pending.push_back(QModelIndex());
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int i = 0, rows = model.rowCount(parent); i < rows; ++i) {
                const QModelIndex index = model.index(i, 0, parent);
                if (matcher.indexIn(model.data(index).toString()) >= 0)
                    ++matches;
                if (model.hasChildren(index))
                    pending.push_back(index);
            }
        }
        benchmark::DoNotOptimize(matches);
        KeepFastest(gWalkMs, MsSince(start));
    }
    state.counters["nodes"] = CountRows(model);
}

struct Key {
    Qt::Key key;
    const char* label;
};

// Keys that match much ("i", "l": most nodes; "x": one property of every element), narrow,
// widen, empty the field and press Esc.
const Key kKeys[] = {
    { Qt::Key_I, "i" },
    { Qt::Key_T, "it" },
    { Qt::Key_E, "ite" },
    { Qt::Key_M, "item" },
    { Qt::Key_1, "item1" },
    { Qt::Key_9, "item19" },
    { Qt::Key_Backspace, "item1" },
    { Qt::Key_Backspace, "item" },
    { Qt::Key_Backspace, "ite" },
    { Qt::Key_Backspace, "it" },
    { Qt::Key_Backspace, "i" },
    { Qt::Key_Backspace, "(empty)" },
    { Qt::Key_X, "x" },
    { Qt::Key_Equal, "x=" },
    { Qt::Key_3, "x=3" },
    { Qt::Key_0, "x=30" },
    { Qt::Key_0, "x=300" },
    { Qt::Key_Backspace, "x=30" },
    { Qt::Key_Backspace, "x=3" },
    { Qt::Key_Backspace, "x=" },
    { Qt::Key_Backspace, "x" },
    { Qt::Key_L, "xl" },
    { Qt::Key_Backspace, "x" },
    { Qt::Key_Backspace, "(empty)" },
    { Qt::Key_L, "l" },
    { Qt::Key_A, "la" },
    { Qt::Key_Y, "lay" },
    { Qt::Key_E, "laye" },
    { Qt::Key_R, "layer" },
    { Qt::Key_7, "layer7" },
    { Qt::Key_Escape, "Esc" },
};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
std::vector<double> gKeyMs(kKeyCount, 0);
std::vector<int> gShownRows(kKeyCount, 0);

double Painted(Editor& editor, std::chrono::steady_clock::time_point start)
{
    // What the user waits for: the tree laid out and painted anew.
    QApplication::processEvents();
    editor.view->viewport()->repaint();
    return MsSince(start);
}

void BM_TypeKeys(benchmark::State& state)
{
    Editor& editor = TheEditor();
    editor.field->setFocus();
    bool first = true;
    for (auto _ : state) {
        for (std::size_t k = 0; k < kKeyCount; ++k) {
            const auto start = std::chrono::steady_clock::now();
            QTest::keyClick(editor.field, kKeys[k].key);
            KeepFastest(gKeyMs[k], Painted(editor, start));
            if (first)
                gShownRows[k] = CountRows(*editor.view->model(), editor.view);
        }
        first = false;
        if (!editor.field->text().isEmpty())
            state.SkipWithError("Esc left text in the field");
    }
    state.counters["keys"] = static_cast<double>(kKeyCount);
}

// A tree freshly filled, as after Open: no element opened. "x" shows one property of every
// element; a pasted "x=30" one of 1 in 20.
const Key kFreshKeys[] = {
    { Qt::Key_X, "x" },
    { Qt::Key_Equal, "x=" },
    { Qt::Key_3, "x=3" },
    { Qt::Key_0, "x=30" },
    { Qt::Key_Escape, "Esc" },
};
constexpr std::size_t kFreshKeyCount = sizeof(kFreshKeys) / sizeof(kFreshKeys[0]);
std::vector<double> gFreshKeyMs(kFreshKeyCount, 0);
double gFreshPasteMs = 0;
double gFreshIMs = 0;

void BM_TypeKeysOnAFreshTree(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(false);
        editor->field->setFocus();
        state.ResumeTiming();
        for (std::size_t k = 0; k < kFreshKeyCount; ++k) {
            const auto start = std::chrono::steady_clock::now();
            QTest::keyClick(editor->field, kFreshKeys[k].key);
            KeepFastest(gFreshKeyMs[k], Painted(*editor, start));
        }
        state.PauseTiming();
        editor = std::make_unique<Editor>(false);
        editor->field->setFocus();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        QTest::keyClick(editor->field, Qt::Key_I);
        KeepFastest(gFreshIMs, Painted(*editor, start));
        state.PauseTiming();
        editor = std::make_unique<Editor>(false);
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        editor->field->setText(QStringLiteral("x=30"));
        KeepFastest(gFreshPasteMs, Painted(*editor, start));
    }
}

BENCHMARK(BM_WalkTreeOnce)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TypeKeys)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeKeysOnAFreshTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintKeys()
{
    std::printf("\nEach key, from the press to the painted tree (fastest of 5 runs), its ratio to "
                "one walk over the tree (%.1f ms), and the rows the view then lays out:\n",
        gWalkMs);
    std::size_t slowest = 0;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        std::printf("  %-8s %7.1f ms  %5.2f walks  %7d shown\n", kKeys[k].label, gKeyMs[k],
            gKeyMs[k] / gWalkMs, gShownRows[k]);
        if (gKeyMs[k] > gKeyMs[slowest])
            slowest = k;
    }
    std::printf("Slowest key: %s in %.1f ms, %.2f walks (goals 100 ms a key, 6 walks).\n",
        kKeys[slowest].label, gKeyMs[slowest], gKeyMs[slowest] / gWalkMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gEditor) {
        const Editor& e = *gEditor;
        const double filled = e.residentFilled - e.residentBefore;
        const double opened = e.residentOpened - e.residentBefore;
        std::printf("\nThe tree of 100 files: filled and painted in %.1f ms (goal 150 ms; the "
                    "former tree %.0f ms), %d nodes.\n",
            e.fillMs, kFormerFillMs, CountRows(e.view->Model()));
        std::printf("Its memory: %.1f MB filled, %.1f MB with every element opened once (goal "
                    "under half of the former tree's %.1f MB and %.1f MB).\n",
            filled, opened, kFormerFilledMegabytes, kFormerOpenedMegabytes);
    }
    gEditor.reset();
    if (gWalkMs > 0 && gKeyMs.front() > 0)
        PrintKeys();
    if (gFreshPasteMs > 0) {
        std::printf("On a tree freshly filled (no element opened), each key:\n");
        for (std::size_t k = 0; k < kFreshKeyCount; ++k)
            std::printf("  %-8s %7.1f ms\n", kFreshKeys[k].label, gFreshKeyMs[k]);
        std::printf("  \"i\" as the first key: %.1f ms\n", gFreshIMs);
        std::printf("  \"x=30\" pasted at once: %.1f ms\n", gFreshPasteMs);
        std::printf("First broad key on a fresh tree: %.1f ms (goal 150 ms).\n",
            std::max(gFreshKeyMs.front(), gFreshIMs));
    }
    return 0;
}
