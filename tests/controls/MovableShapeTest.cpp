#include "controls/MovableShape.h"

#include "PointerDriver.h"
#include "paths/PropertyStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const QColor kSurfaceColour(200, 0, 0);

// A container surface that paints one colour and counts the presses and moves that reach it.
class Surface : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int moves = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kSurfaceColour); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

struct Rect {
    int left, top, width, height;
};

QPoint HandleCentre(const MovableShape& shape, int index)
{
    return shape.shpMove(index)->rect().center();
}

class MovableShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Surface>();
        window->resize(400, 300);
        shape = new MovableShape(window.get());
        shape->Move(100, 80, 60, 40);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pointer = std::make_unique<PointerDriver>(window.get());
    }

    QPoint HandlePoint(int index) const
    {
        return pointer->At(shape->shpMove(index), HandleCentre(*shape, index));
    }

    Rect Geometry() const
    {
        return { int(shape->Left()), int(shape->Top()), int(shape->Width()), int(shape->Height()) };
    }

    std::unique_ptr<Surface> window;
    MovableShape* shape = nullptr;
    std::unique_ptr<PointerDriver> pointer;
};

void ExpectChange(const QSignalSpy& spy, Rect r, int offsetX, int offsetY)
{
    ASSERT_EQ(spy.count(), 1);
    const QList<QVariant>& a = spy.at(0);
    EXPECT_EQ(a.at(0).toInt(), r.left);
    EXPECT_EQ(a.at(1).toInt(), r.top);
    EXPECT_EQ(a.at(2).toInt(), r.width);
    EXPECT_EQ(a.at(3).toInt(), r.height);
    EXPECT_EQ(a.at(4).toInt(), offsetX);
    EXPECT_EQ(a.at(5).toInt(), offsetY);
}

TEST_F(MovableShapeTest, HandlesSitOnTheCornersEdgesAndCentreWithTheirPointers)
{
    // 60 x 40 pixels with 9 pixel handles: middles at (60 - 9) \ 2 and (40 - 9) \ 2.
    const struct {
        QPoint place;
        Qt::CursorShape cursor;
    } expected[MovableShape::HandleCount] = {
        { { 0, 0 }, Qt::SizeFDiagCursor },
        { { 25, 0 }, Qt::SizeVerCursor },
        { { 51, 0 }, Qt::SizeBDiagCursor },
        { { 0, 15 }, Qt::SizeHorCursor },
        { { 51, 15 }, Qt::SizeHorCursor },
        { { 0, 31 }, Qt::SizeBDiagCursor },
        { { 25, 31 }, Qt::SizeVerCursor },
        { { 51, 31 }, Qt::SizeFDiagCursor },
        { { 25, 15 }, Qt::SizeAllCursor },
    };
    for (int i = 0; i < MovableShape::HandleCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shape->shpMove(i)->geometry(), QRect(expected[i].place, QSize(9, 9)));
        EXPECT_EQ(shape->shpMove(i)->cursor().shape(), expected[i].cursor);
    }
    // The handles follow a new size.
    shape->SetWidth(100);
    EXPECT_EQ(shape->shpMove(7)->geometry().topLeft(), QPoint(91, 31));
    EXPECT_EQ(shape->shpMove(8)->geometry().topLeft(), QPoint(45, 15));
}

TEST_F(MovableShapeTest, PressAndReleaseWithoutMovingRaisesStartMoveOnly)
{
    QSignalSpy start(shape, &MovableShape::StartMove);
    QSignalSpy change(shape, &MovableShape::Change);
    for (int handle : { 8, 7, 0 }) {
        pointer->Press(HandlePoint(handle));
        pointer->Release();
    }
    EXPECT_EQ(start.count(), 3);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(window->presses, 0);
}

TEST_F(MovableShapeTest, CentreHandleMovesTheShapeAndReportsOffsets)
{
    // The second row leaves the handle's area in one step: the handle keeps the pointer.
    const struct {
        QPoint move;
    } rows[] = { { { 5, 3 } }, { { 50, -20 } }, { { -37, 90 } } };
    for (const auto& row : rows) {
        shape->Move(100, 80, 60, 40);
        QSignalSpy change(shape, &MovableShape::Change);
        pointer->Drag(HandlePoint(8), { row.move });
        ExpectChange(
            change, { 100 + row.move.x(), 80 + row.move.y(), 60, 40 }, row.move.x(), row.move.y());
    }
}

