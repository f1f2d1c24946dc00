// Typing into the object tree's search field over the 202,000-node tree of 100 template files
// (10 layers of 20 elements with 9 properties each), as the editor shows it: each key from the
// key press to the laid-out and painted tree, against one walk that reads every node's text.
#include "EditorBenchSupport.h"
#include "editing/ObjectTree.h"
#include "editing/TreeFilter.h"
#include "editing/TreeView.h"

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

struct Editor {
    explicit Editor(bool openElements = true)
    {
        const std::string text = ButtonFileText();
        for (int f = 0; f < 100; ++f)
            ReadTemplateText(document, text, false);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        view = new TreeView;
        layout->addWidget(field);
        layout->addWidget(view);
        tree = std::make_unique<ObjectTree>(*view, document);
        QObject::connect(view, &TreeView::NodeExpanding,
            [this](QTreeWidgetItem* node) { tree->ExpandNode(node); });
        filter = std::make_unique<TreeFilter>(*view, *field);
        tree->FillObjectTree(true);
        if (openElements)
            OpenElements();
        window.resize(400, 900);
        window.show();
        QApplication::processEvents();
    }

    void OpenElements()
    {
        // Where the tree makes an element's property nodes only when it is first opened, each
        // is opened once, so that every run searches all 202,000 nodes.
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem* layer = view->topLevelItem(i);
            layer->setExpanded(true);
            for (int j = 0; j < layer->childCount(); ++j) {
                layer->child(j)->setExpanded(true);
                layer->child(j)->setExpanded(false);
            }
            layer->setExpanded(false);
        }
    }

    clsOvrinInterface document;
    QWidget window;
    QLineEdit* field = nullptr;
    TreeView* view = nullptr;
    std::unique_ptr<ObjectTree> tree;
    std::unique_ptr<TreeFilter> filter;
};

// Made on first use, gone before the application object.
std::unique_ptr<Editor> gEditor;

Editor& TheEditor()
{
    if (!gEditor)
        gEditor = std::make_unique<Editor>();
    return *gEditor;
}

int CountNodes(const TreeView& view)
{
    int count = 0;
    std::vector<const QTreeWidgetItem*> pending;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        pending.push_back(view.topLevelItem(i));
    while (!pending.empty()) {
        const QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        ++count;
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    return count;
}

double MsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// The machine's other work only adds: the fastest of the runs counts.
void KeepFastest(double& fastest, double ms)
{
    fastest = fastest == 0 ? ms : std::min(fastest, ms);
}

double gWalkMs = 0;

// The baseline: every node visited once and its text searched.
void BM_WalkTreeOnce(benchmark::State& state)
{
    Editor& editor = TheEditor();
    const QStringMatcher matcher(QStringLiteral("x=30"), Qt::CaseInsensitive);
    std::vector<QTreeWidgetItem*> pending;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int matches = 0;
        for (int i = 0; i < editor.view->topLevelItemCount(); ++i)
            pending.push_back(editor.view->topLevelItem(i));
        while (!pending.empty()) {
            QTreeWidgetItem* node = pending.back();
            pending.pop_back();
            if (matcher.indexIn(node->text(0)) >= 0)
                ++matches;
            for (int i = 0; i < node->childCount(); ++i)
                pending.push_back(node->child(i));
        }
        benchmark::DoNotOptimize(matches);
        KeepFastest(gWalkMs, MsSince(start));
    }
    state.counters["nodes"] = CountNodes(*editor.view);
}

double gViewHideMs = 0;
double gViewShowMs = 0;

