// A drag snaps to the edges and centres of the other elements and of the background, within five
// screen pixels at any zoom, shows a guide where it snapped and the gaps around what moves; Alt
// drags freely; a nudge stops where it meets an edge.
#include "EditingFixture.h"

#include "editing/preview/SelectionMarks.h"

namespace {

class Snapping : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        // Boxes of 40 x 30 in a row.
        Load("<layer row>\n"
             "\t<sprite one x=10 y=10 bmp=box.bmp>\n"
             "\t<sprite two x=100 y=100 bmp=box.bmp>\n"
             "\t<sprite three x=300 y=200 bmp=box.bmp>\n"
             "</layer>\n");
        views->Tool().SetSnapping(true);
        QObject::connect(&views->Tool(), &SelectionTool::DistancesText,
            [this](const QString& text) { distances = text; });
    }
    // Drags the selected element's body by a template offset, holding keys; what the guides
    // showed just before the release.
    QList<int> Drag(QPoint by, Qt::KeyboardModifiers keys = {})
    {
        PointerDriver pointer(window.get());
        const QPoint body = widgets->mshObject->FrameRect().center().toPoint();
        const QPoint from = pointer.At(widgets->pctTemplate, body);
        const double scale = widgets->pctTemplate->Scale();
        const QPoint to = from + QPoint(qRound(by.x() * scale), qRound(by.y() * scale));
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, keys, from);
        QTest::mouseMove(window->windowHandle(), from + QPoint(8, 0));
        QTest::mouseMove(window->windowHandle(), to);
        QList<int> guides = views->Tool().Marks().VerticalGuides();
        guides += views->Tool().Marks().HorizontalGuides();
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, keys, to);
        Settle();
        return guides;
    }
    QString distances;
};

TEST_F(Snapping, ADragSnapsToEdgesAndCentresAtEveryZoom)
{
    for (int percent : { 100, 300 }) {
        SCOPED_TRACE(percent);
        Load("<layer row>\n\t<sprite one x=10 y=10 bmp=box.bmp>\n"
             "\t<sprite two x=100 y=100 bmp=box.bmp>\n</layer>\n");
        // Selected first: at 300% the preview fills this test's window.
        Click("Etwo|Lrow");
        widgets->pctTemplate->SetZoomPercent(percent);
        Settle();
        // Its left edge 3 template pixels right of one's right edge (50), its top 2 below one's
        // top (10): within five screen pixels at 100%, and further at 300% (3 x 3 = 9 pixels).
        const QList<int> guides = Drag(QPoint(-47, -88));
        if (percent == 100) {
            EXPECT_EQ(Raw("row", "two", "x"), "50");
            EXPECT_EQ(Raw("row", "two", "y"), "10");
            EXPECT_TRUE(guides.contains(50)) << guides.size();
            EXPECT_TRUE(guides.contains(10));
            // Right against one: no gap to the left.
            EXPECT_TRUE(distances.isEmpty()); // cleared after the drop
        } else {
            EXPECT_EQ(Raw("row", "two", "x"), "53");
            EXPECT_EQ(Raw("row", "two", "y"), "12");
        }
        widgets->pctTemplate->SetZoomPercent(100);
    }
}

TEST_F(Snapping, CentresSnapAndAltDragsFreely)
{
    Click("Etwo|Lrow");
    // two's centre (120) 3 pixels left of three's centre (320) after a move of 197.
    Drag(QPoint(197, 0));
    EXPECT_EQ(Raw("row", "two", "x"), "300");
    document.UndoStack().undo();
    Settle();
    Click("Etwo|Lrow");
    Drag(QPoint(197, 0), Qt::AltModifier);
    EXPECT_EQ(Raw("row", "two", "x"), "297");
    // Off in the menu: free too.
    document.UndoStack().undo();
    Settle();
    views->Tool().SetSnapping(false);
    Click("Etwo|Lrow");
    Drag(QPoint(197, 0));
    EXPECT_EQ(Raw("row", "two", "x"), "297");
}

TEST_F(Snapping, ANudgeStopsAtAnEdgeOnItsWay)
{
    // one (10..50) seen from two moved to x=56: a ten-pixel nudge left stops at one's right edge.
    Load("<layer row>\n\t<sprite one x=10 y=10 bmp=box.bmp>\n"
         "\t<sprite two x=56 y=100 bmp=box.bmp>\n</layer>\n");
    Click("Etwo|Lrow");
    widgets->pctTemplate->setFocus();
    QTest::keyClick(widgets->pctTemplate, Qt::Key_Left, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(Raw("row", "two", "x"), "50");
    EXPECT_TRUE(distances.contains(QStringLiteral("\u2190 -")));
    // A pixel at a time goes on past it.
    QTest::keyClick(widgets->pctTemplate, Qt::Key_Left);
    Settle();
    EXPECT_EQ(Raw("row", "two", "x"), "49");
}

TEST_F(Snapping, TheGridSnapsWhenItIsShown)
{
    views->Tool().SetGrid(25, true);
    Click("Etwo|Lrow");
    // To x 123: the grid line at 125 is nearer than any edge.
    Drag(QPoint(23, 0));
    EXPECT_EQ(Raw("row", "two", "x"), "125");
}

} // namespace
