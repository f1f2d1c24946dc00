/*
 * Turns typed text into the raw form the file stores and builds a command only if that succeeds.
 * Callers must check for null before using the result.
 */
#include "SetStringValueCommand.h"

#include "editing/properties/StoredText.h"

std::unique_ptr<SetStringValueCommand> SetStringValueCommand::Create(EditorDocument& document,
    ElementPtr owner, PropertyPtr property, std::string_view text, std::string& refusal)
{
    // Script lines are taken raw by the file; every other value keeps its quoting.
    const bool scriptLine = owner->ElementType() == "SCRIPT" || property->Key() == kScriptLineKey;
    // The current value is passed along so that the new text can take over its quoting; script
    // lines have none to keep.
    std::optional<std::string> raw = scriptLine ? StoredScriptLine(text, refusal)
                                                : StoredValue(property->value, text, refusal);
    if (!raw)
        return nullptr;
    return std::unique_ptr<SetStringValueCommand>(new SetStringValueCommand(
        document, std::move(owner), std::move(property), std::move(*raw)));
}
