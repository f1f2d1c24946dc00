#pragma once
// The ordered, keyed elements of a document collection or of an element's children.

#include "clsElement.h"

class clsElements : public KeyedCollection<clsElement> {
public:
    // Appends a new element with empty properties and children, named as given, of the given
    // type (stored in upper case), under the unique key derived from the name.
    ElementPtr Add(std::string_view strName, std::string_view strElementType);
    // The same without a handle: the element the list now holds last.
    clsElement& Append(std::string_view strName, std::string_view strElementType);
};
