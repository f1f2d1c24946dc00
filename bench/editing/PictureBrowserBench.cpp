// The picture browser over a folder of 2,000 pictures (buttons and icons of 40 x 20 to 220 x 124
// pixels, one in ten a screen of 800 x 480, magenta corners): from the dialog's construction to
// the first paint with every thumbnail on the screen made, and until all are made; with an empty
// cache and with the thumbnails of an earlier showing; then scrolling the whole list a page at a
// time. The floor: decoding the 2,000 pictures one after the other on one thread.
#include "editing/pictures/PictureBrowser.h"
#include "render/SkinImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPictures = 2000;
constexpr double kFirstPaintGoalMs = 300;
constexpr double kFrameGoalMs = 16;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The machine's other work only adds: the fastest of the runs counts.
void KeepFastest(double& fastest, double ms)
{
    fastest = fastest == 0 ? ms : std::min(fastest, ms);
}

struct Skin {
    Skin()
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/skin/800_480/ui"));
        values.DefaultSkinDirectory = (root + QStringLiteral("/skin")).toStdString();
        values.CurrentSkinFormat = "800_480";
        values.CurrentTemplateFile
            = (root + QStringLiteral("/skin/800_480/ui/main_800_480.ui")).toStdString();
        for (int i = 0; i < kPictures; ++i) {
            const bool screen = i % 10 == 9;
            QImage image(screen ? 800 : 40 + (i % 10) * 20, screen ? 480 : 20 + (i % 7) * 16,
                QImage::Format_RGB32);
            image.fill(qRgb(i % 256, (i * 7) % 256, 120));
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6 - y; ++x)
                    image.setPixel(x, y, qRgb(255, 0, 255));
            const QString path = root + QStringLiteral("/skin/800_480/picture")
                + QString::number(i).rightJustified(4, QLatin1Char('0')) + QStringLiteral(".bmp");
            image.save(path, "BMP");
            paths.push_back(path.toStdString());
        }
    }
    QTemporaryDir dir;
    ApplicationValues values;
    std::vector<std::string> paths;
};

std::unique_ptr<Skin> gSkin;
Skin& TheSkin()
{
    if (!gSkin)
        gSkin = std::make_unique<Skin>();
    return *gSkin;
}

// Notes the first paint of the list at which every picture on the screen has its thumbnail.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(PictureBrowser& browser)
        : mBrowser(browser)
    {
        browser.Pictures()->viewport()->installEventFilter(this);
    }
    bool painted = false; // the first paint of the list, thumbnails or not
    bool paintedMade = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            paintedMade = paintedMade || ShownAreMade();
        }
        return false;
    }

private:
    bool ShownAreMade() const
    {
        QListView* list = mBrowser.Pictures();
        const QRect shown = list->viewport()->rect();
        const QAbstractItemModel* m = list->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QRect cell = list->visualRect(m->index(r, 0));
            if (cell.top() > shown.bottom())
                break;
            if (cell.intersects(shown) && !mBrowser.Model().Made(r))
                return false;
        }
        return true;
    }
    PictureBrowser& mBrowser;
};

template <typename Done> void RunUntil(Done done)
{
    while (!done()) {
        QApplication::processEvents();
        std::this_thread::yield();
    }
}

struct Opening {
    double firstPaintMs = 0; // the dialog painted, the names shown
    double madeShownMs = 0; // painted with every thumbnail on the screen
    double allMadeMs = 0;
};

Opening Open(ThumbnailCache& cache)
{
    Skin& skin = TheSkin();
    Opening o;
    const auto start = Clock::now();
    PictureBrowser browser(PictureChoice { QString(), skin.values }, cache);
    PaintWatch watch(browser);
    browser.show();
    RunUntil([&] { return watch.painted; });
    o.firstPaintMs = MsSince(start);
    RunUntil([&] { return watch.paintedMade; });
    o.madeShownMs = MsSince(start);
    RunUntil([&] { return browser.Model().AllMade(); });
    o.allMadeMs = MsSince(start);
    return o;
}

