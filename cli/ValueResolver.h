#pragma once
// GetElementValue's answers for many elements of one document, name by name. Each definition's
// distance to the first definition along its chain that holds the name is found once, so that a
// long chain costs its length once instead of once per element that uses it.

#include "document/clsOvrinInterface.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cli {

class ValueResolver {
public:
    explicit ValueResolver(const clsOvrinInterface& document)
        : mDocument(document)
    {
    }

    // The raw value GetElementValue(name, element) gives; "" when there is none. Valid while the
    // document is not changed.
    std::string_view Value(std::string_view name, const clsElement& element);

private:
    struct Reach {
        std::int64_t links; // from the definition to the one holding the name; kNever when none
        const clsProperty* holder;
    };
    static constexpr std::int64_t kNever = INT64_MAX;
    static constexpr std::int64_t kOnPath = INT64_MAX - 1;
    using Reaches = std::unordered_map<const clsElement*, Reach>;

    Reach From(const clsElements& definitions, std::string_view referenceName,
        const clsElement* start, std::string_view name, Reaches& known);

    const clsOvrinInterface& mDocument;
    std::map<std::string, Reaches, std::less<>> mReaches; // by name; templates and fonts share it
};

} // namespace cli
