// The editor's work a user waits for: filling the tree after opening a large folder, a node click
// on a layer of 200 elements (drawing and grid fill), and one frame of a live drag over it.
#include "EditorBenchSupport.h"
#include "editing/commands/MoveElementCommand.h"
#include "editing/commands/SetPropertyValueCommand.h"
#include "paths/OpenPlan.h"
#include "render/Problems.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {

// The output stream creates no folders, so the parent path is made first. Binary mode keeps the
// \r\n line ends as given.
void WriteFile(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes the program holds on the heap, in MB.
double HeapMegabytes()
{
    // uordblks covers what malloc hands out of its own arenas. Large blocks that it maps one by
    // one are counted in another field, hblkhd, and are not part of this figure.
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

using Editor = BenchEditor;

// Made on the first call and kept until the program ends, when its destructor removes the folder.
// All benchmarks share it, so each generated skin is written once per process.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// 100 template files of 10 layers, 20 elements each with 9 properties: about 200,000 nodes.
QString LargeFolder()
{
    const QString ui = Folder().path() + QStringLiteral("/big/800_480/ui");
    // The folder's existence stands for the whole set of files: the first WriteFile below creates
    // it, and later calls return here without writing again.
    if (QDir(ui).exists())
        return ui;
    const std::string text = ButtonFileText();
    // Each file gets the same text, so the layer names repeat from file to file. 100 files x 10
    // layers x 20 buttons give 20,000 elements, and their nine properties each add 180,000 more.
    for (int f = 0; f < 100; ++f)
        WriteFile(ui + QStringLiteral("/file%1.ui").arg(f), text);
    return ui;
}

// A layer of 200 elements with pictures and texts on an 800x480 background.
QString BusyLayerFile()
{
    const QString root = Folder().path() + QStringLiteral("/busy/800_480");
    const QString file = root + QStringLiteral("/ui/busy_800_480.ui");
    // The template file is written last, after both pictures, so finding it means that the
    // pictures were dealt with too.
    if (QFile::exists(file))
        return file;
    QImage background(800, 480, QImage::Format_RGB32);
    background.fill(QColor(20, 40, 80));
    // This also creates the root folder, which saving btn.bmp needs below.
    QDir().mkpath(root + QStringLiteral("/background"));
    background.save(root + QStringLiteral("/background/default.bmp"), "BMP");
    QImage button(36, 24, QImage::Format_RGB32);
    button.fill(QColor(200, 120, 40));
    button.save(root + QStringLiteral("/btn.bmp"), "BMP");
    std::string text = "<layer busy>\r\n";
    // Twenty columns of 40 pixels and ten rows of 48 fill the 800x480 screen exactly. Button 105,
    // which the benchmarks select, falls in column 5 of row 5, at x=200 and y=240.
    for (int i = 0; i < 200; ++i)
        text += "\t<button b" + std::to_string(i) + " x=" + std::to_string((i % 20) * 40)
            + " y=" + std::to_string((i / 20) * 48) + " bmp=btn.bmp text='B" + std::to_string(i)
            + "' color=#FFFFFF align=center valign=center>\r\n";
    text += "</layer>\r\n";
    WriteFile(file, text);
    return file;
}

// Benchmarks leave their results in these variables for main to print after the run. A value stays
// 0 when its benchmark was filtered out.
double gFillMs = 0;
double gFillNodes = 0;
double gMemoryMb = 0;

void BM_FillObjectTreeOfALargeFolder(benchmark::State& state)
{
    Editor editor;
    const std::string folder = LargeFolder().toStdString();
    const std::vector<PlannedFile> plan = PlanOpenFolder(folder);
    for (auto _ : state) {
        // From the end of reading to the tree, the grid and the problems list shown.
        std::chrono::steady_clock::time_point read;
        // The time point is taken inside the loading callback, after the last file, so gFillMs
        // leaves out the reading. The time that the benchmark library reports for an iteration
        // includes it.
        editor.document.Reset(
            [&](clsOvrinInterface& doc) {
                for (const PlannedFile& f : plan)
                    ReadTemplateFile(doc, f.path, false);
                read = std::chrono::steady_clock::now();
            },
            true);
        // Work that the views have queued on the event loop runs here, and so falls within the
        // measured time.
        QApplication::processEvents();
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - read)
                  .count();
        gFillMs = gFillMs == 0 ? ms : std::min(gFillMs, ms); // the machine's other work only adds
    }
    gFillNodes = static_cast<double>(editor.widgets->tvwObjects->Model().NodeCount());
    // Taken while the editor is still alive, so the figure includes the loaded document and its
    // views.
    gMemoryMb = ResidentMegabytes();
    state.counters["nodes"] = gFillNodes;
}

// Opens the busy layer's file in the editor.
void OpenBusyLayer(Editor& editor)
{
    const std::string file = BusyLayerFile().toStdString();
    // The values are set before Reset, so whatever reads them during loading already finds this
    // file and format.
    editor.values.CurrentTemplateFile = file;
    editor.values.CurrentSkinFormat = "800_480";
    editor.document.Reset([&](clsOvrinInterface& doc) { ReadTemplateFile(doc, file, false); });
}

void BM_NodeClickOnALayerOf200Elements(benchmark::State& state)
{
    Editor editor;
    OpenBusyLayer(editor);
    for (auto _ : state)
        editor.Select("Eb105|Lbusy");
}

void BM_LiveDragFrame(benchmark::State& state)
{
    Editor editor;
    OpenBusyLayer(editor);
    editor.Select("Eb105|Lbusy");
    SkinRenderer& renderer = editor.views->Preview().Renderer();
    const Selection& selection = editor.document.Selected();
    DrawingSurface& preview = editor.widgets->pctTemplate->Surface();
    // The offset steps by 3 and wraps at 60, giving 20 positions, so each frame draws the element
    // somewhere other than the frame before. The vertical offset is half of it in whole pixels: 57
    // gives 28.
    int dx = 0;
    for (auto _ : state) {
        // What one pointer move during a drag redraws.
        dx = (dx + 3) % 60;
        renderer.SetDisplacement(selection.Element().get(), dx, dx / 2);
        renderer.RefreshPreview(selection.Layer(), selection.Element(), preview);
        // The surface is already drawn at this point. Clearing the displacement keeps the offset
        // from lasting beyond this frame.
        renderer.SetDisplacement(nullptr, 0, 0);
        editor.widgets->pctTemplate->ShowSurface();
    }
}

// Undo and redo of one drag, with everything the views then show anew (the tree's node, the
// redraw of the layer, the frame, the grid), which a user waits for after Ctrl+Z.
void BM_UndoAndRedoOfADragWithTheViews(benchmark::State& state)
{
    Editor editor;
    OpenBusyLayer(editor);
    editor.Select("Eb105|Lbusy");
    editor.document.Submit(
        new MoveElementCommand(editor.document, editor.document.Selected().Element(), 123, 77));
    // Handles the events left by the first move before timing starts, so they are not charged to
    // the first undo.
    QApplication::processEvents();
    QUndoStack& stack = editor.document.UndoStack();
    // Each pass starts and ends with the move applied, so there is always one step to undo and
    // then one to redo.
    for (auto _ : state) {
        stack.undo();
        QApplication::processEvents();
        stack.redo();
        QApplication::processEvents();
    }
    // Each pass counts as two steps, shown per second: a pair taking 4 ms would show as 500.
    state.counters["steps"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate);
}

double gEditsMs = 0;
double gStackMb = 0;

// 10,000 property edits, then 10,000 undos, on the document of 100 files (no views): the stack
// must cost time and memory in proportion.
void EditAndUndo(benchmark::State& state, int edits)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new document for each iteration starts with an empty undo stack and unedited
        // properties. Building it is kept out of the library's timing.
        EditorDocument document;
        for (const PlannedFile& f : PlanOpenFolder(LargeFolder().toStdString()))
            ReadTemplateFile(document.Document(), f.path, false);
        std::vector<std::pair<ElementPtr, PropertyPtr>> targets;
        for (const ElementPtr& layer : document.Document().Layers())
            for (const ElementPtr& e : layer->SubElements())
                targets.emplace_back(e, e->Properties.Item(1));
        // Measured after the document and the target list are built, so the growth reported later
        // comes from the edits.
        const double before = HeapMegabytes();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < edits; ++i) {
            // The large folder gives 20,000 targets, so 10,000 edits each hit a different element.
            // The remainder only wraps round for longer runs.
            const auto& [element, property] = targets[static_cast<std::size_t>(i) % targets.size()];
            document.Submit(
                new SetPropertyValueCommand(document, element, property, std::to_string(i)));
        }
        // Read between the edits and the undos, when every edit is still applied and the stack
        // holds its full history.
        const double grown = HeapMegabytes() - before;
        while (document.UndoStack().canUndo())
            document.UndoStack().undo();
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
        // Only the long run feeds the summary in main. Each iteration overwrites the figures, so
        // the last one is printed, not the fastest.
        if (edits == 10000) {
            gEditsMs = ms;
            gStackMb = grown;
        }
    }
    state.counters["edits"] = edits;
}

