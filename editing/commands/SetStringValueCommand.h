#pragma once
// Stores a typed text as a property's value (the double-click edit of a property node), quoted
// the way the property's old value was, so that the file reads it back as typed.

#include "SetPropertyValueCommand.h"

#include <memory>

class SetStringValueCommand : public SetPropertyValueCommand {
public:
    // The command, or null with `refusal` set when no raw value can carry the text.
    static std::unique_ptr<SetStringValueCommand> Create(EditorDocument& document, ElementPtr owner,
        PropertyPtr property, std::string_view text, std::string& refusal);

private:
    using SetPropertyValueCommand::SetPropertyValueCommand;
};
