#include "clsElement.h"

#include "Text.h"
#include "clsElements.h"

clsElement::clsElement() = default;

clsElements& clsElement::SubElements()
{
    if (!mSubElements)
        mSubElements = std::make_unique<clsElements>();
    return *mSubElements;
}

const clsElements& clsElement::SubElements() const
{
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

ElementPtr clsElements::Add(std::string_view strName, std::string_view strElementType)
{
    auto e = std::make_shared<clsElement>();
    e->strName = std::string(strName);
    e->SetElementType(strElementType);
    AddUnique(e, strName);
    return e;
}
