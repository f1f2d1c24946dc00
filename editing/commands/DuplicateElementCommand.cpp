#include "DuplicateElementCommand.h"

#include "ElementCopy.h"

#include <vector>

namespace {

std::int32_t PlaceAfter(const ElementPtr& parent, const clsElement& original)
{
    return parent ? parent->SubElements().PositionOf(original.IDKey) + 1 : 0;
}

// The first of NAME_2, NAME_3, ... that no sibling has (a copy of phone_2 is phone_3): two
// nodes of one name cannot be told apart in the tree.
std::string CopyName(const ElementPtr& parent, const std::string& name)
{
    std::string base = name;
    const std::size_t bar = base.rfind('_');
    if (bar != std::string::npos && bar + 1 < base.size()
        && base.find_first_not_of("0123456789", bar + 1) == std::string::npos)
        base.resize(bar);
    if (!parent || !parent->HasSubElements())
        return base + "_2";
    const clsElements& siblings = parent->SubElements();
    for (long n = 2;; ++n) {
        std::string candidate = base + "_" + std::to_string(n);
        if (!siblings.ItemExist(candidate))
            return candidate;
    }
}

} // namespace

DuplicateElementCommand::DuplicateElementCommand(
    EditorDocument& document, ElementPtr parent, ElementPtr original)
    : AddElementCommand(document, parent, CopyName(parent, original->strName),
        original->ElementType(), PlaceAfter(parent, *original))
    , mOriginal(std::move(original))
{
    setText(QStringLiteral("Duplicate ") + Label(*mOriginal));
}

void DuplicateElementCommand::Fill(clsElement& copy)
{
    copy.bExternal = mOriginal->bExternal;
    CopyContent(*mOriginal, copy);
    OffsetCopy(copy, 10, 10);
}
