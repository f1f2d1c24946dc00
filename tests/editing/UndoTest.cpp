// Undo and redo of every kind of edit: the document, the bytes a save writes and the tree come
// back exactly as they were, and a long random sequence of edits undoes to the original file.
#include "EditingFixture.h"

#include "document/TemplateWriter.h"
#include "editing/commands/AddElementCommand.h"
#include "editing/commands/AddLayerCommand.h"
#include "editing/commands/AddPropertyCommand.h"
#include "editing/commands/MoveElementCommand.h"
#include "editing/commands/RemoveElementCommand.h"
#include "editing/commands/RemoveLayerCommand.h"
#include "editing/commands/RemovePropertyCommand.h"
#include "editing/commands/SetPropertyValueCommand.h"
#include "editing/commands/SetStringValueCommand.h"

#include <functional>
#include <random>

namespace {

// Every element with its key and every property with its key and raw value, in order: what a
// save does not show (keys) as well as what it does.
void DumpList(std::string& out, const clsElements& list, int depth)
{
    // Goes depth first, an element before its children, so two dumps are equal only when the order
    // and the nesting agree as well as the contents.
    for (const ElementPtr& e : list) {
        // Two spaces for each level keep the nesting in the text: an element at depth 1 starts
        // with two spaces, its child with four.
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + e->ElementType() + " ["
            + e->IDKey + "]";
        // Properties are written in list order, so one that an undo puts back at another place
        // changes the dump even if its key and value are right.
        for (const PropertyPtr& p : e->Properties)
            out += " " + p->IDKey() + "=" + p->value;
        out += "\n";
        if (e->HasSubElements())
            DumpList(out, e->SubElements(), depth + 1);
    }
}

// Puts the four lists into one text, always in the same order and each from depth 0, so that a
// single string comparison covers the whole document.
std::string Dump(const clsOvrinInterface& doc)
{
    std::string out;
    DumpList(out, doc.Headers(), 0);
    DumpList(out, doc.Templates(), 0);
    DumpList(out, doc.Fonts(), 0);
    DumpList(out, doc.Layers(), 0);
    return out;
}

// The tree as the user sees it: every node's key and text, in order, as far as it is open.
std::string TreeDump(ObjectTreeView& tree)
{
    std::string out;
    QAbstractItemModel* model = tree.model();
    // Nodes still to be written, each with its depth; the last one is taken first, which gives
    // tree order without recursion.
    std::vector<std::pair<QModelIndex, int>> pending;
    // Pushed from the last row to the first, because the back is popped first: rows 0, 1, 2 go in
    // as 2, 1, 0 and come out as 0, 1, 2.
    for (int row = model->rowCount() - 1; row >= 0; --row)
        pending.emplace_back(model->index(row, 0), 0);
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + tree.KeyOf(index) + " "
            + index.data().toString().toStdString() + "\n";
        // The children of a closed node are left out, so a test that wants changes in them noticed
        // has to open the node before it takes a dump.
        if (!tree.isExpanded(index))
            continue;
        for (int row = model->rowCount(index) - 1; row >= 0; --row)
            pending.emplace_back(model->index(row, 0, index), depth + 1);
    }
    return out;
}

// The tests take a State with Now() around an edit and compare the states after undo and redo. The
// stack is the document's own, the one that Submit and the menu actions are counted on here.
class Undo : public EditingFixture {
protected:
    // Three views of one moment. They can differ separately: the dump holds keys that the saved
    // bytes do not, and the tree can be out of step with a document that is right.
    struct State {
        std::string dump;
        std::string bytes;
        std::string tree;
        bool operator==(const State&) const = default;
    };
    // Compares field by field, so a failure tells which of the three views differs and prints its
    // text.
    static void ExpectSame(const State& a, const State& b)
    {
        EXPECT_EQ(a.dump, b.dump);
        EXPECT_EQ(a.bytes, b.bytes);
        EXPECT_EQ(a.tree, b.tree);
    }
    State Now()
    {
        // Must come before the three dumps, so that they describe the editor after its pending
        // work and not halfway through it.
        Settle();
        return { Dump(doc), WriteTemplateText(doc), TreeDump(*widgets->tvwObjects) };
    }
    QUndoStack& Stack() { return document.UndoStack(); }
};

