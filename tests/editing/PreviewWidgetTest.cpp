// The preview at a zoom: its size and pixels, the pointer in template pixels, Ctrl+wheel around
// the pointer inside a scroll area, the zoom steps and the fit.
#include "PointerDriver.h"

#include "editing/PreviewWidget.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr ColorValue kLight = ColorFromRgb(250, 240, 10);
constexpr ColorValue kDeep = ColorFromRgb(10, 20, 160);

// A surface of single pixels in a checker, with a red pixel at (1, 0) to tell the orientation.
void DrawChecker(DrawingSurface& surface, int width, int height)
{
    surface.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.SetPixel(x, y, (x + y) % 2 ? kDeep : kLight);
    surface.SetPixel(1, 0, kRedColor);
}

QImage Shown(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A preview in a window of its own, or in a scroll area of the given viewport size.
struct Window {
    explicit Window(QSize viewport = {})
    {
        top = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(top.get());
        // Room around the preview for a drag that leaves it.
        layout->setContentsMargins(10, 10, 10, 10);
        preview = new PreviewWidget;
        if (viewport.isValid()) {
            area = new QScrollArea;
            area->setWidget(preview);
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            layout->addWidget(area);
        } else {
            layout->addWidget(preview);
            layout->addStretch();
        }
        top->show();
        if (area) {
            const QSize bars(
                area->verticalScrollBar()->width(), area->horizontalScrollBar()->height());
            area->setFixedSize(viewport + bars);
        }
        top->adjustSize();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top.get()));
        if (area) {
            EXPECT_EQ(area->viewport()->size(), viewport);
        }
    }

    std::unique_ptr<QWidget> top;
    PreviewWidget* preview = nullptr;
    QScrollArea* area = nullptr;
};

struct ZoomedPicture {
    int percent;
    QSize size;
};

TEST(PreviewZoom, SizeAndPixelsFollowTheZoom)
{
    const ZoomedPicture rows[] = {
        { 100, QSize(9, 7) }, { 300, QSize(27, 21) }, { 800, QSize(72, 56) },
        { 50, QSize(5, 4) }, // the last, partly covered pixel is shown
    };
    PreviewWidget preview;
    DrawChecker(preview.Surface(), 9, 7);
    preview.ShowSurface();
    const QImage& surface = preview.Surface().Image();
    for (const ZoomedPicture& row : rows) {
        SCOPED_TRACE(row.percent);
        preview.SetZoomPercent(row.percent);
        EXPECT_EQ(preview.size(), row.size);
        const QImage shown = Shown(preview);
        if (row.percent < 100) {
            // Smoothed: a widget pixel over two light and two deep pixels is their mean, where
            // dropping pixels would show the checker as one of its colours.
            EXPECT_EQ(shown.pixel(2, 2), qRgb(130, 130, 85));
            continue;
        }
        // Each template pixel is a square of whole pixels in its own colour, never a blend.
        const int k = row.percent / 100;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), surface.pixel(x / k, y / k)) << x << "," << y;
    }
}

TEST(PreviewZoom, BelowActualSizeEachBlockKeepsItsColour)
{
    // Blocks of 8 x 8 template pixels: at 50% and 25% their middles are the block's colour.
    PreviewWidget preview;
    DrawingSurface& surface = preview.Surface();
    surface.SetSize(32, 16);
    const ColorValue colours[] = { kLight, kDeep, kRedColor, kWhiteColor };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            surface.SetPixel(x, y, colours[(x / 8 + y / 8) % 4]);
    preview.ShowSurface();
    for (int percent : { 50, 25 }) {
        SCOPED_TRACE(percent);
        preview.SetZoomPercent(percent);
        EXPECT_EQ(preview.size(), QSize(32 * percent / 100, 16 * percent / 100));
        const QImage shown = Shown(preview);
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 4; ++bx) {
                const QPoint middle = preview.ToWidget(QPoint(bx * 8 + 4, by * 8 + 4));
                EXPECT_EQ(shown.pixel(middle), ToQRgb(colours[(bx + by) % 4])) << bx << "," << by;
            }
    }
}

TEST(PreviewZoom, APartPaintedAloneMatchesTheWholePaint)
{
    // An exposed part at odd offsets, as scrolling paints it, shows what the whole paint shows.
    PreviewWidget preview;
    DrawChecker(preview.Surface(), 40, 30);
    for (int y = 0; y < 30; ++y)
        preview.Surface().SetPixel(y, y, kRedColor);
    preview.ShowSurface();
    for (int percent : { 33, 50, 67, 100, 300, 700 }) {
        SCOPED_TRACE(percent);
        preview.SetZoomPercent(percent);
        const QImage whole = Shown(preview);
        const QRect part = QRect(7, 5, 23, 13).intersected(preview.rect());
        QImage alone(part.size(), QImage::Format_RGB32);
        alone.fill(Qt::green);
        preview.render(&alone, QPoint(), QRegion(part));
        EXPECT_EQ(alone, whole.copy(part));
    }
}

