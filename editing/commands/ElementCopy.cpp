/*
 * Fills an element that already exists with another's content. CopyContent copies properties and
 * then descendants, and OffsetCopy afterwards shifts the copied x and y, so it has to run second.
 */
#include "ElementCopy.h"

#include "text/Numbers.h"

#include <vector>

namespace {

void CopyProperties(const clsElement& from, clsElement& to)
{
    for (const PropertyPtr& p : from.Properties)
        to.Properties.Add(p->Key(), p->value);
}

} // namespace

void CopyContent(const clsElement& from, clsElement& to)
{
    CopyProperties(from, to);
    // Children, and theirs, as a loop: a copy must not cost the stack its depth.
    std::vector<std::pair<const clsElement*, clsElement*>> pending { { &from, &to } };
    while (!pending.empty()) {
        // Taken from the end, so subtrees are filled last child first. Sibling order still holds,
        // because one parent's children are all added in a single pass before the next entry is
        // taken.
        auto [source, target] = pending.back();
        pending.pop_back();
        if (!source->HasSubElements())
            continue;
        for (const ElementPtr& child : source->SubElements()) {
            ElementPtr copy = target->SubElements().Add(child->strName, child->ElementType());
            CopyProperties(*child, *copy);
            pending.emplace_back(child.get(), copy.get());
        }
    }
}

void OffsetCopy(clsElement& copy, std::int64_t dx, std::int64_t dy)
{
    const PropertyPtr x = copy.Properties.PropertyExist("x");
    const PropertyPtr y = copy.Properties.PropertyExist("y");
    // Both or neither: a copy with only one usable coordinate stays where it is. With dx 5, an x
    // of "10" becomes "15".
    if (x && y && IsNumeric(x->value) && IsNumeric(y->value)) {
        x->value = std::to_string(RoundToInt<std::int64_t>(LeadingNumber(x->value)) + dx);
        y->value = std::to_string(RoundToInt<std::int64_t>(LeadingNumber(y->value)) + dy);
    }
}
