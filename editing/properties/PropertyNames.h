#pragma once
// The property names Add Property offers for an element: those the renderer and the structure
// commands know for its type, and those the file and its reference files give elements of that
// type. Any other name may still be typed.

#include <string>
#include <vector>

class clsElement;
class clsOvrinInterface;

// Lower case, sorted, without the names the element already has.
std::vector<std::string> SuggestedPropertyNames(
    const clsOvrinInterface& document, const clsElement& element);