// The rectangle a frame of 100, 80, 60 x 40 gets when the pointer takes a handle 6 right and 4
// down in two steps; every step applies only its own part.
const struct HandleDragRow {
    int handle;
    bool locked;
    Rect result;
} kHandleDragRows[] = {
    { 0, false, { 106, 84, 54, 36 } },
    { 1, false, { 100, 84, 60, 36 } },
    { 2, false, { 100, 84, 66, 36 } },
    { 3, false, { 106, 80, 54, 40 } },
    { 4, false, { 100, 80, 66, 40 } },
    { 5, false, { 106, 80, 54, 44 } },
    { 6, false, { 100, 80, 60, 44 } },
    { 7, false, { 100, 80, 66, 44 } },
    { 8, false, { 106, 84, 60, 40 } },
    // Both locks: the position changes stay, the size changes go.
    { 0, true, { 106, 84, 60, 40 } },
    { 1, true, { 100, 84, 60, 40 } },
    { 2, true, { 100, 84, 60, 40 } },
    { 3, true, { 106, 80, 60, 40 } },
    { 4, true, { 100, 80, 60, 40 } },
    { 5, true, { 106, 80, 60, 40 } },
    { 6, true, { 100, 80, 60, 40 } },
    { 7, true, { 100, 80, 60, 40 } },
    { 8, true, { 106, 84, 60, 40 } },
};

TEST_F(MovableShapeTest, EachHandleChangesItsEdgesWithAndWithoutLocks)
{
    for (const auto& row : kHandleDragRows) {
        SCOPED_TRACE(testing::Message() << "handle " << row.handle << " locked " << row.locked);
        shape->Move(100, 80, 60, 40);
        shape->SetLockWidthResize(row.locked);
        shape->SetLockHeightResize(row.locked);
        QSignalSpy change(shape, &MovableShape::Change);
        pointer->Drag(HandlePoint(row.handle), { { 3, 2 }, { 6, 4 } });
        const Rect r = Geometry();
        EXPECT_EQ(QRect(r.left, r.top, r.width, r.height),
            QRect(row.result.left, row.result.top, row.result.width, row.result.height));
        // The release reports even when nothing changed (both locks on handles 4, 6, 7).
        ExpectChange(change, row.result, row.result.left - 100, row.result.top - 80);
    }
}

TEST_F(MovableShapeTest, ALockKeepsOnlyItsOwnSize)
{
    shape->SetLockWidthResize(true);
    pointer->Drag(HandlePoint(7), { { 6, 4 } });
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 60, 44));
    shape->SetLockWidthResize(false);
    shape->SetLockHeightResize(true);
    pointer->Drag(HandlePoint(7), { { 6, 4 } });
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 66, 44));
}

TEST_F(MovableShapeTest, ARefusedSizeIsSkippedWhileTheOtherChangesStand)
{
    // The left edge dragged past the right edge: the width would turn negative, the move stays.
    QSignalSpy change(shape, &MovableShape::Change);
    pointer->Drag(HandlePoint(3), { { 70, 0 } });
    EXPECT_EQ(shape->geometry(), QRect(170, 80, 60, 40));
    ExpectChange(change, { 170, 80, 60, 40 }, 70, 0);

    shape->Move(100, 80, 60, 40);
    pointer->Drag(HandlePoint(4), { { -70, 0 } });
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 60, 40));

    EXPECT_FALSE(shape->SetWidth(-1));
    EXPECT_FALSE(shape->Move(0, 0, 10, -1));
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 60, 40));
}

// A drag along x with GridAlignSize: whether it moved the control, and by how much.
struct SnapRow {
    int grid;
    int pointerX;
    bool changed;
    int offsetX;
};