TEST_F(Undo, EveryKindOfEditUndoesAndRedoesExactly)
{
    // The commands are made by functions and not up front: each looks its elements up when its row
    // runs, after the row before has been undone.
    const struct Row {
        const char* kind;
        std::function<EditCommand*()> make;
        const char* text;
    } rows[] = {
        { "set value",
            [this] {
                ElementPtr e = Element("main", "q");
                return new SetPropertyValueCommand(
                    document, e, e->Properties.PropertyExist("color"), "#00FF00");
            },
            "Set color of TEXT:q" },
        { "set typed text",
            [this] {
                ElementPtr e = Element("main", "q");
                std::string refusal;
                // The result owns the command; release() gives that up, so that this row returns a
                // bare pointer like the others.
                return SetStringValueCommand::Create(
                    document, e, e->Properties.PropertyExist("text"), "New words", refusal)
                    .release();
            },
            "Set text of TEXT:q" },
        { "add property",
            [this] { return new AddPropertyCommand(document, Element("main", "a"), "x", "0"); },
            "Add x to SPRITE:a" },
        { "remove property in the middle",
            [this] {
                ElementPtr e = Element("main", "t");
                return new RemovePropertyCommand(document, e, e->Properties.Item("y"));
            },
            "Remove y of TEXT:t" },
        { "remove a layer's property",
            [this] {
                // A layer is an element too, so the same command takes it directly as the owner of
                // the property.
                ElementPtr l = doc.Layers().Item("main");
                return new RemovePropertyCommand(document, l, l->Properties.Item("z"));
            },
            "Remove z of LAYER:main" },
        { "add element",
            [this] {
                // The layer already has an element named a, so this also covers adding a second
                // one of the same name; the row that adds a layer named main does the same for
                // layers.
                return new AddElementCommand(document, doc.Layers().Item("main"), "a", "TEXT");
            },
            "Add TEXT:a" },
        { "remove element in the middle",
            [this] {
                return new RemoveElementCommand(
                    document, doc.Layers().Item("main"), Element("main", "b"));
            },
            "Remove SPRITE:b" },
        { "add layer", [this] { return new AddLayerCommand(document, "main"); }, "Add LAYER:main" },
        { "remove the first layer",
            [this] { return new RemoveLayerCommand(document, doc.Layers().Item("main")); },
            "Remove LAYER:main" },
        { "move adding x and y",
            [this] { return new MoveElementCommand(document, Element("other", "noxy"), 5, 6); },
            "Move SPRITE:noxy" },
        { "move", [this] { return new MoveElementCommand(document, Element("main", "a"), 1, 2); },
            "Move SPRITE:a" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Every node is built, so the tree shows all that changes.
        widgets->tvwObjects->expandAll();
        const State before = Now();
        // Holds for each row only because the row before ended with an undo back to the unmodified
        // document.
        ASSERT_FALSE(document.Modified());
        EditCommand* command = row.make();
        ASSERT_NE(command, nullptr);
        // Checked before Submit, after which the test no longer touches the pointer.
        EXPECT_EQ(command->text(), Q(row.text));
        document.Submit(command);
        const State after = Now();
        // Without a change the comparisons below would pass for a command that does nothing.
        EXPECT_NE(after.dump, before.dump);
        EXPECT_TRUE(document.Modified());
        Stack().undo();
        ExpectSame(Now(), before);
        EXPECT_FALSE(document.Modified());
        // Undo, redo and undo again: the second undo finds a redo that restores the visible state
        // but leaves the command unable to go back. It also gives the next row its unmodified
        // start.
        Stack().redo();
        ExpectSame(Now(), after);
        Stack().undo();
        ExpectSame(Now(), before);
    }
}

TEST_F(Undo, NudgesOfOneElementWithinASecondAreOneStep)
{
    // The positions are absolute, not offsets: x goes 11, 12, 13, 14, 15 from the 10 it has in the
    // file.
    for (int i = 1; i <= 5; ++i)
        document.Submit(new MoveElementCommand(
            document, Element("main", "a"), 10 + i, 10, MoveElementCommand::Kind::Nudge));
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Raw("main", "a", "x"), "15");
    // A drag is a step of its own, and so is a nudge of another element.
    document.Submit(new MoveElementCommand(document, Element("main", "a"), 40, 40));
    document.Submit(new MoveElementCommand(
        document, Element("main", "b"), 1, 1, MoveElementCommand::Kind::Nudge));
    // The five nudges as one, the drag, and the nudge of b.
    EXPECT_EQ(Stack().count(), 3);
    // Takes back b's nudge, then the drag (a from 40 to 15), then the joined nudges (15 to 10).
    Stack().undo();
    Stack().undo();
    Stack().undo();
    EXPECT_EQ(Raw("main", "a", "x"), "10");
}

