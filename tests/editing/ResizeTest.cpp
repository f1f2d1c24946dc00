// Resizing by the frame's outer handles, as a designer drags them: each handle at two zooms, the
// preview following the drag, Shift keeping the proportions, an inherited size becoming the
// element's own, a resized edge snapping, and the elements whose handles only move them.
#include "EditingFixture.h"

#include "document/TemplateWriter.h"
#include "editing/preview/SelectionMarks.h"

#include <QToolTip>
#include <QUndoStack>

namespace {

class Resize : public EditingFixture {
protected:
    static constexpr const char* kBoxes
        = "<template tbox w=120 h=40>\n"
          "<layer main>\n"
          "\t<text t x=40 y=60 w=120 h=40 text=Title align=center valign=center>\n"
          "\t<text inh x=40 y=160 text=Inherited template=tbox align=center>\n"
          "\t<sprite pic x=300 y=20 bmp=box.bmp>\n"
          "</layer>\n";

    void SetUp() override
    {
        EditingFixture::SetUp();
        QObject::connect(&views->Tool(), &SelectionTool::DistancesText,
            [this](const QString& text) { sizeTexts << text; });
    }

    QPoint HandlePoint(int handle) const
    {
        QWidget* h = widgets->mshObject->shpMove(handle);
        return h->mapTo(window.get(), h->rect().center());
    }
    // Drags a handle by a template offset, through a point half way; holds keys throughout.
    void DragHandle(int handle, QPoint by, Qt::KeyboardModifiers keys = {})
    {
        const QPoint from = HandlePoint(handle);
        const QPoint to = from + Widget(by);
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, keys, from);
        QTest::mouseMove(window->windowHandle(), from + Widget(by) / 2);
        QTest::mouseMove(window->windowHandle(), to);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, keys, to);
        Settle();
    }
    QPoint Widget(QPoint templateOffset) const
    {
        const double scale = widgets->pctTemplate->Scale();
        return QPoint(qRound(templateOffset.x() * scale), qRound(templateOffset.y() * scale));
    }
    // x, y, w, h as the element holds them ("(none)" where it has none of its own).
    std::vector<std::string> Box(const char* element) const
    {
        return { Raw("main", element, "x"), Raw("main", element, "y"), Raw("main", element, "w"),
            Raw("main", element, "h") };
    }
    QRect Drawn(const char* element) const
    {
        const ElementPtr e = Element("main", element);
        return QRect(e->X, e->y, e->Width, e->Height);
    }
    QRect Frame() const { return widgets->mshObject->FrameRect().toRect(); }
    std::string Text() const { return WriteTemplateText(doc); }

    QStringList sizeTexts;
};

TEST_F(Resize, EachHandleChangesItsEdgesInTemplatePixelsAtEveryZoom)
{
    // t is 40, 60, 120 x 40; each handle dragged 6 right and 4 down.
    const struct {
        int handle;
        std::vector<std::string> box;
    } rows[] = {
        { 0, { "46", "64", "114", "36" } },
        { 1, { "40", "64", "120", "36" } },
        { 2, { "40", "64", "126", "36" } },
        { 3, { "46", "60", "114", "40" } },
        { 4, { "40", "60", "126", "40" } },
        { 5, { "46", "60", "114", "44" } },
        { 6, { "40", "60", "120", "44" } },
        { 7, { "40", "60", "126", "44" } },
    };
    for (int percent : { 100, 300 }) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << percent << "% handle " << row.handle);
            Load(kBoxes);
            const std::string original = Text();
            Click("Et|Lmain");
            widgets->pctTemplate->SetZoomPercent(percent);
            Settle();
            ASSERT_TRUE(widgets->mshObject->isVisible());
            DragHandle(row.handle, QPoint(6, 4));
            EXPECT_EQ(Box("t"), row.box);
            ASSERT_EQ(document.UndoStack().count(), 1);
            EXPECT_EQ(document.UndoStack().undoText(), Q("Resize TEXT:t"));
            // The frame is on what is drawn again: the text, centred in its new box.
            EXPECT_EQ(Frame(), widgets->pctTemplate->ToWidget(Drawn("t")));
            document.UndoStack().undo();
            Settle();
            EXPECT_EQ(Text(), original);
            widgets->pctTemplate->SetZoomPercent(100);
            Settle();
        }
    }
}