TEST_F(MovableShapeTest, GridAlignSizeSnapsThePointerInTwips)
{
    // Pressed 4 pixels into the handle: 60 twips, on the grid. Steps of 60 twips are 4 pixels.
    const SnapRow rows[] = {
        { 60, 3, false, 0 }, // 105 twips snaps back to 60: no movement at all
        { 60, 4, true, 4 },
        { 60, 10, true, 8 },
        { 60, -1, true, -4 }, // 45 twips snaps to 0
        { 0, 3, true, 3 },
        { -5, 3, true, 3 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.grid << " " << row.pointerX);
        shape->Move(100, 80, 60, 40);
        shape->SetGridAlignSize(row.grid);
        QSignalSpy change(shape, &MovableShape::Change);
        const QPoint grab = pointer->At(shape->shpMove(8), { 4, 4 });
        pointer->Drag(grab, { { row.pointerX, 0 } });
        EXPECT_EQ(change.count(), row.changed ? 1 : 0);
        EXPECT_EQ(shape->x(), 100 + row.offsetX);
        EXPECT_EQ(shape->y(), 80);
    }
}

TEST_F(MovableShapeTest, OtherButtonsDoNothing)
{
    QSignalSpy start(shape, &MovableShape::StartMove);
    QSignalSpy change(shape, &MovableShape::Change);
    for (Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton }) {
        pointer->Drag(HandlePoint(8), { { 20, 10 } }, button);
        pointer->Drag(HandlePoint(7), { { 20, 10 } }, button);
    }
    EXPECT_EQ(start.count(), 0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 60, 40));
    EXPECT_EQ(window->presses, 0);
}

TEST_F(MovableShapeTest, TheSurfaceBetweenTheHandlesShowsAndPassesOnWhatLiesBelow)
{
    const QImage image = window->grab().toImage();
    const QPoint between = shape->mapTo(window.get(), QPoint(15, 20));
    EXPECT_EQ(image.pixelColor(between), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(HandlePoint(8)), QColor(Qt::white));

    pointer->Press(between);
    pointer->Release();
    EXPECT_EQ(window->presses, 1);
    EXPECT_EQ(window->childAt(between), nullptr);
    EXPECT_EQ(window->childAt(HandlePoint(0)), shape->shpMove(0));
}

TEST_F(MovableShapeTest, ThePointerOverTheSurfaceIsTheMovePointer)
{
    const QPoint between = shape->mapTo(window.get(), QPoint(15, 20));
    const QPoint outside(20, 20);
    // Through the window, as a mouse moves: a cursor warped on an X display arrives later.
    pointer->MoveTo(outside);
    pointer->MoveTo(between);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    pointer->MoveTo(outside);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    pointer->MoveTo(between);
    shape->hide(); // a hidden frame moves nothing
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    pointer->MoveTo(between + QPoint(1, 0));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // A container with a pointer of its own gets it back.
    shape->show();
    window->setCursor(Qt::CrossCursor);
    pointer->MoveTo(between);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    pointer->MoveTo(outside);
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
}

TEST_F(MovableShapeTest, RefObjectIsFramedAndCarriedAlong)
{
    auto* picture = new QWidget(window.get());
    picture->setGeometry(50, 50, 80, 30);
    picture->show();
    shape->SetRefObject(picture);
    EXPECT_EQ(shape->geometry(), QRect(41, 41, 98, 48));
    EXPECT_EQ(window->children().last(), shape); // in front of its siblings

    pointer->Drag(HandlePoint(8), { { 10, 5 } });
    EXPECT_EQ(picture->geometry(), QRect(60, 55, 80, 30));
    pointer->Drag(HandlePoint(7), { { 6, 4 } });
    EXPECT_EQ(picture->geometry(), QRect(60, 55, 86, 34));

    // A frame too small to hold it leaves it as it was.
    pointer->Drag(HandlePoint(4), { { -95, 0 } });
    EXPECT_EQ(picture->geometry(), QRect(60, 55, 86, 34));
}