// A burst of nudges is one step only while its keys follow within the auto-repeat time and no
// other step came between; key times are the key events' own, so the test sets them.
TEST_F(Undo, NudgesAreOneStepWhileTheirKeysFollowClosely)
{
    const std::uint64_t t = 5'000'000; // somewhere in a session of the window system
    // Sets an absolute x and always y=10, with the given time in milliseconds as the time of the
    // key.
    const auto nudge = [this](const char* element, std::int64_t x, std::uint64_t at) {
        document.Submit(new MoveElementCommand(
            document, Element("main", element), x, 10, MoveElementCommand::Kind::Nudge, at));
    };
    const struct Row {
        const char* what;
        std::function<void()> steps; // a is at x=10 before; it ends at x=13
        int count;
        const char* afterOneUndo; // a's x once the last step is undone
    } rows[] = {
        { "keys held down",
            [&] {
                nudge("a", 11, t);
                nudge("a", 12, t + 40);
                nudge("a", 13, t + 80);
            },
            1, "10" },
        { "a second apart at most",
            [&] {
                // The limit itself still counts: a gap of exactly 1000 joins, and the next row's
                // 1001 does not.
                nudge("a", 12, t);
                nudge("a", 13, t + 1000);
            },
            1, "10" },
        { "a pause longer than the auto-repeat time",
            [&] {
                nudge("a", 12, t);
                nudge("a", 13, t + 1001);
            },
            2, "12" },
        { "a key from a clock that started later",
            [&] {
                // A time before the last one does not join either, however the difference would
                // come out in unsigned numbers.
                nudge("a", 12, t);
                nudge("a", 13, 0);
            },
            2, "12" },
        { "another element's nudge, undone, came between",
            [&] {
                // After the undo a's nudge is the last step again and only 80 ms old, yet the next
                // must not join it. The count is 2 and not 3 because a new step drops the undone
                // one.
                nudge("a", 12, t);
                nudge("b", 1, t + 40);
                Stack().undo();
                nudge("a", 13, t + 80);
            },
            2, "12" },
        { "a drag, undone, came between",
            [&] {
                nudge("a", 12, t);
                document.Submit(new MoveElementCommand(document, Element("main", "c"), 1, 1));
                Stack().undo();
                nudge("a", 13, t + 80);
            },
            2, "12" },
        { "the nudge itself undone and redone",
            [&] {
                // Undo and redo of the step itself bring no other step between, so the nudge at t
                // + 80 still joins and one undo goes all the way to 10.
                nudge("a", 12, t);
                Stack().undo();
                Stack().redo();
                nudge("a", 13, t + 80);
            },
            1, "10" },
        { "a save between",
            [&] {
                // Had the second nudge joined the saved step, one undo would go from 13 to 10 and
                // the saved x=12 could not be reached again.
                nudge("a", 12, t);
                document.MarkSaved();
                nudge("a", 13, t + 40);
            },
            2, "12" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Loaded anew for each row, so that a starts at x=10 and the count is of this row's steps
        // alone.
        Load(kTemplate);
        row.steps();
        EXPECT_EQ(Raw("main", "a", "x"), "13");
        EXPECT_EQ(Stack().count(), row.count);
        // Shows where the steps were divided, which the count alone does not: one joined step goes
        // back to 10, two steps only to 12.
        Stack().undo();
        EXPECT_EQ(Raw("main", "a", "x"), row.afterOneUndo);
    }
}

// The arrow keys' own times decide, not when the preview gets to them.
TEST_F(Undo, NudgeKeysPressedFarApartAreStepsOfTheirOwn)
{
    Click("Ea|Lmain");
    widgets->pctTemplate->setFocus();
    const auto key = [this](std::uint64_t at) {
        // QTest gives a key no time of its own; this is the event it would deliver, timed.
        for (QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier);
            event.setTimestamp(at);
            // Delivered before the call returns, so the event may live on the stack of this loop.
            QApplication::sendEvent(widgets->pctTemplate, &event);
        }
        Settle();
    };
    key(7'000'000);
    key(7'000'030);
    key(7'000'060);
    // 4940 ms after the key before, while the first three are 30 ms apart: those make one step
    // from 10 to 13, this one a second step to 14.
    key(7'005'000);
    EXPECT_EQ(Raw("main", "a", "x"), "14");
    ASSERT_EQ(Stack().count(), 2);
    Stack().undo();
    EXPECT_EQ(Raw("main", "a", "x"), "13");
}

TEST_F(Undo, UndoingSelectsTheRestoredNodeAndUndoingAnAddItsParent)
{
    RightClick("Eb|Lmain", "Remove Object");
    ASSERT_EQ(Node("Eb|Lmain"), nullptr);
    Stack().undo();
    Settle();
    // The node is looked up again after the undo, since the one removed was gone from the tree.
    EXPECT_EQ(SelectedNode(), Node("Eb|Lmain"));
    EXPECT_EQ(CurrentElement(), Element("main", "b"));
    EXPECT_EQ(widgets->mshObject->FrameRect().toRect(), QRect(20, 20, 40, 30));

    // The answer to the name question has to be waiting before the menu entry is chosen, because
    // the whole addition runs within RightClick.
    dialogs.inputs = { Q("fresh") };
    RightClick("Lmain", "SPRITE");
    ASSERT_NE(Node("Efresh|Lmain"), nullptr);
    Stack().undo();
    Settle();
    EXPECT_EQ(Node("Efresh|Lmain"), nullptr);
    // The added node no longer exists, so the selection falls to the layer it was added to.
    EXPECT_EQ(SelectedNode(), Node("Lmain"));
    EXPECT_EQ(CurrentLayer(), doc.Layers().Item("main"));
}

