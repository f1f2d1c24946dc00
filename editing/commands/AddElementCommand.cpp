/*
 * Makes an element on the first run; undo takes that same object out and redo puts it back, so
 * pointers to it held elsewhere stay good.
 */
#include "AddElementCommand.h"

#include "text/Cp1252Text.h"

AddElementCommand::AddElementCommand(EditorDocument& document, ElementPtr parent, std::string name,
    std::string type, std::int32_t position)
    : EditCommand(document)
    , mParent(std::move(parent))
    , mName(std::move(name))
    , mType(std::move(type))
    , mPosition(position)
{
    std::string upper = mType;
    // Only the label is capitalised; mType reaches the document as given.
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    setText(
        QStringLiteral("Add ") + TextFromBytes(upper) + QLatin1Char(':') + TextFromBytes(mName));
}

void AddElementCommand::Apply()
{
    if (!mElement) {
        // Made whole before the views hear of it.
        mElement = AddElement(mParent, mName, mType, mPosition, [this](clsElement& e) { Fill(e); });
        const clsElements& list = mParent ? mParent->SubElements() : mDocument.Document().Layers();
        // The place really taken replaces the requested one, so a 0 for appending becomes a
        // definite place for redo.
        mPosition = list.PositionOf(mElement->IDKey);
    } else {
        InsertElement(mParent, mElement, mPosition);
    }
}

void AddElementCommand::Revert()
{
    TakeElement(mParent, mElement);
}