TEST_F(MovableShapeTest, TwipsContainerConvertsPositionsAndReports)
{
    shape->SetContainerScaleMode(ScaleMode::Twips);
    shape->Move(1500, 1200, 900, 600);
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 60, 40));
    QSignalSpy change(shape, &MovableShape::Change);
    pointer->Drag(HandlePoint(8), { { 5, 3 } });
    ExpectChange(change, { 1575, 1245, 900, 600 }, 75, 45);

    // Snapping to 60 twips: pressed at 60 twips into the handle, 4 pixels make one step.
    shape->SetGridAlignSize(60);
    QSignalSpy snapped(shape, &MovableShape::Change);
    pointer->Drag(pointer->At(shape->shpMove(8), { 4, 4 }), { { 9, 0 } });
    ExpectChange(snapped, { 1695, 1245, 900, 600 }, 120, 0);
}

TEST_F(MovableShapeTest, PropertiesPersistWhatDiffersFromTheDefaults)
{
    MemoryPropertyStore store;
    shape->WriteProperties(store);
    EXPECT_TRUE(store.Values().empty());

    auto* picture = new QWidget(window.get());
    picture->setObjectName(QStringLiteral("pctPicture"));
    picture->setGeometry(20, 20, 50, 50);
    QSignalSpy changed(shape, &MovableShape::PropertyChanged);
    shape->SetRefObject(picture);
    shape->SetLockWidthResize(true);
    shape->SetLockHeightResize(true);
    shape->SetGridAlignSize(60);
    EXPECT_EQ(changed.count(), 4);
    shape->WriteProperties(store);
    const std::map<std::string, std::string> expected = {
        { "RefObject", "pctPicture" },
        { "LockWidthResize", "True" },
        { "LockHeightResize", "True" },
        { "GridAlignSize", "60" },
    };
    EXPECT_EQ(store.Values(), expected);

    auto* other = new MovableShape(window.get());
    other->ReadProperties(store);
    EXPECT_EQ(other->RefObject(), picture);
    EXPECT_EQ(other->geometry(), QRect(11, 11, 68, 68));
    EXPECT_TRUE(other->LockWidthResize());
    EXPECT_TRUE(other->LockHeightResize());
    EXPECT_EQ(other->GridAlignSize(), 60);

    MemoryPropertyStore unreadable;
    unreadable.Write("GridAlignSize", "six");
    unreadable.Write("RefObject", "nothing");
    other->ReadProperties(unreadable);
    EXPECT_EQ(other->GridAlignSize(), 0);
    EXPECT_EQ(other->RefObject(), nullptr);
    EXPECT_FALSE(other->LockWidthResize());
}

TEST(MovableShapeContainer, SetContainerShowsTheShapeUnlessHiddenOnPurpose)
{
    QWidget preview;
    preview.resize(200, 200);
    MovableShape shape;
    shape.SetContainer(&preview);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(shape.isVisible());
    EXPECT_EQ(shape.parentWidget(), &preview);

    QWidget other(&preview);
    shape.hide();
    shape.SetContainer(&other);
    EXPECT_TRUE(shape.isHidden());
    shape.setParent(nullptr);
}

TEST_F(MovableShapeTest, TheMovePointerFollowsAFrameThatMovesUnderAStillPointer)
{
    const QPoint between = shape->mapTo(window.get(), QPoint(15, 20));
    pointer->MoveTo(between);
    ASSERT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    shape->Move(250, 200, 60, 40); // moved by the host, the pointer resting
    EXPECT_EQ(window->windowHandle()->cursor().shape(), Qt::ArrowCursor);
    shape->Move(100, 80, 60, 40);
    EXPECT_EQ(window->windowHandle()->cursor().shape(), Qt::SizeAllCursor);
    shape->SetWidth(10); // shrunk away from the pointer
    EXPECT_EQ(window->windowHandle()->cursor().shape(), Qt::ArrowCursor);
}

// The frame as the editor uses it on a small element: handles outside, moved by its body.
class MovableShapeOutsideTest : public MovableShapeTest {
protected:
    void SetUp() override
    {
        MovableShapeTest::SetUp();
        shape->SetHandlesOutside(true); // keeps the framed 100, 80, 60 x 40
        side = shape->shpMove(0)->width();
    }

    // A point of the framed rectangle, from its top-left corner, in window coordinates.
    QPoint InFrame(QPoint local) const { return pointer->At(shape, local + QPoint(side, side)); }

