#include "DuplicateElementCommand.h"

#include "document/Numbers.h"

#include <vector>

namespace {

void CopyProperties(const clsElement& from, clsElement& to)
{
    for (const PropertyPtr& p : from.Properties)
        to.Properties.Add(p->Key(), p->value);
}

// Children, and theirs, as a loop: a copy must not cost the stack its depth.
void CopyChildren(const clsElement& from, clsElement& to)
{
    std::vector<std::pair<const clsElement*, clsElement*>> pending { { &from, &to } };
    while (!pending.empty()) {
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
    CopyProperties(*mOriginal, copy);
    CopyChildren(*mOriginal, copy);
    const PropertyPtr x = copy.Properties.PropertyExist("x");
    const PropertyPtr y = copy.Properties.PropertyExist("y");
    if (x && y && IsNumeric(x->value) && IsNumeric(y->value)) {
        x->value = std::to_string(RoundToInt<std::int64_t>(LeadingNumber(x->value)) + 10);
        y->value = std::to_string(RoundToInt<std::int64_t>(LeadingNumber(y->value)) + 10);
    }
}
