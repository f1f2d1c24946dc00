// Reordering and moving by a drag in the object tree, as a designer does it: a node pressed,
// dragged and let go before, after or onto another; one undo step that keeps the element's key in
// its layer, undone to the file's bytes as they were.
#include "../EditingFixture.h"

#include "document/TemplateWriter.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUndoStack>

namespace {

class TreeDrag : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Click("Lmain");
        Settle();
    }

    // Where the pointer lets go, relative to a row: just inside its top or bottom edge (before or
    // after it), or its middle (into it).
    enum class At { Above, Below, On };

    // Presses on a node's row, drags and lets go at another row, as the user does. On an X
    // display Qt's drag runs its own loop and the tree takes the drop. The offscreen platform
    // ends a drag at once without a drop, so there the drop is made as the view would make it:
    // the model's mime data for the rows being dragged, given to the model's dropMimeData at the
    // place the pointer names.
    void DragNode(const std::string& from, const std::string& to, At at)
    {
        ObjectTreeView* tree = widgets->tvwObjects;
        QWidget* viewport = tree->viewport();
        const QPoint start = NodePoint(from);
        TreeNode target = Node(to);
        ASSERT_NE(target, nullptr) << to;
        target.Reveal();
        const QRect row = target.Rect();
        const QPoint end = at == At::Above ? QPoint(row.center().x(), row.top() + 1)
            : at == At::Below              ? QPoint(row.center().x(), row.bottom() - 1)
                                           : row.center();
        const bool dropLoop = QGuiApplication::platformName() != QLatin1String("offscreen");
        if (dropLoop) {
            // Run by the drag's loop once it has started.
            QTimer::singleShot(50, viewport, [=] {
                QTest::mouseMove(viewport, end + QPoint(0, at == At::Below ? -1 : 1));
                QTimer::singleShot(50, viewport, [=] {
                    QTest::mouseMove(viewport, end);
                    QTimer::singleShot(50, viewport,
                        [=] { QTest::mouseRelease(viewport, Qt::LeftButton, {}, end); });
                });
            });
        }
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(0, 3));
        QTest::mouseMove(viewport, start + QPoint(0, 3 + QApplication::startDragDistance() + 2));
        if (!dropLoop) {
            QModelIndexList dragged;
            for (const QModelIndex& index : tree->selectionModel()->selectedIndexes())
                if (tree->model()->flags(index) & Qt::ItemIsDragEnabled)
                    dragged << index;
            std::unique_ptr<QMimeData> data(tree->model()->mimeData(dragged));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
            const QModelIndex place = target.ViewIndex();
            if (data && at == At::On)
                tree->model()->dropMimeData(data.get(), Qt::MoveAction, -1, -1, place);
            else if (data)
                tree->model()->dropMimeData(data.get(), Qt::MoveAction,
                    place.row() + (at == At::Below ? 1 : 0), 0, place.parent());
        }
        Settle();
    }

    std::vector<std::string> Children(const char* layer) const
    {
        std::vector<std::string> keys;
        for (const ElementPtr& e : doc.Layers().Item(layer)->SubElements())
            keys.push_back(e->IDKey);
        return keys;
    }
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> keys;
        for (const ElementPtr& e : document.Selected().Elements())
            keys.push_back(e->NodeKey);
        return keys;
    }
    using Keys = std::vector<std::string>;
};

TEST_F(TreeDrag, AnElementDraggedAmongItsSiblingsKeepsItsKeyAndUndoesToTheBytesItHad)
{
    const std::string original = WriteTemplateText(doc);
    const ElementPtr c = Element("main", "c");
    DragNode("Ec|Lmain", "Ea|Lmain", At::Above);
    EXPECT_EQ(Children("main"), (Keys { "c", "a", "b", "t", "q", "flag", "pic" }));
    EXPECT_EQ(c->NodeKey, "Ec|Lmain");
    EXPECT_EQ(Node("Ec|Lmain").Row(), Node("Ea|Lmain").Row() - 1);
    EXPECT_EQ(CurrentElement(), c);
    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_EQ(document.UndoStack().undoText(), Q("Move SPRITE:c"));
    EXPECT_TRUE(document.Modified());
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(WriteTemplateText(doc), original);
    EXPECT_EQ(Children("main"), (Keys { "a", "b", "c", "t", "q", "flag", "pic" }));
    EXPECT_FALSE(document.Modified());
    document.UndoStack().redo();
    Settle();
    EXPECT_EQ(Children("main"), (Keys { "c", "a", "b", "t", "q", "flag", "pic" }));

    // Below the last one: to the end, drawn over every other.
    DragNode("Ea|Lmain", "Epic|Lmain", At::Below);
    EXPECT_EQ(Children("main"), (Keys { "c", "b", "t", "q", "flag", "pic", "a" }));
    EXPECT_EQ(document.UndoStack().count(), 2);
}

TEST_F(TreeDrag, SeveralSelectedElementsGoTogetherInTheirOrder)
{
    const std::string original = WriteTemplateText(doc);
    Click("Ea|Lmain");
    QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
        NodePoint("Ec|Lmain"));
    Settle();
    ASSERT_EQ(Selected(), (Keys { "Ea|Lmain", "Ec|Lmain" }));
    DragNode("Ec|Lmain", "Eq|Lmain", At::Below);
    EXPECT_EQ(Children("main"), (Keys { "b", "t", "q", "a", "c", "flag", "pic" }));
    EXPECT_EQ(Selected(), (Keys { "Ea|Lmain", "Ec|Lmain" }));
    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_EQ(document.UndoStack().undoText(), Q("Move 2 elements"));
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(WriteTemplateText(doc), original);
    EXPECT_EQ(Selected(), (Keys { "Ea|Lmain", "Ec|Lmain" }));
}