    QRect Frame() const { return shape->FrameRect().toRect(); }

    int side = 0;
};

TEST_F(MovableShapeOutsideTest, TheOuterHandlesStandAroundTheFrameAndLeaveItUncovered)
{
    EXPECT_EQ(shape->geometry(), QRect(91, 71, 78, 58));
    // 78 x 58 pixels: middles at (78 - 9) \ 2 and (58 - 9) \ 2.
    const QPoint places[8] = { { 0, 0 }, { 34, 0 }, { 69, 0 }, { 0, 24 }, { 69, 24 }, { 0, 49 },
        { 34, 49 }, { 69, 49 } };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shape->shpMove(i)->geometry(), QRect(places[i], QSize(9, 9))) << i;

    const QRect frames[] = {
        { 100, 80, 60, 40 },
        { 150, 100, 20, 13 }, // a short text: inside the frame every handle would cover it
        { 200, 150, 3, 2 },
        { 50, 50, 0, 0 },
    };
    for (const QRect& frame : frames) {
        SCOPED_TRACE(testing::Message()
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height());
        ASSERT_TRUE(shape->SetFrameRect(frame));
        EXPECT_EQ(Frame(), frame);
        EXPECT_EQ(shape->geometry(), frame.adjusted(-side, -side, side, side));
        EXPECT_TRUE(shape->shpMove(8)->isHidden());

        const QImage image = window->grab().toImage();
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), kSurfaceColour) << x << "," << y;
        for (int i = 0; i < 8; ++i) {
            const QRect handle(pointer->At(shape->shpMove(i), {}), QSize(side, side));
            EXPECT_FALSE(handle.intersects(frame)) << i;
            EXPECT_NE(image.pixelColor(handle.center()), kSurfaceColour) << i;
        }
    }
}

TEST_F(MovableShapeOutsideTest, SwitchingKeepsWhatIsFramedAndTheFrameCannotTurnNegative)
{
    shape->SetHandlesOutside(false);
    EXPECT_EQ(shape->geometry(), QRect(100, 80, 60, 40));
    EXPECT_FALSE(shape->shpMove(8)->isHidden());
    EXPECT_EQ(window->childAt(shape->mapTo(window.get(), QPoint(15, 20))), nullptr);
    shape->SetHandlesOutside(true);
    EXPECT_EQ(shape->geometry(), QRect(91, 71, 78, 58));
    EXPECT_EQ(window->childAt(InFrame({ 6, 11 })), shape);

    // The control is one handle larger on each side than a frame of at least nothing.
    EXPECT_FALSE(shape->Move(0, 0, 2 * side - 1, 30));
    EXPECT_FALSE(shape->SetHeight(2 * side - 1));
    EXPECT_FALSE(shape->SetFrameRect(QRectF(0, 0, -1, 5)));
    EXPECT_EQ(Frame(), QRect(100, 80, 60, 40));
    EXPECT_TRUE(shape->SetWidth(2 * side));
    EXPECT_EQ(Frame(), QRect(100, 80, 0, 40));
}

TEST_F(MovableShapeOutsideTest, DraggingTheBodyMovesLikeTheCentreHandle)
{
    ASSERT_LT(QApplication::startDragDistance(), 12);
    const struct {
        std::initializer_list<QPoint> path;
        QPoint offset;
    } rows[] = {
        { { { 12, 0 } }, { 12, 0 } },
        { { { 3, 2 }, { 30, -20 } }, { 30, -20 } }, // the first step still looks like a click
        { { { -37, 90 } }, { -37, 90 } }, // off the frame in one step: the control keeps it
        { { { 30, 0 }, { 0, 0 } }, { 0, 0 } }, // back where it started: still a drag
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset.x() << "," << row.offset.y());
        shape->SetFrameRect(QRectF(100, 80, 60, 40));
        QSignalSpy start(shape, &MovableShape::StartMove);
        QSignalSpy change(shape, &MovableShape::Change);
        QSignalSpy click(shape, &MovableShape::BodyClick);
        pointer->Drag(InFrame({ 20, 15 }), row.path);
        EXPECT_EQ(start.count(), 1);
        EXPECT_EQ(click.count(), 0);
        EXPECT_EQ(Frame(), QRect(QPoint(100, 80) + row.offset, QSize(60, 40)));
        ExpectChange(change, { 100 + row.offset.x(), 80 + row.offset.y(), 60, 40 }, row.offset.x(),
            row.offset.y());
    }
    EXPECT_EQ(window->presses, 0);
}

