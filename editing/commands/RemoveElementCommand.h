#pragma once
// Removes an element with its properties and children from its parent (a layer; none for a
// top-level element); undo puts the same element back under its key at its place.

#include "EditCommand.h"

class RemoveElementCommand : public EditCommand {
public:
    RemoveElementCommand(EditorDocument& document, ElementPtr parent, ElementPtr element);
    ElementPtr Subject() const override { return mParent ? mParent : mElement; }

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override
    {
        return mParent ? mParent->NodeKey : std::string();
    }
    std::string SelectionAfterUndo() const override { return mElement->NodeKey; }

private:
    ElementPtr mParent;
    ElementPtr mElement;
    std::int32_t mPosition = 0;
};
