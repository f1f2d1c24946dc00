// Hiding and locking while working, as a designer does it: the eye and the lock of a row clicked
// in the tree, the menus' toggles, what the preview then draws and lets be picked or moved, and
// that none of it is an edit of the file.
#include "../EditingFixture.h"

#include "document/TemplateWriter.h"
#include "editing/ViewStates.h"
#include "editing/panels/StructureMenus.h"
#include "editing/tree/DocumentTreeModel.h"
#include "paths/Settings.h"

#include <QUndoStack>

namespace {

constexpr int kEye = DocumentTreeModel::kHiddenColumn;
constexpr int kLock = DocumentTreeModel::kLockedColumn;
const QColor kBox(20, 120, 200);
// The box of the selected element, drawn highlighted.
const QColor kHighlighted(235, 135, 55);

class HideLock : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        Click("Lmain");
        Settle();
    }

    ViewStates& States() { return views->States(); }

    // A row's eye or lock where the view shows it.
    QRect IconRect(const std::string& key, int column)
    {
        TreeNode node = Node(key);
        EXPECT_NE(node, nullptr) << key;
        node.Reveal();
        return widgets->tvwObjects->visualRect(node.ViewIndex().siblingAtColumn(column));
    }
    void ClickIcon(const std::string& key, int column)
    {
        const QRect r = IconRect(key, column);
        ASSERT_FALSE(r.isEmpty()) << key;
        QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, {}, r.center());
        Settle();
    }
    QVariant IconData(const std::string& key, int column, int role)
    {
        return Node(key).ViewIndex().siblingAtColumn(column).data(role);
    }

    // The colour the preview shows at a template pixel.
    QColor Shown(int x, int y) const
    {
        return widgets->pctTemplate->Surface().Image().pixelColor(x, y);
    }
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> names;
        for (const ElementPtr& e : document.Selected().Elements())
            names.push_back(e->strName);
        return names;
    }
    QColor Greyed() const
    {
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    }
};

TEST_F(HideLock, TheEyeHidesAnElementFromThePreviewWithoutAnEdit)
{
    const std::string original = WriteTemplateText(doc);
    // a alone covers 12,12.
    ASSERT_EQ(Shown(12, 12), kBox);
    ClickIcon("Ea|Lmain", kEye);
    EXPECT_TRUE(States().Hidden(*Element("main", "a")));
    EXPECT_NE(Shown(12, 12), kBox);
    // b beneath it still shows where a covered it.
    EXPECT_EQ(Shown(22, 22), kBox);
    // The row is greyed, with a closed eye; the click selected nothing.
    EXPECT_EQ(Node("Ea|Lmain").foreground().color(), Greyed());
    EXPECT_EQ(IconData("Ea|Lmain", kEye, Qt::ToolTipRole).toString(), Q("Hidden: click to show"));
    EXPECT_NE(Node("Eb|Lmain").foreground().color(), Greyed());
    EXPECT_EQ(SelectedNode(), Node("Lmain"));
    // Not an edit: nothing to undo, the file as it was, not modified.
    EXPECT_EQ(document.UndoStack().count(), 0);
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(WriteTemplateText(doc), original);

    // Selected in the tree, it is still not drawn, and there is no frame to drag.
    Click("Ea|Lmain");
    Settle();
    EXPECT_NE(Shown(12, 12), kBox);
    EXPECT_NE(Shown(12, 12), kHighlighted);
    EXPECT_TRUE(widgets->mshObject->isHidden());
    EXPECT_GT(Row("x"), 0);

    // A second click shows it again.
    ClickIcon("Ea|Lmain", kEye);
    EXPECT_FALSE(States().Hidden(*Element("main", "a")));
    EXPECT_EQ(Shown(12, 12), kHighlighted);
    EXPECT_FALSE(widgets->mshObject->isHidden());
}