double gFloorMs = 0;
Opening gCold;
Opening gWarm;
double gScrollColdMs = 0; // the slowest page of a list whose thumbnails are being made
double gScrollWarmMs = 0;

void BM_DecodeEachOnOneThread(benchmark::State& state)
{
    Skin& skin = TheSkin();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& path : skin.paths)
            benchmark::DoNotOptimize(DecodeSkinPicture(path));
        KeepFastest(gFloorMs, MsSince(start));
    }
}

void Keep(Opening& fastest, const Opening& o)
{
    KeepFastest(fastest.firstPaintMs, o.firstPaintMs);
    KeepFastest(fastest.madeShownMs, o.madeShownMs);
    KeepFastest(fastest.allMadeMs, o.allMadeMs);
}

void BM_OpenWithEmptyCache(benchmark::State& state)
{
    for (auto _ : state) {
        ThumbnailCache cache;
        Keep(gCold, Open(cache));
    }
}

void BM_OpenWithThumbnailsMadeBefore(benchmark::State& state)
{
    ThumbnailCache cache;
    Open(cache);
    for (auto _ : state)
        Keep(gWarm, Open(cache));
}

// Every page of the list, from the top to the end, scrolled to and painted at once.
double SlowestPage(PictureBrowser& browser)
{
    QListView* list = browser.Pictures();
    QScrollBar* bar = list->verticalScrollBar();
    double slowest = 0;
    for (int at = 0; at <= bar->maximum(); at += bar->pageStep()) {
        const auto start = Clock::now();
        bar->setValue(at);
        QApplication::processEvents();
        list->viewport()->repaint();
        slowest = std::max(slowest, MsSince(start));
    }
    return slowest;
}

void BM_ScrollEveryPage(benchmark::State& state)
{
    Skin& skin = TheSkin();
    for (auto _ : state) {
        ThumbnailCache cache;
        PictureBrowser browser(PictureChoice { QString(), skin.values }, cache);
        browser.show();
        QApplication::processEvents();
        KeepFastest(gScrollColdMs, SlowestPage(browser));
        RunUntil([&] { return browser.Model().AllMade(); });
        KeepFastest(gScrollWarmMs, SlowestPage(browser));
    }
}

BENCHMARK(BM_DecodeEachOnOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenWithEmptyCache)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenWithThumbnailsMadeBefore)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScrollEveryPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintOpening(const char* label, const Opening& o)
{
    std::printf("%s: first paint %.1f ms; every thumbnail on the screen painted %.1f ms "
                "(%.2f of the floor; goal < %.0f ms: %s); all %d made %.1f ms (%.2f of the "
                "floor)\n",
        label, o.firstPaintMs, o.madeShownMs, o.madeShownMs / gFloorMs, kFirstPaintGoalMs,
        o.madeShownMs < kFirstPaintGoalMs ? "met" : "MISSED", kPictures, o.allMadeMs,
        o.allMadeMs / gFloorMs);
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
    gSkin.reset();
    if (gFloorMs <= 0)
        return 0;
    std::printf("Floor: %d pictures decoded one after the other on one thread: %.1f ms\n",
        kPictures, gFloorMs);
    if (gCold.allMadeMs > 0)
        PrintOpening("Empty cache", gCold);
    if (gWarm.allMadeMs > 0)
        PrintOpening("Thumbnails made before", gWarm);
    if (gScrollWarmMs > 0)
        std::printf("Scrolling page by page, the slowest page: %.1f ms while thumbnails are "
                    "made, %.1f ms once made (goal < %.0f ms: %s)\n",
            gScrollColdMs, gScrollWarmMs, kFrameGoalMs,
            std::max(gScrollColdMs, gScrollWarmMs) < kFrameGoalMs ? "met" : "MISSED");
    return 0;
}