TEST(PreviewZoom, ActualSizeShowsTheSurfaceAsItIs)
{
    PreviewWidget preview;
    DrawChecker(preview.Surface(), 800, 480);
    preview.Surface().FillRect(100, 50, 300, 200, ColorFromRgb(1, 2, 3));
    preview.ShowSurface();
    EXPECT_EQ(preview.ZoomPercent(), 100);
    EXPECT_EQ(preview.size(), QSize(800, 480));
    EXPECT_EQ(Shown(preview), preview.Surface().Image().convertToFormat(QImage::Format_RGB32));
}

struct PointerRow {
    int percent;
    QPoint widget;
    QPoint surface;
};

TEST(PreviewZoom, ThePointerIsReportedInTemplatePixels)
{
    const PointerRow rows[] = {
        { 100, QPoint(37, 12), QPoint(37, 12) },
        { 100, QPoint(0, 0), QPoint(0, 0) },
        { 300, QPoint(2, 2), QPoint(0, 0) },
        { 300, QPoint(3, 5), QPoint(1, 1) },
        { 300, QPoint(299, 101), QPoint(99, 33) },
        { 50, QPoint(10, 7), QPoint(20, 14) },
        { 50, QPoint(199, 119), QPoint(398, 238) },
        { 33, QPoint(1, 2), QPoint(3, 6) },
    };
    Window window;
    PreviewWidget* preview = window.preview;
    PointerDriver pointer(window.top.get());
    QSignalSpy downs(preview, &PreviewWidget::MouseDown);
    QSignalSpy moves(preview, &PreviewWidget::MouseMove);
    for (const PointerRow& row : rows) {
        SCOPED_TRACE(testing::Message()
            << row.percent << "% at " << row.widget.x() << "," << row.widget.y());
        preview->SetZoomPercent(row.percent);
        moves.clear();
        downs.clear();
        pointer.MoveTo(pointer.At(preview, row.widget));
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(moves[0][0].toInt(), row.surface.x());
        EXPECT_EQ(moves[0][1].toInt(), row.surface.y());
        pointer.Press(pointer.At(preview, row.widget), Qt::RightButton);
        pointer.Release(Qt::RightButton);
        ASSERT_EQ(downs.size(), 1);
        EXPECT_EQ(downs[0][0].value<Qt::MouseButton>(), Qt::RightButton);
        EXPECT_EQ(downs[0][1].toInt(), row.surface.x());
        EXPECT_EQ(downs[0][2].toInt(), row.surface.y());
    }
}

TEST(PreviewZoom, ADragPastTheTopLeftReportsPixelsBeforeTheOrigin)
{
    Window window;
    PreviewWidget* preview = window.preview;
    preview->SetZoomPercent(300);
    PointerDriver pointer(window.top.get());
    QSignalSpy moves(preview, &PreviewWidget::MouseMove);
    pointer.Press(pointer.At(preview, QPoint(30, 30)));
    pointer.MoveTo(pointer.At(preview, QPoint(-1, -4)));
    pointer.Release();
    ASSERT_FALSE(moves.isEmpty());
    // Rounded down, not towards 0: the first pixel left of the origin is -1.
    EXPECT_EQ(moves.last()[0].toInt(), -1);
    EXPECT_EQ(moves.last()[1].toInt(), -2);
}

TEST(PreviewZoom, MappingFindsTheFirstWidgetPixelOfEachTemplatePixel)
{
    PreviewWidget preview;
    for (int percent : PreviewWidget::ZoomLevels()) {
        SCOPED_TRACE(percent);
        preview.SetZoomPercent(percent);
        EXPECT_DOUBLE_EQ(preview.Scale(), percent / 100.0);
        for (int p = -5; p < 60; ++p) {
            const QPoint first = preview.ToWidget(QPoint(p, p));
            // The pixel before it shows an earlier template pixel; it shows p itself where the
            // zoom gives p a widget pixel of its own (always at 100% and above).
            ASSERT_LT(preview.ToSurface(first - QPoint(1, 1)).x(), p) << p;
            ASSERT_GE(preview.ToSurface(first).x(), p) << p;
            if (percent >= 100) {
                ASSERT_EQ(preview.ToSurface(first), QPoint(p, p)) << p;
            }
        }
    }
    preview.SetZoomPercent(300);
    EXPECT_EQ(preview.ToWidget(QRect(10, 20, 5, 3)), QRect(30, 60, 15, 9));
    preview.SetZoomPercent(50);
    // The edges map: 10..15 becomes 5..7.5, so widget pixels 5 to 7 of which 7 is part of it.
    EXPECT_EQ(preview.ToWidget(QRect(10, 21, 5, 3)), QRect(5, 11, 3, 1));
    EXPECT_EQ(preview.ToWidget(QRect(10, 20, 0, 0)), QRect(5, 10, 0, 0));
}

