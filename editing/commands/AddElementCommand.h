#pragma once
// Adds an element to a layer (or, with no parent, a layer to the document), under the unique key
// made from its name; undo takes it out again.

#include "EditCommand.h"

class AddElementCommand : public EditCommand {
public:
    // At a 1-based position among the parent's children; 0 appends.
    AddElementCommand(EditorDocument& document, ElementPtr parent, std::string name,
        std::string type, std::int32_t position = 0);
    const ElementPtr& Element() const { return mElement; }
    ElementPtr Subject() const override { return mParent; }

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mElement->NodeKey; }
    // A layer's undo shows again what was shown before it was added.
    std::string SelectionAfterUndo() const override
    {
        return mParent ? mParent->NodeKey : SelectionBefore();
    }
    // Fills the new element the first time it is made (a copy's properties and children).
    virtual void Fill(clsElement&) { }

    ElementPtr mParent;
    ElementPtr mElement;

private:
    std::string mName;
    std::string mType;
    std::int32_t mPosition;
};
