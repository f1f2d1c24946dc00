/*
 * Builds elements and hangs them in keyed lists; an element gets its own list of children only
 * when the non-const SubElements() is first called.
 */
#include "clsElement.h"

#include "clsElements.h"
#include "text/Text.h"

clsElement::clsElement() = default;

clsElements& clsElement::SubElements()
{
    if (!mSubElements)
        mSubElements = std::make_unique<clsElements>();
    return *mSubElements;
}

const clsElements& clsElement::SubElements() const
{
    // Reading a childless element allocates nothing: such calls share this one empty list.
    static const clsElements kNone;
    return mSubElements ? *mSubElements : kNone;
}

bool clsElement::HasSubElements() const
{
    return mSubElements && !mSubElements->empty();
}

clsElement::~clsElement() = default;

void clsElement::SetElementType(std::string_view type)
{
    mElementType = AsciiUpper(type);
}

clsElement& clsElements::Append(std::string_view strName, std::string_view strElementType)
{
    auto e = std::make_shared<clsElement>();
    clsElement& element = *e;
    element.strName = std::string(strName);
    element.SetElementType(strElementType);
    // The reference taken above outlives the move, since only the handle changes hands, not the
    // object.
    AddUnique(std::move(e), strName);
    return element;
}

ElementPtr clsElements::Add(std::string_view strName, std::string_view strElementType)
{
    Append(strName, strElementType);
    return *(end() - 1);
}
