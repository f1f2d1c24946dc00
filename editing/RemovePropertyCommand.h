#pragma once
// Removes a property; undo puts it back under its key at its place.

#include "EditCommand.h"

class RemovePropertyCommand : public EditCommand {
public:
    RemovePropertyCommand(EditorDocument& document, ElementPtr owner, PropertyPtr property);

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mOwner->NodeKey; }
    std::string SelectionAfterUndo() const override { return mProperty->NodeKey; }

private:
    ElementPtr mOwner;
    PropertyPtr mProperty;
    std::int32_t mPosition = 0;
};
