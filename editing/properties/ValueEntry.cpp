/*
 * Takes a typed text past the document's refusal, into a command that checks it, and on to the
 * document as a step; EditValueInBox puts the input box in front of that same path.
 */
#include "ValueEntry.h"

#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/commands/SetStringValueCommand.h"
#include "text/Cp1252Text.h"

bool StoreTypedValue(EditorDocument& document, EditorDialogs& dialogs, const ElementPtr& owner,
    const PropertyPtr& property, const std::string& text, const QString& title)
{
    if (document.Refuses(owner.get(), title))
        return false;
    std::string refusal;
    std::unique_ptr<SetStringValueCommand> command
        = SetStringValueCommand::Create(document, owner, property, text, refusal);
    if (!command) {
        dialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return false;
    }
    if (!command->Changes())
        return true;
    return document.Submit(std::move(command), title);
}

bool EditValueInBox(EditorDocument& document, EditorDialogs& dialogs, const ElementPtr& owner,
    const PropertyPtr& property, const QString& title)
{
    // Asked before the box opens, so that nobody types a value that would be turned down anyway;
    // StoreTypedValue asks again.
    if (document.Refuses(owner.get(), title))
        return false;
    const std::optional<QString> answer = dialogs.InputBox(
        QStringLiteral("Enter new Value"), title, TextFromBytes(property->StringValue()));
    // An emptied box counts as a cancel, so no empty value can be stored from here.
    if (!answer || answer->isEmpty())
        return false;
    return StoreTypedValue(document, dialogs, owner, property, BytesFromText(*answer), title);
}
