// One paint of the visible part of a zoomed preview (an 800x480 surface in a 1200x800 view),
// against the same paint at 100%, and against scaling the whole picture first, which at 800%
// makes a 6400x3840 picture for every paint.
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
    View()
    {
        area = std::make_unique<QScrollArea>();
        area->setFrameShape(QFrame::NoFrame);
        preview = new PreviewWidget;
        area->setWidget(preview);
        DrawingSurface& surface = preview->Surface();
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.SetPixel(x, y, ColorFromRgb(x, y, (x ^ y) & 0xFF));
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
        return QRect(middle - QPoint(shown.width() / 2, shown.height() / 2), shown);
    }

    void Paint(const QRect& visible) { preview->render(&target, QPoint(), QRegion(visible)); }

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

View& TheView()
{
    if (!gView)
        gView = std::make_unique<View>();
    return *gView;
}

void BM_PaintVisiblePart(benchmark::State& state)
{
    const int percent = static_cast<int>(state.range(0));
    View& view = TheView();
    const QRect visible = view.Visible(percent);
    for (auto _ : state)
        view.Paint(visible);
    state.SetLabel(std::to_string(percent) + "%");
}

void BM_ScaleWholePictureThenPaint(benchmark::State& state)
{
    const int percent = static_cast<int>(state.range(0));
    View& view = TheView();
    const QRect visible = view.Visible(percent);
    for (auto _ : state)
        view.PaintFromWholeScaled(visible, percent);
    state.SetLabel(std::to_string(percent) + "%");
}

BENCHMARK(BM_PaintVisiblePart)
    ->Arg(100)
    ->Arg(25)
    ->Arg(33)
    ->Arg(67)
    ->Arg(300)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleWholePictureThenPaint)->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);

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
    std::printf("zoom  visible    ms   cost per shown pixel vs 100%%   whole picture scaled first: "
                "ms, ratio\n");
    for (int percent : { 25, 33, 50, 67, 200, 300, 800 }) {
        const QRect visible = view.Visible(percent);
        const double part = bench::MillisecondsPer([&] { view.Paint(visible); });
        const double whole
            = bench::MillisecondsPer([&] { view.PaintFromWholeScaled(visible, percent); });
        const double perPixel
            = (part / (double(visible.width()) * visible.height())) / (baseline / pixels100);
        std::printf("%3d%%  %4dx%-4d %6.3f  x%-17.2f %8.3f  x%.2f\n", percent, visible.width(),
            visible.height(), part, perPixel, whole, whole / part);
    }
    std::printf("Goal: every paint far under the 16.7 ms of a frame, its cost following the "
                "visible part, not the zoom.\n");
    gView.reset();
    return 0;
}