TEST(PreviewZoom, ZoomInAndOutWalkTheLevelsAndStopAtTheEnds)
{
    PreviewWidget preview;
    QSignalSpy changes(&preview, &PreviewWidget::ZoomChanged);
    const QList<int>& levels = PreviewWidget::ZoomLevels();
    QList<int> walked;
    for (int i = 0; i < levels.size(); ++i) {
        preview.ZoomIn();
        walked.append(preview.ZoomPercent());
    }
    EXPECT_EQ(walked, (QList<int> { 200, 300, 400, 500, 600, 700, 800, 800, 800, 800, 800, 800 }));
    EXPECT_EQ(changes.size(), 7); // none once at the end
    EXPECT_EQ(changes.last()[0].toInt(), 800);

    walked.clear();
    for (int i = 0; i < levels.size() + 1; ++i) {
        preview.ZoomOut();
        walked.append(preview.ZoomPercent());
    }
    EXPECT_EQ(walked, (QList<int> { 700, 600, 500, 400, 300, 200, 100, 67, 50, 33, 25, 25, 25 }));
    EXPECT_EQ(preview.size(), QSize(200, 120));

    // From between two levels the next one each way.
    preview.SetZoomPercent(80);
    EXPECT_EQ(preview.ZoomPercent(), 80);
    preview.ZoomIn();
    EXPECT_EQ(preview.ZoomPercent(), 100);
    preview.SetZoomPercent(80);
    preview.ZoomOut();
    EXPECT_EQ(preview.ZoomPercent(), 67);
    preview.ActualSize();
    EXPECT_EQ(preview.ZoomPercent(), 100);
    EXPECT_EQ(preview.size(), QSize(800, 480));
}

TEST(PreviewZoom, ASetZoomIsClampedAndWholeAboveActualSize)
{
    const std::pair<int, int> rows[] = { { 10, 25 }, { -300, 25 }, { 5000, 800 }, { 149, 100 },
        { 150, 200 }, { 420, 400 }, { 99, 99 }, { 26, 26 } };
    PreviewWidget preview;
    for (const auto& [asked, got] : rows) {
        preview.SetZoomPercent(asked);
        EXPECT_EQ(preview.ZoomPercent(), got) << asked;
    }
}

TEST(PreviewZoom, FitIsTheLargestZoomAtWhichTheSurfaceFits)
{
    const std::pair<QSize, int> rows[] = {
        { QSize(800, 480), 100 },
        { QSize(2000, 2000), 100 }, // never above actual size
        { QSize(799, 480), 99 },
        { QSize(400, 1000), 50 },
        { QSize(1000, 317), 66 },
        { QSize(300, 100), 25 }, // nothing smaller than the least level
        { QSize(0, 0), 25 },
    };
    PreviewWidget preview;
    for (const auto& [available, fit] : rows) {
        SCOPED_TRACE(testing::Message() << available.width() << "x" << available.height());
        EXPECT_EQ(preview.FitPercent(available), fit);
        preview.SetZoomPercent(fit);
        if (fit > 25) {
            EXPECT_LE(preview.width(), available.width());
            EXPECT_LE(preview.height(), available.height());
        }
    }
}

