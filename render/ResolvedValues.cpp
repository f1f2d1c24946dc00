#include "ResolvedValues.h"

#include <algorithm>

namespace {

// The same walk as the document's value lookup: a chain ends at a missing definition or at one
// already visited in the same chain.
template <typename F>
void WalkChain(
    const clsElements& definitions, std::string_view referenceName, PropertyPtr reference, F visit)
{
    std::vector<const clsElement*> visited;
    while (reference) {
        ElementPtr definition = definitions.ItemExist(reference->value);
        if (!definition)
            return;
        if (std::find(visited.begin(), visited.end(), definition.get()) != visited.end())
            return;
        visited.push_back(definition.get());
        visit(*definition);
        reference = definition->Properties.PropertyExist(referenceName);
    }
}

} // namespace

void ResolvedValues::AddFrom(const clsElement& definition)
{
    for (const PropertyPtr& p : definition.Properties) {
        const std::string_view key = p->Key();
        constexpr std::size_t kLinear = 32;
        bool known;
        if (mValues.size() < kLinear) {
            known = std::any_of(mValues.begin(), mValues.end(),
                [&](const auto& entry) { return entry.first == key; });
        } else {
            if (mKnown.empty())
                for (const auto& entry : mValues)
                    mKnown.insert(entry.first);
            known = mKnown.count(key) > 0;
        }
        if (known)
            continue;
        mValues.emplace_back(key, p->value);
        if (!mKnown.empty())
            mKnown.insert(key);
    }
}

ResolvedValues::ResolvedValues(const clsOvrinInterface& document, const clsElement& element)
{
    mValues.reserve(32);
    AddFrom(element);
    for (const PropertyPtr& p : element.Properties) {
        const std::string_view key = p->Key();
        if (key == "template")
            WalkChain(
                document.Templates(), "template", p, [&](const clsElement& d) { AddFrom(d); });
        else if (key == "fonttype")
            WalkChain(document.Fonts(), "fonttype", p, [&](const clsElement& d) { AddFrom(d); });
    }
}

std::string_view ResolvedValues::Value(std::string_view name) const
{
    // The first entry of a name is the one that counts.
    for (const auto& [key, value] : mValues)
        if (key == name)
            return value;
    return std::string_view();
}
