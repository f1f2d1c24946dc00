#pragma once
// Removes a top-level layer (or state) with everything in it; undo puts it back at its place.

#include "RemoveElementCommand.h"

class RemoveLayerCommand : public RemoveElementCommand {
public:
    RemoveLayerCommand(EditorDocument& document, ElementPtr layer)
        : RemoveElementCommand(document, nullptr, std::move(layer))
    {
    }
};
