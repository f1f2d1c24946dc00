/*
 * Swaps a property's raw value between two stored texts. The old one is read at construction, so a
 * change made between then and the first run would be lost on undo.
 */
#include "SetPropertyValueCommand.h"

#include "text/Cp1252Text.h"

SetPropertyValueCommand::SetPropertyValueCommand(
    EditorDocument& document, ElementPtr owner, PropertyPtr property, std::string raw)
    : EditCommand(document)
    , mOwner(std::move(owner))
    , mProperty(std::move(property))
    , mOld(mProperty->value)
    , mNew(std::move(raw))
{
    setText(QStringLiteral("Set ") + TextFromBytes(mProperty->Key()) + QStringLiteral(" of ")
        + Label(*mOwner));
}

void SetPropertyValueCommand::Apply()
{
    SetValue(mOwner, mProperty, mNew);
}

void SetPropertyValueCommand::Revert()
{
    SetValue(mOwner, mProperty, mOld);
}
