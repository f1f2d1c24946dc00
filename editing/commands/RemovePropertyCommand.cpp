/*
 * Takes a property out of its owner while holding on to the object and its 1-based place, so that
 * undo restores the same property with its value.
 */
#include "RemovePropertyCommand.h"

#include "document/NodeKeys.h"
#include "text/Cp1252Text.h"

RemovePropertyCommand::RemovePropertyCommand(
    EditorDocument& document, ElementPtr owner, PropertyPtr property)
    : EditCommand(document)
    , mOwner(std::move(owner))
    , mProperty(std::move(property))
{
    setText(QStringLiteral("Remove ") + TextFromBytes(mProperty->Key()) + QStringLiteral(" of ")
        + Label(*mOwner));
}

void RemovePropertyCommand::Apply()
{
    mPosition = TakeProperty(mOwner, mProperty);
}

void RemovePropertyCommand::Revert()
{
    // Stays 0 unless a property was taken out.
    if (mPosition > 0)
        InsertProperty(mOwner, mProperty, mPosition);
}

std::string RemovePropertyCommand::SelectionAfterUndo() const
{
    // The property's node key is built from its owner's, so an owner without one yields an empty
    // key.
    return mOwner->NodeKey.empty() ? mOwner->NodeKey
                                   : PropertyNodeKey(mProperty->IDKey(), mOwner->NodeKey);
}
