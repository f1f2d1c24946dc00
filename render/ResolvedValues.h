#pragma once
// Every property an element sees, resolved once: its own first, then along its "template" and
// "fonttype" chains in the order those stand on it, exactly as GetElementValue answers name by
// name. Drawing asks some twenty names per element; walking the chains once is what keeps a
// redraw fast.

#include "document/clsOvrinInterface.h"

#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class ResolvedValues {
public:
    ResolvedValues(const clsOvrinInterface& document, const clsElement& element);

    // The raw value GetElementValue(name, element) gives; "" when there is none. Valid while the
    // document is not changed.
    std::string_view Value(std::string_view name) const;

private:
    void AddFrom(const clsElement& definition);
    std::vector<std::pair<std::string_view, std::string_view>> mValues;
    // Names already taken, once there are too many for a linear look (script blocks).
    std::unordered_set<std::string_view> mKnown;
};
