/*
 * Adds a property once, then takes out and reinserts that same object on undo and redo.
 */
#include "AddPropertyCommand.h"

#include "text/Cp1252Text.h"

AddPropertyCommand::AddPropertyCommand(
    EditorDocument& document, ElementPtr owner, std::string name, std::string raw)
    : EditCommand(document)
    , mOwner(std::move(owner))
    , mName(std::move(name))
    , mRaw(std::move(raw))
{
    setText(
        QStringLiteral("Add ") + TextFromBytes(mName) + QStringLiteral(" to ") + Label(*mOwner));
}

void AddPropertyCommand::Apply()
{
    if (!mProperty) {
        mProperty = AddProperty(mOwner, mName, mRaw);
        // The count just after adding serves as the place for redo: a third property goes back at
        // 3.
        mPosition = mOwner->Properties.Count();
    } else {
        InsertProperty(mOwner, mProperty, mPosition);
    }
}

void AddPropertyCommand::Revert()
{
    TakeProperty(mOwner, mProperty);
}
