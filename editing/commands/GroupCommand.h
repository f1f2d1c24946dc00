#pragma once
// Several edits as one step ("Move 5 elements", "Set color of 5 elements"): done in their order,
// undone in the reverse one. Undone or redone, it selects again every element it was about. A
// burst of nudges of the same elements is one step, as for one element.

#include "EditCommand.h"

#include <memory>
#include <vector>

class GroupCommand : public EditCommand {
public:
    // The layer and the elements selected afterwards (the current one last).
    GroupCommand(EditorDocument& document, const QString& text,
        std::vector<std::unique_ptr<EditCommand>> steps, ElementPtr layer,
        std::vector<ElementPtr> selected);

    ElementPtr Subject() const override;
    // What a redo selects when it differs from what an undo selects (the copies a step made).
    void SetSelectedAfterRedo(std::vector<ElementPtr> elements)
    {
        mSelectedAfterRedo = std::move(elements);
    }
    bool Empty() const { return mSteps.empty(); }
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override;
    std::string SelectionAfterUndo() const override { return SelectionAfterRedo(); }
    void ShowSelection(bool afterRedo) override;

private:
    std::vector<std::unique_ptr<EditCommand>> mSteps;
    ElementPtr mLayer;
    std::vector<ElementPtr> mSelected;
    std::vector<ElementPtr> mSelectedAfterRedo;
};