void BM_1000EditsThenUndos(benchmark::State& state)
{
    EditAndUndo(state, 1000);
}
void BM_10000EditsThenUndos(benchmark::State& state)
{
    EditAndUndo(state, 10000);
}

// The problems list as the editor builds it after Open and after each change: the example skin
// (goal 50 ms) and the document of 100 files (goal 1 s), beside reading that document.
void ProblemsOf(benchmark::State& state, const std::vector<PlannedFile>& plan)
{
    EditorDocument document;
    ApplicationValues values;
    // The last planned file serves as the current one, so the plan must not be empty.
    values.CurrentTemplateFile = plan.back().path;
    values.CurrentSkinFormat = "800_480";
    values.DefaultSkinDirectory = std::string(OVRIN8_EXAMPLES) + "/skin";
    for (const PlannedFile& f : plan)
        ReadTemplateFile(document.Document(), f.path, f.bExternal);
    ProblemProbes probes;
    std::size_t problems = 0;
    for (auto _ : state) {
        probes.memo.Clear(); // as each rebuild does
        // Starts from 0 on each pass, so the counter shows the problems of one search and not a
        // sum over the iterations.
        std::size_t total = 0;
        benchmark::DoNotOptimize(
            FindProblems(document.Document(), values, nullptr, {}, probes, 10000, &total));
        problems = total;
    }
    state.counters["problems"] = static_cast<double>(problems);
}

