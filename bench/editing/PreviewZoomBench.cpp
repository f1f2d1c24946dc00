// One paint of the visible part of a zoomed preview (an 800x480 surface in a 1200x800 view),
// against the same paint at 100%, and against scaling the whole picture first, which at 800%
// makes a 6400x3840 picture for every paint. Below 100% a paint copies the reduced visible part
// kept from the paint before; the first paint after the picture changed reduces it (goal: at 25%
// even that paint costs at most what scaling the whole picture once costs). A 3200x1920 surface,
// of which the view shows only a part from 50% on, shows that a reduction costs what the visible
// part holds, not what the whole picture holds.
#include "bench/render/BenchSupport.h"
#include "editing/PreviewWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <memory>

namespace {

struct View {
    explicit View(QSize surfaceSize = QSize(800, 480))
    {
        area = std::make_unique<QScrollArea>();
        area->setFrameShape(QFrame::NoFrame);
        preview = new PreviewWidget;
        area->setWidget(preview);
        DrawingSurface& surface = preview->Surface();
        surface.SetSize(surfaceSize.width(), surfaceSize.height());
        QImage& pixels = surface.PixelsForWriting();
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                pixels.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        preview->ShowSurface();
        area->resize(1200 + area->verticalScrollBar()->sizeHint().width(),
            800 + area->horizontalScrollBar()->sizeHint().height());
        area->show();
        target = QImage(area->viewport()->size(), QImage::Format_RGB32);
    }

    // The part of the preview the view shows, in the middle of the surface.
    QRect Visible(int percent)
    {
        preview->SetZoomPercent(percent);
        const QSize shown = area->viewport()->size().boundedTo(preview->size());
        const QPoint middle = preview->rect().center();
        const QRect visible(middle - QPoint(shown.width() / 2, shown.height() / 2), shown);
        area->ensureVisible(middle.x(), middle.y(), shown.width() / 2, shown.height() / 2);
        return visible;
    }

    void Paint(const QRect& visible) { preview->render(&target, QPoint(), QRegion(visible)); }
    // The first paint after the surface was drawn anew.
    void PaintAfterAChange(const QRect& visible)
    {
        preview->ShowSurface();
        Paint(visible);
    }

    // What painting would cost if each paint scaled the whole picture and copied the part.
    void PaintFromWholeScaled(const QRect& visible, int percent)
    {
        const QImage& image = preview->Surface().Image();
        const QImage whole = image.scaled(image.size() * percent / 100, Qt::IgnoreAspectRatio,
            percent < 100 ? Qt::SmoothTransformation : Qt::FastTransformation);
        QPainter p(&target);
        p.drawImage(QPoint(), whole, visible);
    }

    std::unique_ptr<QScrollArea> area;
    PreviewWidget* preview = nullptr;
    QImage target;
};

// Made after the application object and dropped before it.
std::unique_ptr<View> gView;
std::unique_ptr<View> gLargeView;

View& TheView()
{
    if (!gView)
        gView = std::make_unique<View>();
    return *gView;
}

View& TheLargeView()
{
    if (!gLargeView)
        gLargeView = std::make_unique<View>(QSize(3200, 1920));
    return *gLargeView;
}

// Paints the visible part at the zoom the benchmark is given, one way or another.
template <typename Paint> void PaintAtZoom(benchmark::State& state, Paint paint)
{
    const int percent = static_cast<int>(state.range(0));
    View& view = TheView();
    const QRect visible = view.Visible(percent);
    for (auto _ : state)
        paint(view, visible, percent);
    state.SetLabel(std::to_string(percent) + "%");
}

void BM_PaintVisiblePart(benchmark::State& state)
{
    PaintAtZoom(state, [](View& v, const QRect& visible, int) { v.Paint(visible); });
}

void BM_PaintAfterAChange(benchmark::State& state)
{
    PaintAtZoom(state, [](View& v, const QRect& visible, int) { v.PaintAfterAChange(visible); });
}

void BM_ScaleWholePictureThenPaint(benchmark::State& state)
{
    PaintAtZoom(state, [](View& v, const QRect& visible, int percent) {
        v.PaintFromWholeScaled(visible, percent);
    });
}

BENCHMARK(BM_PaintVisiblePart)
    ->Arg(100)
    ->Arg(25)
    ->Arg(33)
    ->Arg(67)
    ->Arg(300)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAfterAChange)->Arg(25)->Arg(33)->Arg(67)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleWholePictureThenPaint)
    ->Arg(25)
    ->Arg(300)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    View& view = TheView();
    const QRect actual = view.Visible(100);
    const double baseline = bench::MillisecondsPer([&] { view.Paint(actual); });
    const double pixels100 = double(actual.width()) * actual.height();
    std::printf("\nOne paint of the visible part; at 100%% %dx%d pixels in %.3f ms\n",
        actual.width(), actual.height(), baseline);
    std::printf("surface    zoom  visible    ms     per shown pixel vs 100%%  after a change: ms, "
                "per shown pixel   whole picture scaled first: ms, vs after a change\n");
    bool met = true;
    for (View* v : { &view, &TheLargeView() }) {
        const QSize size(v->preview->Surface().Width(), v->preview->Surface().Height());
        for (int percent : { 25, 33, 50, 67, 200, 300, 800 }) {
            const QRect visible = v->Visible(percent);
            const double part = bench::MillisecondsPer([&] { v->Paint(visible); });
            const double changed = percent < 100
                ? bench::MillisecondsPer([&] { v->PaintAfterAChange(visible); })
                : part;
            const double whole
                = bench::MillisecondsPer([&] { v->PaintFromWholeScaled(visible, percent); });
            const double shown = double(visible.width()) * visible.height();
            const double perPixel = (part / shown) / (baseline / pixels100);
            const double changedPerPixel = (changed / shown) / (baseline / pixels100);
            std::printf("%4dx%-4d  %3d%%  %4dx%-4d %7.3f  x%-22.2f %7.3f  x%-14.2f %8.3f  x%.2f\n",
                size.width(), size.height(), percent, visible.width(), visible.height(), part,
                perPixel, changed, changedPerPixel, whole, whole / changed);
            if (v == &view && percent == 25)
                met = changed <= whole;
        }
    }
    std::printf("Goal: every paint far under the 16.7 ms of a frame, its cost following the "
                "visible part, not the zoom;\nat 25%% a paint, also the first after a change, at "
                "most what scaling the whole picture once costs: %s\n",
        met ? "met" : "MISSED");
    gView.reset();
    gLargeView.reset();
    return 0;
}
