#include "controls/MovableShape.h"

#include "PointerDriver.h"
#include "paths/PropertyStore.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {

// A container surface that paints one colour and counts the presses that reach it.
class Surface : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 0, 0)); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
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

TEST_F(MovableShapeTest, EachHandleChangesItsEdgesWithAndWithoutLocks)
{
    // The pointer goes 6 right and 4 down in two steps; every step applies only its own part.
    const struct {
        int handle;
        bool locked;
        Rect result;
    } rows[] = {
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
    for (const auto& row : rows) {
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

TEST_F(MovableShapeTest, GridAlignSizeSnapsThePointerInTwips)
{
    // Pressed 4 pixels into the handle: 60 twips, on the grid. Steps of 60 twips are 4 pixels.
    const struct {
        int grid;
        int pointerX;
        bool changed;
        int offsetX;
    } rows[] = {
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
    QTest::mouseMove(window.get(), outside);
    QTest::mouseMove(window.get(), between);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(window.get(), outside);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(window.get(), between);
    shape->hide(); // a hidden frame moves nothing
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(window.get(), between + QPoint(1, 0));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // A container with a pointer of its own gets it back.
    shape->show();
    window->setCursor(Qt::CrossCursor);
    QTest::mouseMove(window.get(), between);
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(window.get(), outside);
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

} // namespace