// What the view itself costs for what the broadest keys change: one property of each element
// left, the other 160,000 rows hidden, layers and elements opened, laid out and painted; then
// everything shown and closed again.
void BM_ViewHidesAndShowsRows(benchmark::State& state)
{
    Editor& editor = TheEditor();
    TreeView& view = *editor.view;
    std::vector<QTreeWidgetItem*> parents;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        QTreeWidgetItem* layer = view.topLevelItem(i);
        parents.push_back(layer);
        for (int j = 0; j < layer->childCount(); ++j)
            if (layer->child(j)->childCount() > 0)
                parents.push_back(layer->child(j));
    }
    auto change = [&](bool hide) {
        const auto start = std::chrono::steady_clock::now();
        view.setUpdatesEnabled(false);
        // Hiding first leaves a layout pending, so that opening does not lay out each time.
        for (QTreeWidgetItem* parent : parents)
            for (int j = 1; j < parent->childCount(); ++j)
                parent->child(j)->setHidden(hide);
        for (QTreeWidgetItem* parent : parents)
            parent->setExpanded(hide);
        view.setUpdatesEnabled(true);
        QApplication::processEvents();
        view.viewport()->repaint();
        return MsSince(start);
    };
    for (auto _ : state) {
        KeepFastest(gViewHideMs, change(true));
        KeepFastest(gViewShowMs, change(false));
    }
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
std::vector<int> gHiddenRows(kKeyCount, 0);

int CountHiddenRows(const TreeView& view)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(&view)); *it; ++it)
        count += (*it)->isHidden() ? 1 : 0;
    return count;
}

void BM_TypeKeys(benchmark::State& state)
{
    Editor& editor = TheEditor();
    editor.field->setFocus();
    for (auto _ : state) {
        for (std::size_t k = 0; k < kKeyCount; ++k) {
            const auto start = std::chrono::steady_clock::now();
            QTest::keyClick(editor.field, kKeys[k].key);
            // What the user waits for: the tree laid out and painted anew.
            QApplication::processEvents();
            editor.view->viewport()->repaint();
            KeepFastest(gKeyMs[k], MsSince(start));
            if (state.iterations() == 0)
                gHiddenRows[k] = CountHiddenRows(*editor.view);
        }
        if (!editor.field->text().isEmpty())
            state.SkipWithError("Esc left text in the field");
    }
    state.counters["keys"] = static_cast<double>(kKeyCount);
}

// A tree freshly filled, as after Open: no element opened, so the property nodes are made by the
// search where one matches. "x" makes those of every element; a pasted "x=30" those of 1 in 20.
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

double Painted(Editor& editor, std::chrono::steady_clock::time_point start)
{
    QApplication::processEvents();
    editor.view->viewport()->repaint();
    return MsSince(start);
}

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
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        editor->field->setText(QStringLiteral("x=30"));
        KeepFastest(gFreshPasteMs, Painted(*editor, start));
    }
}

BENCHMARK(BM_WalkTreeOnce)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ViewHidesAndShowsRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypeKeys)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeKeysOnAFreshTree)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

void PrintKeys()
{
    std::printf("\nEach key, from the press to the painted tree (fastest of 5 runs), its ratio to "
                "one walk over the tree (%.1f ms), and the rows hidden after it:\n",
        gWalkMs);
    std::size_t slowest = 0;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        std::printf("  %-8s %7.1f ms  %5.2f walks  %7d hidden\n", kKeys[k].label, gKeyMs[k],
            gKeyMs[k] / gWalkMs, gHiddenRows[k]);
        if (gKeyMs[k] > gKeyMs[slowest])
            slowest = k;
    }
    std::printf("Slowest key: %s in %.1f ms, %.2f walks (goal 100 ms a key).\n",
        kKeys[slowest].label, gKeyMs[slowest], gKeyMs[slowest] / gWalkMs);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gEditor.reset();
    if (gWalkMs > 0 && gKeyMs.front() > 0)
        PrintKeys();
    if (gFreshPasteMs > 0) {
        std::printf("On a tree freshly filled (21,000 nodes; property nodes made where one "
                    "matches), each key:\n");
        for (std::size_t k = 0; k < kFreshKeyCount; ++k)
            std::printf("  %-8s %7.1f ms\n", kFreshKeys[k].label, gFreshKeyMs[k]);
        std::printf("  \"x=30\" pasted at once: %.1f ms\n", gFreshPasteMs);
    }
    if (gViewHideMs > 0)
        std::printf("The view alone, hiding 160,000 rows and opening their 21,000 parents: %.1f ms "
                    "(%.2f walks); showing and closing them again: %.1f ms (%.2f walks).\n",
            gViewHideMs, gViewHideMs / gWalkMs, gViewShowMs, gViewShowMs / gWalkMs);
    return 0;
}
