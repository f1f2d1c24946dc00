#pragma once
// Copies of elements: what a duplicate and a paste put into the document.

#include "document/clsElements.h"

// Gives `to` the properties of `from` (under keys made from their names, in order) and copies of
// its children and theirs.
void CopyContent(const clsElement& from, clsElement& to);

// Moves a copy by dx, dy when it has numeric x and y, so that it is seen beside its original.
void OffsetCopy(clsElement& copy, std::int64_t dx, std::int64_t dy);