TEST_F(Resize, ThePreviewFollowsTheDragAndTheSizeIsShown)
{
    Load(kBoxes);
    Click("Et|Lmain");
    const QRect before = Drawn("t");
    const QPoint from = HandlePoint(4);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window->windowHandle(), from + QPoint(20, 0));
    QTest::mouseMove(window->windowHandle(), from + QPoint(40, 0));
    // Drawn in its box of 160 before anything changed: the centred text half the way right.
    EXPECT_EQ(Drawn("t"), before.translated(20, 0));
    EXPECT_EQ(Raw("main", "t", "w"), "120");
    EXPECT_EQ(sizeTexts.value(sizeTexts.size() - 1), Q("x 40  y 60  w 160  h 40"));
    // The frame follows the handle meanwhile.
    EXPECT_EQ(Frame().right(), widgets->pctTemplate->ToWidget(before).right() + 40);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, from + QPoint(40, 0));
    Settle();
    EXPECT_EQ(Raw("main", "t", "w"), "160");
    EXPECT_EQ(Frame(), Drawn("t"));
    EXPECT_TRUE(sizeTexts.last().isEmpty()); // cleared after the drop

    // A drag back to where it started is no step.
    const QPoint again = HandlePoint(4);
    PointerDriver pointer(window.get());
    pointer.Drag(again, { { 15, 0 }, { 0, 0 } });
    Settle();
    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_EQ(Frame(), Drawn("t"));
}

TEST_F(Resize, ShiftKeepsTheProportions)
{
    // t is 120 x 40: three to one.
    const struct {
        int handle;
        QPoint by;
        std::vector<std::string> box;
    } rows[] = {
        { 7, { 30, 2 }, { "40", "60", "150", "50" } }, // the width changed the more
        { 7, { 3, 20 }, { "40", "60", "180", "60" } }, // the height did
        { 0, { -30, 0 }, { "10", "50", "150", "50" } }, // from the bottom-right corner
        { 4, { 30, 0 }, { "40", "60", "150", "50" } }, // an edge: the height grows down
        { 1, { 0, -10 }, { "40", "50", "150", "50" } }, // and the width to the right
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "handle " << row.handle);
        Load(kBoxes);
        Click("Et|Lmain");
        DragHandle(row.handle, row.by, Qt::ShiftModifier);
        EXPECT_EQ(Box("t"), row.box);
        EXPECT_EQ(document.UndoStack().count(), 1);
    }
}

TEST_F(Resize, AnInheritedSizeBecomesTheElementsOwn)
{
    Load(kBoxes);
    const std::string original = Text();
    Click("Einh|Lmain");
    ASSERT_TRUE(widgets->mshObject->isVisible());
    DragHandle(4, QPoint(10, 0));
    // Only what the drag changed: the template still gives the height.
    EXPECT_EQ(Box("inh"), (std::vector<std::string> { "40", "160", "130", "(none)" }));
    EXPECT_NE(Node("Pw|Einh|Lmain"), nullptr);
    EXPECT_EQ(doc.Templates().Item("tbox")->Properties.Item("w")->value, "120");
    // A top edge adds the y it moves too.
    DragHandle(1, QPoint(0, -5));
    EXPECT_EQ(Box("inh"), (std::vector<std::string> { "40", "155", "130", "45" }));
    EXPECT_EQ(document.UndoStack().count(), 2);
    while (document.UndoStack().canUndo())
        document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Text(), original);
    EXPECT_EQ(Raw("main", "inh", "w"), "(none)");
}

TEST_F(Resize, TheBoxStaysAtLeastOnePixel)
{
    Load(kBoxes);
    Click("Et|Lmain");
    DragHandle(4, QPoint(-300, 0));
    EXPECT_EQ(Raw("main", "t", "w"), "1");
    DragHandle(1, QPoint(0, 300));
    EXPECT_EQ(Raw("main", "t", "y"), "99");
    EXPECT_EQ(Raw("main", "t", "h"), "1");
}

TEST_F(Resize, ABoxWiderThanTheRendererDrawsStillGrowsByTheDrag)
{
    // Beyond 32 bits: the drawing saturates, the value the drag writes does not wrap.
    Load("<layer main>\n\t<text big x=40 y=60 w=99999999999 h=40 text=Big>\n</layer>\n");
    Click("Ebig|Lmain");
    DragHandle(4, QPoint(6, 0));
    EXPECT_EQ(Raw("main", "big", "w"), "100000000005");
}