TEST_F(HideLock, AHiddenLayerHidesItsElementsInTheLayerAndInTheState)
{
    ClickIcon("Lmain", kEye);
    for (const QPoint p : { QPoint(12, 12), QPoint(62, 52) })
        EXPECT_NE(Shown(p.x(), p.y()), kBox) << p.x() << "," << p.y();
    // Its elements' rows are greyed and their eyes say why, their own marks unset.
    EXPECT_EQ(Node("Ec|Lmain").foreground().color(), Greyed());
    EXPECT_EQ(IconData("Ec|Lmain", kEye, Qt::ToolTipRole).toString(), Q("Hidden with its layer"));
    EXPECT_FALSE(States().Has(*Element("main", "c"), ViewStates::kHidden));
    // Nothing of it can be clicked: the click selects the layer.
    MouseDownInPreview(30, 30);
    EXPECT_EQ(CurrentElement(), nullptr);
    // The state that uses it leaves it out too; its other layer is drawn.
    Click("Sst");
    Settle();
    EXPECT_NE(Shown(62, 52), kBox);
    EXPECT_EQ(Shown(2, 2), kBox);
    // Shown again.
    ClickIcon("Lmain", kEye);
    Click("Lmain");
    Settle();
    EXPECT_EQ(Shown(12, 12), kBox);
    EXPECT_NE(Node("Ec|Lmain").foreground().color(), Greyed());
}

TEST_F(HideLock, ALockedElementIsNotPickedAndTheClickGoesToWhatLiesBelow)
{
    // a (z=2) lies over b where both are.
    MouseDownInPreview(22, 22);
    ASSERT_EQ(CurrentElement(), Element("main", "a"));
    Click("Lmain");
    ClickIcon("Ea|Lmain", kLock);
    EXPECT_TRUE(States().Locked(*Element("main", "a")));
    EXPECT_EQ(
        IconData("Ea|Lmain", kLock, Qt::ToolTipRole).toString(), Q("Locked: click to unlock"));
    EXPECT_EQ(Node("Ea|Lmain").foreground().color(), Greyed());
    MouseDownInPreview(22, 22);
    EXPECT_EQ(CurrentElement(), Element("main", "b"));
    // Where a alone is, the click finds the layer.
    MouseDownInPreview(12, 12);
    EXPECT_EQ(CurrentElement(), nullptr);
    // A rubber band and a Ctrl+click leave it out.
    MouseDownInPreview(62, 52);
    QTest::mouseClick(widgets->pctTemplate, Qt::LeftButton, Qt::ControlModifier, QPoint(12, 12));
    Settle();
    EXPECT_EQ(Selected(), (std::vector<std::string> { "c" }));
    PointerDriver pointer(window.get());
    PreviewWidget* preview = widgets->pctTemplate;
    const QPoint from = pointer.At(preview, preview->ToWidget(QPoint(3, 3)));
    const QPoint to = pointer.At(preview, preview->ToWidget(QPoint(56, 56)));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window->windowHandle(), (from + to) / 2);
    QTest::mouseMove(window->windowHandle(), to);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, to);
    Settle();
    EXPECT_EQ(Selected(), (std::vector<std::string> { "b", "c" }));
    EXPECT_FALSE(document.Modified());
}

TEST_F(HideLock, ALockedElementSelectedInTheTreeIsEditedInTheGridButNotMoved)
{
    ClickIcon("Ea|Lmain", kLock);
    Click("Ea|Lmain");
    Settle();
    // Drawn and listed, without the frame of handles.
    EXPECT_EQ(Shown(12, 12), kHighlighted);
    EXPECT_TRUE(widgets->mshObject->isHidden());
    ASSERT_GT(Row("x"), 0);
    // The arrow keys on the preview move nothing.
    widgets->pctTemplate->setFocus();
    QTest::keyClick(widgets->pctTemplate, Qt::Key_Right);
    Settle();
    EXPECT_EQ(Raw("main", "a", "x"), "10");
    EXPECT_EQ(document.UndoStack().count(), 0);
    // The grid still edits it.
    TypeValue("x", "14");
    EXPECT_EQ(Raw("main", "a", "x"), "14");
    EXPECT_EQ(document.UndoStack().count(), 1);
    // Unlocked, it has its frame again and moves.
    ClickIcon("Ea|Lmain", kLock);
    EXPECT_FALSE(widgets->mshObject->isHidden());
    widgets->pctTemplate->setFocus();
    QTest::keyClick(widgets->pctTemplate, Qt::Key_Right);
    Settle();
    EXPECT_EQ(Raw("main", "a", "x"), "15");
}

TEST_F(HideLock, ALockedLayerLocksItsElements)
{
    ClickIcon("Lmain", kLock);
    EXPECT_TRUE(States().Locked(*Element("main", "c")));
    EXPECT_EQ(IconData("Ec|Lmain", kLock, Qt::ToolTipRole).toString(), Q("Locked with its layer"));
    MouseDownInPreview(62, 52);
    EXPECT_EQ(CurrentElement(), nullptr);
    // An element of its layer selected in the tree has no frame.
    Click("Ec|Lmain");
    Settle();
    EXPECT_TRUE(widgets->mshObject->isHidden());
}

