/*
 * Runs a list of edits as one undo step and keeps the layer and elements to select around it.
 * Apply walks the steps forward and Revert backward, so a later step may build on an earlier one.
 * Groups made only of nudges report a shared id, which lets the undo stack offer them to
 * mergeWith.
 */
#include "GroupCommand.h"

#include "MoveElementCommand.h"

namespace {

constexpr int kNudgesId = 2;

} // namespace

GroupCommand::GroupCommand(EditorDocument& document, const QString& text,
    std::vector<std::unique_ptr<EditCommand>> steps, ElementPtr layer,
    std::vector<ElementPtr> selected)
    : EditCommand(document)
    , mSteps(std::move(steps))
    , mLayer(std::move(layer))
    , mSelected(std::move(selected))
{
    setText(text);
}

ElementPtr GroupCommand::Subject() const
{
    return mSteps.empty() ? mLayer : mSteps.front()->Subject();
}

int GroupCommand::id() const
{
    // One step that is not a nudge makes the group unmergeable: QUndoStack does not try to merge a
    // command whose id is -1.
    for (const auto& step : mSteps)
        if (step->id() != MoveElementCommand::kNudgeId)
            return -1;
    return mSteps.empty() ? -1 : kNudgesId;
}

bool GroupCommand::mergeWith(const QUndoCommand* other)
{
    // The stack offers only commands of equal id, so both groups hold nudges alone. The casts here
    // and below rest on that.
    const auto* next = static_cast<const GroupCommand*>(other);
    if (next->mSteps.size() != mSteps.size())
        return false;
    // Steps are compared pairwise by index, and all pairs are checked before one is merged. A
    // refusal halfway would otherwise leave some elements with the new position and others without
    // it.
    for (std::size_t i = 0; i < mSteps.size(); ++i)
        if (!static_cast<const MoveElementCommand&>(*mSteps[i])
                 .CanMerge(static_cast<const MoveElementCommand&>(*next->mSteps[i])))
            return false;
    for (std::size_t i = 0; i < mSteps.size(); ++i)
        mSteps[i]->mergeWith(next->mSteps[i].get());
    return true;
}

void GroupCommand::Apply()
{
    for (const auto& step : mSteps)
        ApplyStep(*step);
}

void GroupCommand::Revert()
{
    for (auto it = mSteps.rbegin(); it != mSteps.rend(); ++it)
        RevertStep(**it);
}

std::string GroupCommand::SelectionAfterRedo() const
{
    return mSelected.empty() ? (mLayer ? mLayer->NodeKey : std::string())
                             : mSelected.back()->NodeKey;
}

void GroupCommand::ShowSelection(bool afterRedo)
{
    // Elements a step took out are no longer there to select; those it moved from another
    // layer are selected where an undo puts them back.
    const std::vector<ElementPtr>& wanted
        = afterRedo && !mSelectedAfterRedo.empty() ? mSelectedAfterRedo : mSelected;
    ElementPtr layer = mLayer;
    const auto holds = [](const ElementPtr& parent, const ElementPtr& e) {
        // Compares the element itself, not just its key, since a different element may hold that
        // key by now.
        return parent && parent->HasSubElements() && parent->SubElements().ItemExist(e->IDKey) == e;
    };
    // The last wanted element is the current one and decides the layer. The layer found for it
    // replaces mLayer only if it really holds the element; wanted elements outside the chosen
    // layer are then dropped.
    if (!wanted.empty() && !holds(layer, wanted.back()))
        if (ElementPtr there = Selection::LayerOf(mDocument.Document(), *wanted.back());
            holds(there, wanted.back()))
            layer = there;
    std::vector<ElementPtr> present;
    for (const ElementPtr& e : wanted)
        if (holds(layer, e))
            present.push_back(e);
    mDocument.Selected().SelectElements(layer, present, Selection::Origin::Program);
}
