/*
 * Takes an element out and keeps both it and its place, so that undo returns the same object, not
 * a copy.
 */
#include "RemoveElementCommand.h"

RemoveElementCommand::RemoveElementCommand(
    EditorDocument& document, ElementPtr parent, ElementPtr element)
    : EditCommand(document)
    , mParent(std::move(parent))
    , mElement(std::move(element))
{
    setText(QStringLiteral("Remove ") + Label(*mElement));
}

void RemoveElementCommand::Apply()
{
    mPosition = TakeElement(mParent, mElement);
}

void RemoveElementCommand::Revert()
{
    // Places are 1-based; 0 means there is nothing to put back.
    if (mPosition > 0)
        InsertElement(mParent, mElement, mPosition);
}
