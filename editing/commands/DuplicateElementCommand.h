#pragma once
// Adds a copy of an element right after it, named NAME_2 (or the first free NAME_n), with its
// properties and children; moved by 10,10 pixels when it has an x and a y, so that the copy is
// seen beside the original.

#include "AddElementCommand.h"

class DuplicateElementCommand : public AddElementCommand {
public:
    DuplicateElementCommand(EditorDocument& document, ElementPtr parent, ElementPtr original);

protected:
    void Fill(clsElement& copy) override;

private:
    ElementPtr mOriginal;
};