TEST_F(MovableShapeOutsideTest, GridAlignSizeSnapsABodyDragAsOnTheCentreHandle)
{
    // Pressed 20 pixels into the control: 300 twips, on both grids. 60 twips are 4 pixels.
    const SnapRow rows[] = {
        { 60, 11, true, 8 },
        { 60, 12, true, 12 },
        { 60, 15, true, 12 },
        { 60, -13, true, -16 }, // 105 twips snaps to 60
        { 300, 12, false, 0 }, // dragged, yet every position snaps back to the grab
        { 0, 11, true, 11 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.grid << " " << row.pointerX);
        shape->SetFrameRect(QRectF(100, 80, 60, 40));
        shape->SetGridAlignSize(row.grid);
        QSignalSpy start(shape, &MovableShape::StartMove);
        QSignalSpy change(shape, &MovableShape::Change);
        QSignalSpy click(shape, &MovableShape::BodyClick);
        pointer->Drag(pointer->At(shape, { 20, 20 }), { { row.pointerX, 0 } });
        EXPECT_EQ(start.count(), 1);
        EXPECT_EQ(click.count(), 0);
        EXPECT_EQ(change.count(), row.changed ? 1 : 0);
        EXPECT_EQ(Frame().topLeft(), QPoint(100 + row.offsetX, 80));
    }
}

TEST_F(MovableShapeOutsideTest, AClickOnTheBodyIsNoDrag)
{
    const int d = QApplication::startDragDistance();
    ASSERT_GE(d, 2);
    const struct {
        QPoint at;
        std::initializer_list<QPoint> path;
    } rows[] = {
        { { 0, 0 }, {} },
        { { 59, 39 }, { { d - 1, 0 } } }, // the frame's last pixel, trembling short of a drag
        { { 30, 20 }, { { -(d / 2), d - 1 - d / 2 } } },
        { { 5, 5 }, { { d - 1, 0 }, { -(d - 1), 0 } } }, // the distance counts from the press
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x() << "," << row.at.y());
        QSignalSpy start(shape, &MovableShape::StartMove);
        QSignalSpy change(shape, &MovableShape::Change);
        QSignalSpy click(shape, &MovableShape::BodyClick);
        const QPoint p = InFrame(row.at);
        pointer->Drag(p, row.path);
        ASSERT_EQ(click.count(), 1);
        EXPECT_EQ(click.at(0).at(0).toPoint(), p); // the window is the container
        EXPECT_EQ(start.count(), 0);
        EXPECT_EQ(change.count(), 0);
        EXPECT_EQ(Frame(), QRect(100, 80, 60, 40));
    }

    // Each click of a double click is one; the second never reaches the container as a press.
    QSignalSpy click(shape, &MovableShape::BodyClick);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, InFrame({ 10, 10 }));
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(window->presses, 0);
}

TEST_F(MovableShapeOutsideTest, OtherButtonsHoverAndTheSpaceBetweenTheHandlesReachTheContainer)
{
    QSignalSpy start(shape, &MovableShape::StartMove);
    QSignalSpy change(shape, &MovableShape::Change);
    QSignalSpy click(shape, &MovableShape::BodyClick);
    for (Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton })
        pointer->Drag(InFrame({ 20, 15 }), { { 20, 10 } }, button);
    EXPECT_EQ(window->presses, 2);

    // Beside the frame, between two handles.
    const QPoint margin = pointer->At(shape, { 20, 4 });
    EXPECT_EQ(window->childAt(margin), nullptr);
    pointer->Press(margin);
    pointer->Release();
    EXPECT_EQ(window->presses, 3);

    EXPECT_EQ(start.count(), 0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(click.count(), 0);
    EXPECT_EQ(Frame(), QRect(100, 80, 60, 40));

    // The pointer's way over the body, for the host's position text.
    window->moves = 0;
    pointer->MoveTo(InFrame({ 10, 10 }));
    pointer->MoveBy({ 5, 0 });
    pointer->MoveBy({ 5, 0 });
    EXPECT_EQ(window->moves, 3);
}