void BM_ProblemsOfTheExampleSkin(benchmark::State& state)
{
    ProblemsOf(
        state, PlanOpenFile(std::string(OVRIN8_EXAMPLES) + "/skin/800_480/ui/main_800_480.ui"));
}

void BM_ProblemsOfTheDocumentOf100Files(benchmark::State& state)
{
    ProblemsOf(state, PlanOpenFolder(LargeFolder().toStdString()));
}

void BM_ReadingTheDocumentOf100Files(benchmark::State& state)
{
    const std::vector<PlannedFile> plan = PlanOpenFolder(LargeFolder().toStdString());
    for (auto _ : state) {
        // The document lives inside the loop, so the time includes freeing it as well as reading
        // it. The plan is made once, outside the timing.
        clsOvrinInterface doc;
        for (const PlannedFile& f : plan)
            ReadTemplateFile(doc, f.path, false);
    }
}

BENCHMARK(BM_ProblemsOfTheExampleSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProblemsOfTheDocumentOf100Files)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadingTheDocumentOf100Files)->Unit(benchmark::kMillisecond)->Iterations(3);
// The count of 5 is repeated in the text that main prints ("fastest of 5"), so change both
// together.
BENCHMARK(BM_FillObjectTreeOfALargeFolder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NodeClickOnALayerOf200Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAndRedoOfADragWithTheViews)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered. The summary's comparison with the 1,000 edits
// "of the line above it" relies on this one coming before the 10,000.
BENCHMARK(BM_1000EditsThenUndos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_10000EditsThenUndos)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when the application object is constructed, so the default must
    // be set before that. A value already in the environment is kept, which allows a run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a living QApplication, so it is created before any benchmark runs and outlasts
    // them all.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nThe tree of 100 files opened: %.0f node objects, shown in %.1f ms, fastest of 5 "
                "(goal 150 ms); "
                "process memory "
                "%.0f MB (goal 300 MB)\n",
        gFillNodes, gFillMs, gMemoryMb);
    std::printf("A live drag frame must stay under 16.7 ms for 60 frames a second.\n");
    std::printf("10,000 property edits and their undos: %.0f ms (goal 1000 ms, and ten times "
                "the 1,000 of the line above it); the stack grew the process by %.1f MB "
                "(goal 10 MB). An undo and a redo of a drag: see the line above (goal 2 ms "
                "each, 4 ms a pair).\n",
        gEditsMs, gStackMb);
    return 0;
}
