// Repaint speed of the grid with 10,000 rows of 5 columns, against plain text drawing of the
// same visible texts as the floor. Prints milliseconds and the ratios.
#include "grid/PowGrid.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 5;

// The rows go in with auto refresh off, and one RedrawGrid follows the whole fill. Auto refresh is
// not switched back on here, so the benchmarks ask for their repaints themselves.
struct Fixture {
    Fixture()
    {
        grid.resize(640, 480);
        const char* captions[kColumns] = { "Property", "Value", "IDKey", "NodeKey", "Note" };
        // BM_AutoSizeHeadersFull sets the columns back to this same 1800, so the two numbers must
        // change together.
        for (const char* c : captions)
            grid.Headers()->Add(QString::fromLatin1(c), 1800, true, pgText)->ColumnEditable = true;
        grid.SetAutoRefresh(false);
        for (int i = 1; i <= kRows; ++i) {
            auto row = grid.Items()->Add();
            // Row 25, for example, gets "property 25", "value of row 25", "ID175", "P25|E2|L1" and
            // "a note".
            row->SetItemColumns(QStringLiteral("property %1").arg(i),
                QStringLiteral("value of row %1").arg(i), QStringLiteral("ID%1").arg(i * 7),
                QStringLiteral("P%1|E%2|L1").arg(i).arg(i / 10), QStringLiteral("a note"));
        }
        grid.RedrawGrid();
    }
    PowGrid grid;
};

// Built on the first call, which comes from a running benchmark and so after main has made the
// QApplication. All benchmarks share this one grid, so each must put back the scroll position and
// widths the next ones count on.
Fixture& Grid()
{
    static Fixture f;
    return f;
}

void BM_RefreshCells(benchmark::State& state)
{
    PowGrid& g = Grid().grid;
    for (auto _ : state)
        g.RefreshCells();
}
BENCHMARK(BM_RefreshCells)->Unit(benchmark::kMillisecond);

// Every shown text is new to the grid: the repaint after the rows were refilled.
void BM_RefreshCellsFreshTexts(benchmark::State& state)
{
    PowGrid& g = Grid().grid;
    g.SetAutoRefresh(false);
    int round = 0;
    for (auto _ : state) {
        // The refill is kept out of the measured time. The round number changes the texts from one
        // iteration to the next: round 3 writes "text 3 of 7.2" into row 7, column 2.
        state.PauseTiming();
        ++round;
        for (int r = 1; r <= 40; ++r) {
            PowGridItem& row = *g.Items()->Item(r);
            for (int c = 0; c < kColumns; ++c)
                row.SetCellText(c, QStringLiteral("text %1 of %2.%3").arg(round).arg(r).arg(c));
        }
        g.SetAutoRefresh(false);
        state.ResumeTiming();
        g.RefreshCells();
    }
}
BENCHMARK(BM_RefreshCellsFreshTexts)->Unit(benchmark::kMillisecond);

// Scrolling on through the rows: each step brings one new row into view.
void BM_ScrollOneRow(benchmark::State& state)
{
    PowGrid& g = Grid().grid;
    g.VScroll()->setValue(1000);
    for (auto _ : state) {
        // At the end of the range a further step down would have no new row to show, so the bar
        // jumps back to 1000, untimed.
        if (g.VScroll()->value() >= g.VScroll()->maximum()) {
            state.PauseTiming();
            g.VScroll()->setValue(1000);
            state.ResumeTiming();
        }
        g.MouseWheel(-120);
    }
    // BM_RefreshCellsFreshTexts refills rows 1 to 40 only, which are in view only near the top.
    g.VScroll()->setValue(0);
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);

void BM_AutoSizeHeadersFull(benchmark::State& state)
{
    PowGrid& g = Grid().grid;
    for (auto _ : state)
        g.AutoSizeHeadersFull();
    // Back to the widths the other runs used.
    for (const auto& h : *g.Headers())
        h->ColumnWidth = 1800;
}
BENCHMARK(BM_AutoSizeHeadersFull)->Unit(benchmark::kMillisecond);

// The floor: every visible cell text drawn once with QPainter::drawText at its cell, on a surface
// of the grid's size.
void BM_DrawTextFloor(benchmark::State& state)
{
    PowGrid& g = Grid().grid;
    g.RefreshCells();
    struct Text {
        QPoint at;
        QString text;
    };
    std::vector<Text> texts;
    for (int r = 1; r <= g.Items()->Count(); ++r) {
        // An empty rectangle in column 0 marks a row that is not shown. The search covers all rows
        // but runs before the timed loop.
        if (g.CellRect(r, 0).isEmpty())
            continue;
        for (int c = 0; c < kColumns; ++c)
            texts.push_back(
                { g.CellRect(r, c).topLeft() + QPoint(4, 4), g.Items()->Item(r)->CellText(c) });
    }
    QImage surface(g.Surface().size(), QImage::Format_RGB32);
    // A font sized in points scales with the resolution of its device, so the image takes over the
    // grid's; otherwise the floor would draw texts of another size.
    surface.setDotsPerMeterX(g.Surface().dotsPerMeterX());
    surface.setDotsPerMeterY(g.Surface().dotsPerMeterY());
    // drawText at a point takes the baseline, while the stored points are measured from the cell's
    // top.
    const int ascent = QFontMetrics(g.Font(), &surface).ascent();
    for (auto _ : state) {
        QPainter p(&surface);
        p.setFont(g.Font());
        p.setPen(Qt::black);
        for (const Text& t : texts)
            p.drawText(t.at + QPoint(0, ascent), t.text);
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_DrawTextFloor)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each run for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Aggregates such as means are skipped. Times are kept in milliseconds: the benchmarks here
    // all register that unit, so their factor is 1. The key is the full benchmark name, to which
    // the library adds any arguments or fixed iteration count; main looks up the bare names.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                msPerIteration[r.benchmark_name()]
                    = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1 : 1e-3);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> msPerIteration;
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.msPerIteration;
    const auto floor = ms.find("BM_DrawTextFloor");
    // A filter on the command line can leave the floor out; then none of the lines below are
    // printed, the AutoSizeHeadersFull one included.
    if (floor != ms.end() && floor->second > 0) {
        std::printf("\nfloor (plain drawText of the visible texts): %.3f ms\n", floor->second);
        for (const char* name :
            { "BM_RefreshCells", "BM_RefreshCellsFreshTexts", "BM_ScrollOneRow" }) {
            const auto it = ms.find(name);
            // name + 3 skips "BM_". With a floor of 2 ms, a run of 4.5 ms prints as 2.25 x; the
            // goal is only printed, not checked.
            if (it != ms.end())
                std::printf("%-22s %.3f ms = %.2f x floor (goal: under 3 x and under 4 ms)\n",
                    name + 3, it->second, it->second / floor->second);
        }
        const auto a = ms.find("BM_AutoSizeHeadersFull");
        if (a != ms.end())
            std::printf("AutoSizeHeadersFull %.3f ms for %d rows\n", a->second, kRows);
    }
    benchmark::Shutdown();
    return 0;
}
