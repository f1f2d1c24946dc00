#pragma once
// Moves an element to another place among its siblings, which is its drawing order, or into
// another layer of the same file (at a place there), or a layer or state among the top-level
// ones; its name stays, and so does its key among its siblings (in another layer it gets the key
// a paste there would give it).

#include "EditCommand.h"

class ReorderElementCommand : public EditCommand {
public:
    // To a 1-based place among the children of `to` (the element's own parent when null), as
    // they stand once the element is taken out. A `from` of null moves a top-level element.
    ReorderElementCommand(EditorDocument& document, ElementPtr from, ElementPtr element,
        std::int32_t place, const QString& text, ElementPtr to = nullptr);
    ElementPtr Subject() const override { return mFrom ? mFrom : mElement; }
    // Whether the step changes anything.
    bool Changes() const;

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mElement->NodeKey; }
    std::string SelectionAfterUndo() const override { return mElement->NodeKey; }

private:
    ElementPtr mFrom;
    ElementPtr mTo;
    ElementPtr mElement;
    std::int32_t mPlace;
    std::int32_t mOldPlace = 0;
    std::string mOldKey;
    std::string mNewKey;
};