// 200 edits of every kind, chosen by a seeded generator, then all undone and all redone.
TEST(UndoExample, ARandomSequenceUndoesToTheOriginalFileAndRedoesToTheEdited)
{
    const std::string example = std::string(OVRIN8_EXAMPLES) + "/skin/800_480/ui/main_800_480.ui";
    EditorDocument document;
    for (const PlannedFile& planned : PlanOpenFile(example))
        ReadTemplateFile(document.Document(), planned.path, planned.bExternal);
    clsOvrinInterface& doc = document.Document();
    const std::string original = WriteTemplateText(doc);

    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937 random(20261218);
    auto pick
        = [&](int n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
    // The file's own layers, and every element of them.
    auto layers = [&] {
        std::vector<ElementPtr> out;
        for (const ElementPtr& l : doc.Layers())
            if (!l->bExternal)
                out.push_back(l);
        return out;
    };
    int pushed = 0;
    for (int step = 0; step < 200; ++step) {
        // Collected again at each step, because the edits add and remove layers.
        std::vector<ElementPtr> own = layers();
        if (own.empty())
            break;
        ElementPtr layer = own[static_cast<std::size_t>(pick(static_cast<int>(own.size())))];
        const std::int32_t children = layer->HasSubElements() ? layer->SubElements().Count() : 0;
        // Item counts from 1, so with 3 children this picks 1 to 3. In an empty layer the layer
        // itself stands in, and the cases that need a child then do nothing.
        ElementPtr element = children > 0 ? layer->SubElements().Item(1 + pick(children)) : layer;
        const std::int32_t properties = element->Properties.Count();
        EditCommand* command = nullptr;
        switch (pick(8)) {
        case 0:
            if (properties > 0)
                command = new SetPropertyValueCommand(document, element,
                    element->Properties.Item(1 + pick(properties)), "v" + std::to_string(step));
            break;
        case 1:
            command = new AddPropertyCommand(
                document, element, pick(2) ? "x" : "extra", std::to_string(step));
            break;
        case 2:
            if (properties > 0)
                command = new RemovePropertyCommand(
                    document, element, element->Properties.Item(1 + pick(properties)));
            break;
        case 3:
            // Any place from the first to one past the last: with 3 children 1 to 4. A layer
            // without children gets 0. The names repeat on purpose of the choice, so equal names
            // occur among the elements.
            command = new AddElementCommand(document, layer, pick(2) ? "e" : "new", "TEXT",
                children > 0 ? 1 + pick(children + 1) : 0);
            break;
        case 4:
            if (element != layer)
                command = new RemoveElementCommand(document, layer, element);
            break;
        case 5:
            command = new AddLayerCommand(document, pick(2) ? "added" : "main_menu");
            break;
        case 6:
            // One in four of one in eight, about 6 of the 200 steps, so that layers rarely run out
            // and end the loop early.
            if (pick(4) == 0)
                command = new RemoveLayerCommand(document, layer);
            break;
        default:
            if (element != layer)
                command = new MoveElementCommand(document, element, pick(800), pick(480),
                    pick(2) ? MoveElementCommand::Kind::Nudge : MoveElementCommand::Kind::Drag);
            break;
        }
        // Still null when the case drawn had nothing to work on, such as no property or no child.
        if (command) {
            document.Submit(command);
            ++pushed;
        }
    }
    // Counts submitted commands, not steps on the stack, where nudges may have joined. It makes
    // sure that not too many draws came to nothing.
    ASSERT_GT(pushed, 120);
    const std::string edited = WriteTemplateText(doc);
    // If the edits left the text as it was, the comparison after the undos would prove nothing.
    ASSERT_NE(edited, original);
    while (document.UndoStack().canUndo())
        document.UndoStack().undo();
    EXPECT_EQ(WriteTemplateText(doc), original);
    EXPECT_FALSE(document.Modified());
    // Each redo has to work on what the undos before it restored, so one inexact undo or redo
    // anywhere in the sequence can show up here.
    while (document.UndoStack().canRedo())
        document.UndoStack().redo();
    EXPECT_EQ(WriteTemplateText(doc), edited);
}

} // namespace
