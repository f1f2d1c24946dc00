#pragma once
// Removes a property; undo puts it back under its key at its place.

#include "EditCommand.h"

class RemovePropertyCommand : public EditCommand {
public:
    RemovePropertyCommand(EditorDocument& document, ElementPtr owner, PropertyPtr property);
    ElementPtr Subject() const override { return mOwner; }

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mOwner->NodeKey; }
    // The property's node, made again when its owner was never opened.
    std::string SelectionAfterUndo() const override;

private:
    ElementPtr mOwner;
    PropertyPtr mProperty;
    std::int32_t mPosition = 0;
};
