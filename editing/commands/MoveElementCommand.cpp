/*
 * Sets an element's x and y and remembers, for each coordinate, whether it was changed or added.
 * ApplyOne and RevertOne share that record: an old value is restored, an added property is taken
 * out and later put back as the same object. Nudges also carry a key time, by which CanMerge
 * decides whether the next one joins this step.
 */
#include "MoveElementCommand.h"

MoveElementCommand::MoveElementCommand(EditorDocument& document, ElementPtr element, std::int64_t x,
    std::int64_t y, Kind kind, std::uint64_t keyTime)
    : EditCommand(document)
    , mElement(std::move(element))
    , mKind(kind)
    , mKeyTime(keyTime)
{
    mX.name = "x";
    mX.newRaw = std::to_string(x);
    mY.name = "y";
    mY.newRaw = std::to_string(y);
    setText(QStringLiteral("Move ") + Label(*mElement));
}

void MoveElementCommand::ApplyOne(Coordinate& c)
{
    if (!c.property) {
        // The first run: the element's first x (or y), or a new one.
        c.property = mElement->Properties.PropertyExist(c.name);
        if (!c.property) {
            c.added = true;
            c.property = AddProperty(mElement, c.name, "");
            // Read after the add, so it is the new property's own 1-based place: with 4 properties
            // before, x records 5 and y, if added too, 6.
            c.position = mElement->Properties.Count();
        } else {
            c.oldRaw = c.property->value;
        }
    } else if (c.added) {
        InsertProperty(mElement, c.property, c.position);
    }
    SetValue(mElement, c.property, c.newRaw);
}

void MoveElementCommand::RevertOne(Coordinate& c)
{
    if (c.added) {
        TakeProperty(mElement, c.property);
        // The first run added it empty before setting the value; clearing it lets a redo start
        // from the same state.
        c.property->value.clear();
    } else {
        SetValue(mElement, c.property, c.oldRaw);
    }
}

void MoveElementCommand::Apply()
{
    // Checked on the first run only, as a redo also finds undone steps above it. With 5 commands
    // of which 2 are undone, index is 3 and count is 5.
    if (!Done()) {
        // The stack runs a pushed command before it drops the undone steps above the top.
        const QUndoStack& stack = mDocument.UndoStack();
        mReplacedUndone = stack.index() < stack.count();
    }
    ApplyOne(mX);
    ApplyOne(mY);
}

void MoveElementCommand::Revert()
{
    // In the reverse order, so that added properties leave from the end.
    RevertOne(mY);
    RevertOne(mX);
}

bool MoveElementCommand::CanMerge(const MoveElementCommand& next) const
{
    return next.id() == id() && next.mElement == mElement && !next.mReplacedUndone
        && NudgeBurst::Follows(mKeyTime, next.mKeyTime);
}

bool MoveElementCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const MoveElementCommand*>(other);
    if (!CanMerge(*next))
        return false;
    // The next nudge has already run, so only its target values are taken over. oldRaw stays, and
    // one undo goes back to before the first nudge.
    mX.newRaw = next->mX.newRaw;
    mY.newRaw = next->mY.newRaw;
    // The window moves with the burst: keys at 1000, 1900 and 2800 ms all merge, though the last
    // is 1800 ms after the first.
    mKeyTime = next->mKeyTime;
    return true;
}

bool MoveElementCommand::WouldChange(const clsElement& element, std::int64_t x, std::int64_t y)
{
    const PropertyPtr px = element.Properties.PropertyExist("x");
    const PropertyPtr py = element.Properties.PropertyExist("y");
    // Compares text, not numbers: a stored "010" counts as a change when x is 10.
    return !px || !py || px->value != std::to_string(x) || py->value != std::to_string(y);
}
