#include "ValueResolver.h"

#include "document/clsProperties.h"

#include <vector>

namespace cli {

ValueResolver::Reach ValueResolver::From(const clsElements& definitions,
    std::string_view referenceName, const clsElement* start, std::string_view name, Reaches& known)
{
    // Walk forward to a definition whose answer is known, one that holds the name, the end of the
    // chain or a definition met again; then every definition walked gets its distance.
    std::vector<const clsElement*> path;
    Reach tail { kNever, nullptr };
    for (const clsElement* d = start; d;) {
        const auto it = known.find(d);
        if (it != known.end()) {
            if (it->second.links != kOnPath) // else a loop without the name
                tail = it->second;
            break;
        }
        if (const PropertyPtr own = d->Properties.PropertyExist(name)) {
            tail = { 0, own.get() };
            known[d] = tail;
            break;
        }
        known[d] = { kOnPath, nullptr };
        path.push_back(d);
        const PropertyPtr reference = d->Properties.PropertyExist(referenceName);
        d = reference ? definitions.ItemExist(reference->value).get() : nullptr;
    }
    for (std::size_t i = path.size(); i-- > 0;) {
        const std::int64_t steps = static_cast<std::int64_t>(path.size() - i);
        known[path[i]] = tail.links == kNever ? Reach { kNever, nullptr }
                                              : Reach { tail.links + steps, tail.holder };
    }
    return known.at(start);
}

std::string_view ValueResolver::Value(std::string_view name, const clsElement& element)
{
    if (const PropertyPtr own = element.Properties.PropertyExist(name))
        return own->value;
    auto reaches = mReaches.find(name);
    if (reaches == mReaches.end())
        reaches = mReaches.emplace(std::string(name), Reaches()).first;
    for (const PropertyPtr& p : element.Properties) {
        const std::string_view key = p->Key();
        const bool font = key == "fonttype";
        if (!font && key != "template")
            continue;
        const clsElements& definitions = font ? mDocument.Fonts() : mDocument.Templates();
        const ElementPtr start = definitions.ItemExist(p->value);
        if (!start)
            continue;
        // The lookup reads the definitions of links 0 to kChainLinkLimit - 1.
        const Reach r = From(definitions, key, start.get(), name, reaches->second);
        if (r.links < clsOvrinInterface::kChainLinkLimit)
            return r.holder->value;
    }
    return std::string_view();
}

} // namespace cli