TEST_F(HideLock, TheMenusToggleTheSelectedLayerOrElements)
{
    // The element menu's Hide on one of several selected hides them all.
    Click("Ea|Lmain");
    QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, Qt::ControlModifier,
        NodePoint("Ec|Lmain"));
    Settle();
    RightClick("Ec|Lmain", "Hide");
    EXPECT_TRUE(States().Has(*Element("main", "a"), ViewStates::kHidden));
    EXPECT_TRUE(States().Has(*Element("main", "c"), ViewStates::kHidden));
    EXPECT_FALSE(States().Has(*Element("main", "b"), ViewStates::kHidden));
    // The item now reads Show, and shows them again.
    RightClick("Ec|Lmain", "Show");
    EXPECT_FALSE(States().Has(*Element("main", "a"), ViewStates::kHidden));
    EXPECT_FALSE(States().Has(*Element("main", "c"), ViewStates::kHidden));
    // The layer menu's Lock and Unlock.
    RightClick("Lother", "Lock");
    EXPECT_TRUE(States().Has(*doc.Layers().Item("other"), ViewStates::kLocked));
    RightClick("Lother", "Unlock");
    EXPECT_FALSE(States().Has(*doc.Layers().Item("other"), ViewStates::kLocked));
    // A template has neither.
    dialogs.menuChoices.clear();
    QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::RightButton, {}, NodePoint("Ttother"));
    Settle();
    QStringList offered;
    for (QAction* action : views->Menus().mnuElement->actions())
        if (action->isVisible() && !action->isSeparator())
            offered << action->text();
    EXPECT_FALSE(offered.contains(Q("Hide")));
    EXPECT_FALSE(offered.contains(Q("Lock")));
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(document.UndoStack().count(), 0);
}

TEST_F(HideLock, TheMarkFollowsItsElementThroughARenameARemovalAndItsUndo)
{
    SettingsKeys kept;
    States().SetStore(&kept);
    States().SetFile("F:main.ui");
    const ElementPtr b = Element("main", "b");
    ClickIcon("Eb|Lmain", kEye);
    dialogs.inputs.push_back(Q("box"));
    RightClick("Eb|Lmain", "Rename\u2026");
    ASSERT_EQ(b->NodeKey, "Ebox|Lmain");
    EXPECT_TRUE(States().Hidden(*b));
    EXPECT_EQ(IconData("Ebox|Lmain", kEye, Qt::ToolTipRole).toString(), Q("Hidden: click to show"));
    States().Store();
    EXPECT_EQ(kept.Get("ViewState1").value_or(""), "F:main.ui\tHEbox|Lmain");
    // Removed, it is not kept for the next run; brought back by an undo, it is hidden still.
    RightClick("Ebox|Lmain", "Remove Object");
    States().Store();
    EXPECT_FALSE(kept.Get("ViewState1").has_value());
    document.UndoStack().undo();
    Settle();
    EXPECT_TRUE(States().Hidden(*b));
    EXPECT_EQ(Node("Ebox|Lmain").foreground().color(), Greyed());
    States().SetStore(nullptr);
}

TEST_F(HideLock, OnlyTheFileOwnLayersAndElementsHaveAnEyeAndALock)
{
    // A layer read from a reference file, beside the file's own.
    document.Reset([&](clsOvrinInterface& d) {
        ReadTemplateText(d, "<layer shared>\n\t<sprite s x=1 y=1 bmp=box.bmp>\n</layer>\n", true);
        ReadTemplateText(d, kTemplate, false);
    });
    Settle();
    for (const char* key :
        { "Lshared", "Es|Lshared", "Ttother", "Sst", "Umain|Sst", "Px|Ea|Lmain" })
        EXPECT_FALSE(IconData(key, kEye, Qt::DecorationRole).isValid()) << key;
    for (const char* key : { "Lmain", "Ea|Lmain" })
        EXPECT_TRUE(IconData(key, kEye, Qt::DecorationRole).isValid()) << key;
    // A click where a reference layer's eye would be hides nothing.
    const QRect r = IconRect("Lshared", kEye);
    QTest::mouseClick(widgets->tvwObjects->viewport(), Qt::LeftButton, {}, r.center());
    Settle();
    EXPECT_TRUE(States().Empty());
}

} // namespace
