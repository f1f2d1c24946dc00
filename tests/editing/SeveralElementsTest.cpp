// Several elements at once, as a designer selects and edits them: Ctrl+click in the tree and in
// the preview, a rubber band at two zooms, one value typed for all, a drag and nudges of all,
// each one undoable step back to the file as it was.
#include "EditingFixture.h"

#include "document/TemplateWriter.h"
#include "editing/preview/SelectionMarks.h"
#include "editing/properties/PropertyPanel.h"

#include <QUndoStack>

namespace {

class SeveralElements : public EditingFixture {
protected:
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> names;
        for (const ElementPtr& e : document.Selected().Elements())
            names.push_back(e->strName);
        return names;
    }
    // A click through the window at a template pixel of the preview, with keys held.
    void ClickPreview(QPoint pixel, Qt::KeyboardModifiers keys = {})
    {
        PointerDriver pointer(window.get());
        const QPoint at = pointer.At(
            widgets->pctTemplate, widgets->pctTemplate->ToWidget(pixel) + QPoint(1, 1));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, keys, at);
        Settle();
    }
    void BandInPreview(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        PointerDriver pointer(window.get());
        PreviewWidget* preview = widgets->pctTemplate;
        const QPoint a = pointer.At(preview, preview->ToWidget(from));
        const QPoint b = pointer.At(preview, preview->ToWidget(to));
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, keys, a);
        QTest::mouseMove(window->windowHandle(), a + (b - a) / 2);
        QTest::mouseMove(window->windowHandle(), b);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, keys, b);
        Settle();
    }
    void CtrlClickNode(const std::string& key)
    {
        const QPoint p = NodePoint(key);
        QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
        Settle();
    }
    std::string Text() const { return WriteTemplateText(doc); }
};

TEST_F(SeveralElements, CtrlClicksInTheTreeAddAndTakeAway)
{
    Click("Ea|Lmain");
    CtrlClickNode("Ec|Lmain");
    CtrlClickNode("Eq|Lmain");
    EXPECT_EQ(Selected(), (std::vector<std::string> { "a", "c", "q" }));
    EXPECT_EQ(CurrentElement(), Element("main", "q"));
    EXPECT_EQ(widgets->tvwObjects->SelectedKeys().size(), 3u);
    // The others are framed in the preview, the current one has the handles.
    EXPECT_EQ(widgets->mshObject->isVisible(), true);
    EXPECT_EQ(views->Tool().Marks().Frames().size(), 2);
    // Taken away again; the one selected before becomes current.
    CtrlClickNode("Eq|Lmain");
    EXPECT_EQ(Selected(), (std::vector<std::string> { "a", "c" }));
    EXPECT_EQ(CurrentElement(), Element("main", "c"));
    // A node of another layer starts anew.
    CtrlClickNode("Enoxy|Lother");
    EXPECT_EQ(Selected(), (std::vector<std::string> { "noxy" }));
    EXPECT_EQ(CurrentLayer(), doc.Layers().Item("other"));
}

TEST_F(SeveralElements, CtrlClicksAndRubberBandsInThePreviewAtEveryZoom)
{
    for (int percent : { 100, 300 }) {
        SCOPED_TRACE(percent);
        Click("Lmain");
        widgets->pctTemplate->SetZoomPercent(percent);
        Settle();
        // a (10,10 40x30) over b and c; t's text far from them.
        ClickPreview(QPoint(45, 14));
        ASSERT_EQ(Selected(), (std::vector<std::string> { "a" }));
        ClickPreview(QPoint(62, 52), Qt::ControlModifier);
        EXPECT_EQ(Selected(), (std::vector<std::string> { "a", "c" }));
        ClickPreview(QPoint(45, 14), Qt::ShiftModifier);
        EXPECT_EQ(Selected(), (std::vector<std::string> { "c" }));
        // A band from an empty spot takes what it touches; with Alt only what it holds.
        BandInPreview(QPoint(3, 3), QPoint(56, 56));
        EXPECT_EQ(Selected(), (std::vector<std::string> { "a", "b", "c" }));
        BandInPreview(QPoint(3, 3), QPoint(56, 56), Qt::AltModifier);
        EXPECT_EQ(Selected(), (std::vector<std::string> { "a" }));
        // In the tree too.
        EXPECT_EQ(widgets->tvwObjects->SelectedKeys().size(), 1u);
        widgets->pctTemplate->SetZoomPercent(100);
    }
}

TEST_F(SeveralElements, OneValueTypedForAllIsOneStep)
{
    const std::string original = Text();
    Click("Ea|Lmain");
    CtrlClickNode("Eb|Lmain");
    CtrlClickNode("Ec|Lmain");
    // What they all have: x, y, bmp, z; z differs.
    std::vector<std::string> names;
    for (const PropertyRow& row : views->Panel().Rows())
        names.push_back(std::string(row.property->Key()));
    EXPECT_EQ(names, (std::vector<std::string> { "x", "y", "bmp", "z" }));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("z"))->CellText(1), Q("mixed"));
    // Shown as the word, not as a number the cell cannot read.
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("z"))->DataType(1), pgText);
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("bmp"))->CellText(1), Q("box.bmp"));
    TypeValue("z", "7");
    for (const char* e : { "a", "b", "c" })
        EXPECT_EQ(Raw("main", e, "z"), "7") << e;
    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_EQ(document.UndoStack().undoText(), Q("Set z of 3 elements"));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("z"))->CellText(1), Q("7"));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("z"))->DataType(1), pgWholeNumber);
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Text(), original);
    EXPECT_EQ(Selected(), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(widgets->pgrProperty->Items()->Item(Row("z"))->CellText(1), Q("mixed"));
}

TEST_F(SeveralElements, DragAndNudgesMoveThemAllAsOneStep)
{
    const std::string original = Text();
    Click("Ea|Lmain");
    CtrlClickNode("Eq|Lmain");
    // By the body of the current one (q), 30 pixels right and 10 down.
    PointerDriver pointer(window.get());
    const QPoint body = widgets->mshObject->FrameRect().center().toPoint();
    pointer.Drag(pointer.At(widgets->pctTemplate, body), { { 6, 0 }, { 30, 10 } });
    Settle();
    EXPECT_EQ(Raw("main", "a", "x"), "40");
    EXPECT_EQ(Raw("main", "a", "y"), "20");
    EXPECT_EQ(Raw("main", "q", "x"), "230");
    EXPECT_EQ(Raw("main", "q", "y"), "210");
    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_EQ(document.UndoStack().undoText(), Q("Move 2 elements"));
    // Nudges of all, a burst one step.
    widgets->pctTemplate->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(widgets->pctTemplate, Qt::Key_Left);
    Settle();
    EXPECT_EQ(Raw("main", "a", "x"), "37");
    EXPECT_EQ(Raw("main", "q", "x"), "227");
    EXPECT_EQ(document.UndoStack().count(), 2);
    while (document.UndoStack().canUndo())
        document.UndoStack().undo();
    Settle();
    EXPECT_EQ(Text(), original);
}

} // namespace
