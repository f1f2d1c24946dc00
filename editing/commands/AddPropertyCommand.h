#pragma once
// Adds a property to an element, under the unique key made from its name.

#include "EditCommand.h"

class AddPropertyCommand : public EditCommand {
public:
    AddPropertyCommand(
        EditorDocument& document, ElementPtr owner, std::string name, std::string raw);
    // The property added by the last run.
    const PropertyPtr& Property() const { return mProperty; }
    ElementPtr Subject() const override { return mOwner; }

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mOwner->NodeKey; }
    std::string SelectionAfterUndo() const override { return mOwner->NodeKey; }

private:
    ElementPtr mOwner;
    std::string mName;
    std::string mRaw;
    PropertyPtr mProperty;
    std::int32_t mPosition = 0;
};