TEST_F(TreeDrag, AnElementDroppedOnAnotherLayerMovesThereAndTheSelectionFollows)
{
    const std::string original = WriteTemplateText(doc);
    const ElementPtr t = Element("main", "t");
    DragNode("Et|Lmain", "Lother", At::On);
    EXPECT_EQ(Children("other"), (Keys { "noxy", "t" }));
    EXPECT_EQ(Children("main"), (Keys { "a", "b", "c", "q", "flag", "pic" }));
    EXPECT_EQ(t->NodeKey, "Et|Lother");
    EXPECT_EQ(CurrentElement(), t);
    EXPECT_EQ(CurrentLayer(), doc.Layers().Item("other"));
    EXPECT_EQ(SelectedNode(), Node("Et|Lother"));
    // Its properties came with it.
    EXPECT_EQ(Raw("other", "t", "template"), "tbase");
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(WriteTemplateText(doc), original);
    EXPECT_EQ(t->NodeKey, "Et|Lmain");
    EXPECT_EQ(CurrentElement(), t);
}

TEST_F(TreeDrag, AnElementMovedToAnotherLayerTakesTheKeyItsNameGivesThere)
{
    Load("<layer main>\n\t<sprite twin x=1>\n\t<sprite twin x=2>\n</layer>\n"
         "<layer other>\n\t<sprite one>\n</layer>\n");
    Settle();
    Click("Lmain");
    const std::string original = WriteTemplateText(doc);
    const ElementPtr second = doc.Layers().Item("main")->SubElements().Item("twin[0]");
    DragNode("Etwin[0]|Lmain", "Eone|Lother", At::Above);
    EXPECT_EQ(Children("other"), (Keys { "twin", "one" }));
    EXPECT_EQ(second->NodeKey, "Etwin|Lother");
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(second->NodeKey, "Etwin[0]|Lmain");
    EXPECT_EQ(WriteTemplateText(doc), original);
}

TEST_F(TreeDrag, ANameTheOtherLayerHasIsRefusedWithTheReason)
{
    Load("<layer main>\n\t<text title x=1>\n\t<text sub>\n</layer>\n"
         "<layer other>\n\t<text Title>\n</layer>\n");
    Settle();
    Click("Lmain");
    const std::string original = WriteTemplateText(doc);
    DragNode("Etitle|Lmain", "Lother", At::On);
    EXPECT_EQ(WriteTemplateText(doc), original);
    EXPECT_EQ(document.UndoStack().count(), 0);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.back(), Q("Move: Another element in LAYER:other is named Title."));
    // Another name goes.
    DragNode("Esub|Lmain", "Lother", At::On);
    EXPECT_EQ(Children("other"), (Keys { "Title", "sub" }));
}

TEST_F(TreeDrag, LayersAndStatesReorderAmongTheTopLevelNodes)
{
    const std::string original = WriteTemplateText(doc);
    DragNode("Lother", "Lmain", At::Above);
    std::vector<std::string> order;
    for (const ElementPtr& e : doc.Layers())
        order.push_back(e->IDKey);
    EXPECT_EQ(order, (Keys { "other", "main", "st" }));
    EXPECT_EQ(document.UndoStack().undoText(), Q("Move LAYER:other"));
    EXPECT_EQ(SelectedNode(), Node("Lother"));
    // The state goes first, before every layer.
    DragNode("Sst", "Lother", At::Above);
    EXPECT_EQ(doc.Layers().Item(1)->IDKey, "st");
    document.UndoStack().undo();
    document.UndoStack().undo();
    Settle();
    EXPECT_EQ(WriteTemplateText(doc), original);
}

TEST_F(TreeDrag, NothingGoesWhereItCannotBe)
{
    // A reference file's layer beside the file's own.
    document.Reset([&](clsOvrinInterface& d) {
        ReadTemplateText(d, "<layer shared>\n\t<sprite s x=1 y=1>\n</layer>\n", true);
        ReadTemplateText(d, kTemplate, false);
    });
    Settle();
    Click("Lmain");
    const std::string original = WriteTemplateText(doc);
    struct Case {
        const char* from;
        const char* to;
        At at;
    };
    const Case cases[] = {
        { "Ea|Lmain", "Lshared", At::On }, // into a reference file's layer
        { "Ea|Lmain", "Es|Lshared", At::Above },
        { "Ea|Lmain", "Lother", At::Above }, // among the top-level nodes
        { "Lother", "Eb|Lmain", At::Above }, // a layer into a layer
        { "Lother", "Ttbase", At::Above }, // among the templates
        { "Es|Lshared", "Eb|Lmain", At::Above }, // out of a reference file's layer
        { "Ttbase", "Lother", At::Below }, // a template
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        DragNode(c.from, c.to, c.at);
        EXPECT_EQ(WriteTemplateText(doc), original);
        EXPECT_EQ(document.UndoStack().count(), 0);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