TEST_F(MovableShapeOutsideTest, EachOuterHandleStillResizesTheFrame)
{
    // The framed rectangle changes as the handles inside it changed the control, with or
    // without the editor's locks.
    for (const auto& row : kHandleDragRows) {
        if (row.handle == 8)
            continue; // not shown
        SCOPED_TRACE(testing::Message() << "handle " << row.handle << " locked " << row.locked);
        shape->SetFrameRect(QRectF(100, 80, 60, 40));
        shape->SetLockWidthResize(row.locked);
        shape->SetLockHeightResize(row.locked);
        QSignalSpy change(shape, &MovableShape::Change);
        pointer->Drag(HandlePoint(row.handle), { { 3, 2 }, { 6, 4 } });
        const Rect& f = row.result;
        EXPECT_EQ(Frame(), QRect(f.left, f.top, f.width, f.height));
        ExpectChange(change, f, f.left - 100, f.top - 80);
    }

    // A left edge dragged 5 past the right one: the control could, the frame cannot.
    shape->SetLockWidthResize(false);
    shape->SetFrameRect(QRectF(100, 80, 60, 40));
    QSignalSpy change(shape, &MovableShape::Change);
    pointer->Drag(HandlePoint(3), { { 65, 0 } });
    EXPECT_EQ(Frame(), QRect(165, 80, 60, 40));
    ExpectChange(change, { 165, 80, 60, 40 }, 65, 0);
}

TEST_F(MovableShapeOutsideTest, TheMovePointerIsOverTheFrameWhereverTheFrameGoes)
{
    auto shown = [this] { return window->windowHandle()->cursor().shape(); };
    const QPoint body = InFrame({ 30, 20 });
    pointer->MoveTo(QPoint(20, 20));
    pointer->MoveTo(body);
    EXPECT_EQ(shown(), Qt::SizeAllCursor);
    pointer->MoveTo(pointer->At(shape, { 20, 4 })); // beside the frame
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    pointer->MoveTo(body);
    EXPECT_EQ(shown(), Qt::SizeAllCursor);

    // The host moves the frame away from the resting pointer and back under it.
    shape->SetFrameRect(QRectF(250, 200, 60, 40));
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    shape->SetFrameRect(QRectF(100, 80, 60, 40));
    EXPECT_EQ(shown(), Qt::SizeAllCursor);
    shape->hide();
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    shape->show();
    EXPECT_EQ(shown(), Qt::SizeAllCursor);

    // A host that refuses the move puts the frame back where it was, away from the pointer.
    QObject::connect(shape, &MovableShape::Change, shape,
        [this] { shape->SetFrameRect(QRectF(100, 80, 60, 40)); });
    pointer->Drag(body, { { 100, 100 } });
    EXPECT_EQ(Frame(), QRect(100, 80, 60, 40));
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    pointer->MoveTo(body);
    EXPECT_EQ(shown(), Qt::SizeAllCursor);
}

TEST_F(MovableShapeOutsideTest, ARefObjectIsTheFramedRectangleAndTheBodyCarriesIt)
{
    auto* picture = new QWidget(window.get());
    picture->setGeometry(50, 50, 80, 30);
    picture->show();
    shape->SetRefObject(picture);
    EXPECT_EQ(Frame(), QRect(50, 50, 80, 30));

    // The press lands on the body above the picture.
    pointer->Drag(InFrame({ 40, 15 }), { { 15, 5 } });
    EXPECT_EQ(picture->geometry(), QRect(65, 55, 80, 30));
    EXPECT_EQ(Frame(), picture->geometry());
    shape->SetHandlesOutside(false); // the picture stays, inset by a handle in the control
    EXPECT_EQ(picture->geometry(), QRect(65, 55, 80, 30));
    EXPECT_EQ(shape->geometry(), QRect(56, 46, 98, 48));
}

