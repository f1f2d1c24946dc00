/*
 * Moves an element by taking it out, setting its key and inserting it again, within one parent or
 * across two. Both keys are settled in the constructor, so the target layer must not gain a
 * clashing key before the first run.
 */
#include "ReorderElementCommand.h"

namespace {

// The element's key in another layer: made from its name, as a paste there makes it (the name
// when free, else the first free name[n]).
std::string KeyIn(const clsElements& siblings, const clsElement& element)
{
    // With "A" and "A[0]" taken, the result is "A[1]".
    if (!siblings.ItemExist(element.strName))
        return element.strName;
    for (long n = 0;; ++n) {
        std::string key = element.strName + "[" + std::to_string(n) + "]";
        if (!siblings.ItemExist(key))
            return key;
    }
}

} // namespace

// Members are initialised in declaration order: mTo falls back on mFrom, and mNewKey reads mTo and
// mElement.
ReorderElementCommand::ReorderElementCommand(EditorDocument& document, ElementPtr from,
    ElementPtr element, std::int32_t place, const QString& text, ElementPtr to)
    : EditCommand(document)
    , mFrom(std::move(from))
    , mTo(to ? std::move(to) : mFrom)
    , mElement(std::move(element))
    , mPlace(place)
    , mOldKey(mElement->IDKey)
    , mNewKey(mTo == mFrom ? mElement->IDKey : KeyIn(mTo->SubElements(), *mElement))
{
    setText(text + QLatin1Char(' ') + Label(*mElement));
}

bool ReorderElementCommand::Changes() const
{
    const clsElements& siblings = mFrom ? mFrom->SubElements() : mDocument.Document().Layers();
    // Meaningful only before the step runs, while the element still stands in mFrom.
    return mTo != mFrom || siblings.PositionOf(mElement->IDKey) != mPlace;
}

void ReorderElementCommand::Apply()
{
    mOldPlace = TakeElement(mFrom, mElement);
    mElement->IDKey = mNewKey;
    // The place counts without the element: moving A to 3 in A, B, C gives B, C, A.
    InsertElement(mTo, mElement, mPlace);
}

void ReorderElementCommand::Revert()
{
    TakeElement(mTo, mElement);
    mElement->IDKey = mOldKey;
    InsertElement(mFrom, mElement, mOldPlace);
}