TEST_F(Resize, AResizedEdgeSnapsAsAMoveDoes)
{
    // one's right edge at 50; the list's cells drawn from 100 to 160.
    const char* text = "<layer main>\n"
                       "\t<sprite one x=10 y=10 bmp=box.bmp>\n"
                       "\t<list lst x=100 y=100 w=60 h=40 cellw=30 cellh=20 col=2 row=2>\n"
                       "</layer>\n";
    views->Tool().SetSnapping(true);
    const struct {
        int percent;
        Qt::KeyboardModifiers keys;
        const char* x;
        const char* w;
    } rows[] = {
        { 100, {}, "50", "110" }, // 3 pixels short of one's edge: within five screen pixels
        { 100, Qt::AltModifier, "53", "107" }, { 300, {}, "53", "107" }, // nine screen pixels away
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.percent << "% " << int(row.keys));
        Load(text);
        Click("Elst|Lmain");
        widgets->pctTemplate->SetZoomPercent(row.percent);
        Settle();
        const QPoint from = HandlePoint(3);
        const QPoint to = from + Widget(QPoint(-47, 0));
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, row.keys, from);
        QTest::mouseMove(window->windowHandle(), from + Widget(QPoint(-20, 0)));
        QTest::mouseMove(window->windowHandle(), to);
        const QList<int> guides = views->Tool().Marks().VerticalGuides();
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, row.keys, to);
        Settle();
        EXPECT_EQ(Raw("main", "lst", "x"), row.x);
        EXPECT_EQ(Raw("main", "lst", "w"), row.w);
        EXPECT_EQ(guides.contains(50), std::string(row.x) == "50");
        EXPECT_TRUE(views->Tool().Marks().VerticalGuides().isEmpty());
        widgets->pctTemplate->SetZoomPercent(100);
    }
}

TEST_F(Resize, APictureSizedElementsHandlesMoveItAndSaySo)
{
    Load(kBoxes);
    const std::string original = Text();
    Click("Epic|Lmain");
    const QString why = Q("Sized by its picture: the handles move it");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(widgets->mshObject->shpMove(i)->toolTip(), why) << i;
    // Shown where the pointer rests on a handle (of the active window, as tool tips are).
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PointerDriver pointer(window.get());
    pointer.MoveTo(HandlePoint(7) + QPoint(20, 20));
    pointer.MoveTo(HandlePoint(7));
    for (int i = 0; i < 100 && !QToolTip::isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), why);
    QToolTip::hideText();

    // The bottom-right handle does nothing; the top-left one moves it.
    DragHandle(7, QPoint(10, 10));
    EXPECT_EQ(Text(), original);
    DragHandle(0, QPoint(5, 5));
    EXPECT_EQ(Box("pic"), (std::vector<std::string> { "305", "25", "(none)", "(none)" }));

    // An element with a box has handles that resize; a size it lacks is said on its handles.
    Load("<layer main>\n\t<text t x=40 y=60 w=120 text=Wide>\n</layer>\n");
    Click("Et|Lmain");
    EXPECT_EQ(widgets->mshObject->shpMove(4)->toolTip(), QString());
    EXPECT_EQ(widgets->mshObject->shpMove(6)->toolTip(), Q("No h: its height is what it draws"));
    DragHandle(7, QPoint(10, 10));
    EXPECT_EQ(Box("t"), (std::vector<std::string> { "40", "60", "130", "(none)" }));
}

TEST_F(Resize, SeveralSelectedAreMovedByTheHandlesNotResized)
{
    Load(kBoxes);
    Click("Einh|Lmain");
    QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
        NodePoint("Et|Lmain"));
    Settle();
    ASSERT_EQ(document.Selected().Elements().size(), 2u);
    EXPECT_EQ(widgets->mshObject->shpMove(7)->toolTip(),
        Q("Several elements selected: the handles move them"));
    DragHandle(0, QPoint(5, 5));
    EXPECT_EQ(Box("t"), (std::vector<std::string> { "45", "65", "120", "40" }));
    EXPECT_EQ(Box("inh"), (std::vector<std::string> { "45", "165", "(none)", "(none)" }));
    EXPECT_EQ(document.UndoStack().undoText(), Q("Move 2 elements"));
}

} // namespace
