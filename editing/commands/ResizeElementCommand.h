#pragma once
// Resizes an element as its handles were dragged: the x, y, w and h the drag changed become the
// element's own values (one it took from its template becomes an override, one it lacked is
// added), as one step.

#include "EditCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ResizeElementCommand : public EditCommand {
public:
    struct Value {
        std::string name;
        std::int64_t value = 0;
    };

    // The values the drag changed; one the element already holds as its own is left alone.
    ResizeElementCommand(
        EditorDocument& document, ElementPtr element, const std::vector<Value>& values);

    // False when the element holds every value already: no step to keep.
    bool Changes() const { return !mSteps.empty(); }
    ElementPtr Subject() const override { return mElement; }

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return mElement->NodeKey; }
    std::string SelectionAfterUndo() const override { return mElement->NodeKey; }

private:
    ElementPtr mElement;
    std::vector<std::unique_ptr<EditCommand>> mSteps;
};
