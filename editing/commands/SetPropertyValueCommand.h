#pragma once
// Sets a property's raw value: a value typed into the grid, a colour or a picture chosen.

#include "EditCommand.h"

class SetPropertyValueCommand : public EditCommand {
public:
    SetPropertyValueCommand(
        EditorDocument& document, ElementPtr owner, PropertyPtr property, std::string raw);
    // False when the new value is the one stored: no step to keep.
    bool Changes() const { return mOld != mNew; }
    ElementPtr Subject() const override { return mOwner; }

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mOwner->NodeKey; }
    std::string SelectionAfterUndo() const override { return mOwner->NodeKey; }

private:
    ElementPtr mOwner;
    PropertyPtr mProperty;
    std::string mOld;
    std::string mNew;
};
