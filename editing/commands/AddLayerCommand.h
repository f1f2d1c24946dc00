#pragma once
// Adds a layer to the document, after the last top-level element.

#include "AddElementCommand.h"

class AddLayerCommand : public AddElementCommand {
public:
    AddLayerCommand(EditorDocument& document, std::string name)
        : AddElementCommand(document, nullptr, std::move(name), "LAYER")
    {
    }
};