// A wheel turn as the system delivers it, to the widget under the pointer; whether that widget
// took it (an event left alone goes on to the scroll area).
bool TurnWheel(QWidget* top, QPoint at, int delta, Qt::KeyboardModifiers modifiers)
{
    QWidget* under = top->childAt(at);
    EXPECT_NE(under, nullptr);
    if (!under)
        return false;
    QWheelEvent wheel(under->mapFrom(top, at), top->mapToGlobal(at), QPoint(), QPoint(0, delta),
        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    return wheel.isAccepted();
}

TEST(PreviewZoom, CtrlWheelKeepsThePixelUnderThePointer)
{
    Window window(QSize(300, 200));
    PreviewWidget* preview = window.preview;
    QScrollArea* area = window.area;
    // Spots from which the scroll bars can still keep the pixel at 50%.
    for (QPoint inViewport : { QPoint(150, 100), QPoint(70, 75), QPoint(231, 131) }) {
        preview->ActualSize();
        area->horizontalScrollBar()->setValue(250);
        area->verticalScrollBar()->setValue(140);
        const QPoint at = area->viewport()->mapTo(window.top.get(), inViewport);
        auto pixelUnderPointer
            = [&] { return preview->ToSurface(preview->mapFrom(window.top.get(), at)); };
        // Notch by notch and several at once, in and out, past 100% both ways.
        for (auto [delta, percent] : { std::pair { 120, 200 }, { 120, 300 }, { 240, 500 },
                 { -360, 200 }, { -120, 100 }, { -240, 50 }, { 360, 200 } }) {
            const QPoint pixel = pixelUnderPointer();
            SCOPED_TRACE(testing::Message()
                << "to " << percent << "% over " << pixel.x() << "," << pixel.y());
            EXPECT_TRUE(TurnWheel(window.top.get(), at, delta, Qt::ControlModifier));
            ASSERT_EQ(preview->ZoomPercent(), percent);
            const QPoint now = pixelUnderPointer();
            if (percent >= 100) {
                EXPECT_EQ(now, pixel);
            } else {
                // A widget pixel shows several template pixels; the pointer stays on the one that
                // shows this pixel.
                EXPECT_LT(std::abs(now.x() - pixel.x()) * percent, 100);
                EXPECT_LT(std::abs(now.y() - pixel.y()) * percent, 100);
            }
        }
    }
}

TEST(PreviewZoom, HalfNotchesAddUpAndAWheelWithoutCtrlIsPassedOn)
{
    Window window(QSize(300, 200));
    PreviewWidget* preview = window.preview;
    QSignalSpy changes(preview, &PreviewWidget::ZoomChanged);
    const QPoint at = window.area->viewport()->mapTo(window.top.get(), QPoint(100, 100));

    TurnWheel(window.top.get(), at, 60, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomPercent(), 100);
    TurnWheel(window.top.get(), at, 60, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomPercent(), 200);
    // Turned back, the half notch left over from before does not count.
    TurnWheel(window.top.get(), at, 90, Qt::ControlModifier);
    TurnWheel(window.top.get(), at, -60, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomPercent(), 200);
    TurnWheel(window.top.get(), at, -60, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomPercent(), 100);
    EXPECT_EQ(changes.size(), 2);

    EXPECT_FALSE(TurnWheel(window.top.get(), at, -120, Qt::NoModifier));
    EXPECT_FALSE(TurnWheel(window.top.get(), at, 120, Qt::ShiftModifier));
    EXPECT_EQ(preview->ZoomPercent(), 100);
    EXPECT_EQ(changes.size(), 2);
}

TEST(PreviewZoom, AZoomedOutViewShowsEachNewPictureZoomAndScrollPosition)
{
    // Below 100% the visible part is reduced once and kept: each change must still show.
    Window window(QSize(300, 200));
    PreviewWidget* preview = window.preview;
    QScrollArea* area = window.area;
    DrawingSurface& surface = preview->Surface();
    surface.SetSize(1600, 800);
    surface.FillRect(0, 0, 799, 799, kLight);
    surface.FillRect(800, 0, 1599, 799, kDeep);
    preview->ShowSurface();
    preview->SetZoomPercent(50);
    area->horizontalScrollBar()->setValue(0);
    auto allOf = [&](ColorValue colour) {
        const QImage shown
            = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != ToQRgb(colour))
                    return testing::AssertionFailure()
                        << x << "," << y << " shows " << std::hex << shown.pixel(x, y);
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(allOf(kLight));
    EXPECT_TRUE(allOf(kLight)); // painted again from what was kept

    // Scrolled to the right end by clicks into the bar's groove, as a user pages along.
    QScrollBar* bar = area->horizontalScrollBar();
    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(
            bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 20, bar->height() / 2));
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(allOf(kDeep));

    // Drawn anew, told or not.
    surface.FillRect(0, 0, 1599, 799, kRedColor);
    preview->ShowSurface();
    EXPECT_TRUE(allOf(kRedColor));
    surface.FillRect(0, 0, 1599, 799, kWhiteColor);
    EXPECT_TRUE(allOf(kWhiteColor));

    preview->SetZoomPercent(25);
    EXPECT_EQ(preview->size(), QSize(400, 200));
    surface.FillRect(0, 0, 1599, 799, kLight);
    EXPECT_TRUE(allOf(kLight));
}

TEST(PreviewZoom, ZoomWithoutAnAnchorKeepsTheMiddleOfTheView)
{
    Window window(QSize(300, 200));
    PreviewWidget* preview = window.preview;
    window.area->horizontalScrollBar()->setValue(200);
    window.area->verticalScrollBar()->setValue(100);
    const QPoint middle = window.area->viewport()->rect().center();
    const QPoint pixel = preview->ToSurface(preview->mapFrom(window.area->viewport(), middle));
    preview->ZoomIn();
    preview->ZoomIn();
    EXPECT_EQ(preview->ToSurface(preview->mapFrom(window.area->viewport(), middle)), pixel);
    preview->ZoomOut();
    EXPECT_EQ(preview->ToSurface(preview->mapFrom(window.area->viewport(), middle)), pixel);
}

} // namespace
