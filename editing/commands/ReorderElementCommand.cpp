#include "ReorderElementCommand.h"

namespace {

// The element's key where it goes: kept when free there, else the first free name[n].
std::string KeyIn(const clsElements& siblings, const clsElement& element)
{
    const ElementPtr same = siblings.ItemExist(element.IDKey);
    if (!same || same.get() == &element)
        return element.IDKey;
    for (long n = 0;; ++n) {
        std::string key = element.strName + "[" + std::to_string(n) + "]";
        if (!siblings.ItemExist(key))
            return key;
    }
}

} // namespace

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
    return mTo != mFrom || mFrom->SubElements().PositionOf(mElement->IDKey) != mPlace;
}

void ReorderElementCommand::Apply()
{
    mOldPlace = TakeElement(mFrom, mElement);
    mElement->IDKey = mNewKey;
    InsertElement(mTo, mElement, mPlace);
}

void ReorderElementCommand::Revert()
{
    TakeElement(mTo, mElement);
    mElement->IDKey = mOldKey;
    InsertElement(mFrom, mElement, mOldPlace);
}