TEST_F(MovableShapeOutsideTest, HandlesOutsidePersistsWithItsDefault)
{
    QSignalSpy changed(shape, &MovableShape::PropertyChanged);
    shape->SetHandlesOutside(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("HandlesOutside"));

    MemoryPropertyStore store;
    shape->WriteProperties(store);
    const std::map<std::string, std::string> expected = { { "HandlesOutside", "True" } };
    EXPECT_EQ(store.Values(), expected);

    auto* other = new MovableShape(window.get());
    other->Move(10, 10, 30, 20);
    other->ReadProperties(store);
    EXPECT_TRUE(other->HandlesOutside());
    EXPECT_EQ(other->FrameRect(), QRectF(10, 10, 30, 20));
    EXPECT_TRUE(other->shpMove(8)->isHidden());

    MemoryPropertyStore unreadable;
    unreadable.Write("HandlesOutside", "maybe");
    other->ReadProperties(unreadable);
    EXPECT_FALSE(other->HandlesOutside());
    EXPECT_EQ(other->geometry(), QRect(10, 10, 30, 20));
    MemoryPropertyStore written;
    other->WriteProperties(written);
    EXPECT_TRUE(written.Values().empty());
}

} // namespace

TEST_F(MovableShapeOutsideTest, AResizeHookGetsThePointersWholeWayAndPlacesTheFrame)
{
    // The host keeps the right edge on multiples of ten: the frame is often not where the
    // pointer took it, and the next step must not build on where the frame stands.
    std::vector<QRectF> proposed;
    shape->SetResizeSnap(
        [&](int handle, const QRectF& start, const QRectF& p, Qt::KeyboardModifiers) {
            EXPECT_EQ(handle, 4);
            EXPECT_EQ(start, QRectF(100, 80, 60, 40));
            proposed.push_back(p);
            QRectF shown = p;
            shown.setRight(std::round(p.right() / 10) * 10);
            return shown;
        });
    QSignalSpy change(shape, &MovableShape::Change);
    pointer->Drag(HandlePoint(4), { { 5, 0 }, { 12, 0 }, { 16, 3 } });
    ASSERT_EQ(proposed.size(), 3u);
    EXPECT_EQ(proposed[0], QRectF(100, 80, 65, 40));
    EXPECT_EQ(proposed[1], QRectF(100, 80, 72, 40));
    EXPECT_EQ(proposed[2], QRectF(100, 80, 76, 40)); // an edge handle: the height stays
    EXPECT_EQ(Frame(), QRect(100, 80, 80, 40));
    ExpectChange(change, { 100, 80, 80, 40 }, 0, 0);
}

TEST_F(MovableShapeOutsideTest, AResizeHookIsAskedOnlyAlongSizesThatAreNotLocked)
{
    const struct {
        int handle;
        bool lockWidth;
        bool lockHeight;
        bool asked;
        QRect frame; // after a drag of 6 right and 4 down
    } rows[] = {
        { 7, false, false, true, { 100, 80, 66, 44 } },
        { 0, false, true, true, { 106, 80, 54, 40 } }, // the locked height neither moves nor grows
        { 1, false, true, false, { 100, 84, 60, 40 } }, // the handles' own way: it moves
        { 0, true, true, false, { 106, 84, 60, 40 } },
        { 7, true, true, false, { 100, 80, 60, 40 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
            << "handle " << row.handle << " locks " << row.lockWidth << row.lockHeight);
        shape->SetFrameRect(QRectF(100, 80, 60, 40));
        shape->SetLockWidthResize(row.lockWidth);
        shape->SetLockHeightResize(row.lockHeight);
        int asked = 0;
        shape->SetResizeSnap([&](int, const QRectF&, const QRectF& p, Qt::KeyboardModifiers) {
            ++asked;
            return p;
        });
        pointer->Drag(HandlePoint(row.handle), { { 3, 2 }, { 6, 4 } });
        EXPECT_EQ(asked > 0, row.asked);
        EXPECT_EQ(Frame(), row.frame);
    }
}
