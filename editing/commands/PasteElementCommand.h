#pragma once
// Adds a copy of an element read from elsewhere (the clipboard) to a layer, under a key made
// from its name, with its properties and children; undo takes it out again.

#include "AddElementCommand.h"

class PasteElementCommand : public AddElementCommand {
public:
    // At a 1-based place among the layer's children (0 appends), moved by dx, dy when it has an
    // x and a y.
    PasteElementCommand(EditorDocument& document, ElementPtr layer, ElementPtr source,
        std::int32_t position, std::int64_t dx, std::int64_t dy);

protected:
    void Fill(clsElement& copy) override;

private:
    ElementPtr mSource;
    std::int64_t mDx;
    std::int64_t mDy;
};
