/*
 * Looks up, by exact name in a constant table, how a property's value is edited and what raw value
 * a new one starts with. A name without an entry gets one shared fallback, so callers have no
 * failure to handle.
 */
#include "PropertyKinds.h"

#include <array>

namespace {

// An empty value would read back differently once another attribute follows it: new values
// start quoted.
constexpr std::string_view kEmptyText = "\"\"";

// Names must be unique and in lower case: the search stops at the first exact match, and an entry
// with a capital would not be found by a lower-case name.
constexpr std::array kKinds = {
    PropertyKind { "x", ValueEditor::WholeNumber, "0" },
    PropertyKind { "y", ValueEditor::WholeNumber, "0" },
    PropertyKind { "z", ValueEditor::WholeNumber, "0" },
    PropertyKind { "w", ValueEditor::WholeNumber, "0" },
    PropertyKind { "h", ValueEditor::WholeNumber, "0" },
    PropertyKind { "fontsize", ValueEditor::WholeNumber, kEmptyText },
    PropertyKind { "padding", ValueEditor::WholeNumber, kEmptyText },
    PropertyKind { "template", ValueEditor::TemplateList, kEmptyText },
    PropertyKind { "fonttype", ValueEditor::FontList, kEmptyText },
    PropertyKind { "color", ValueEditor::Color, kEmptyText },
    PropertyKind { "bmp", ValueEditor::Picture, kEmptyText },
    PropertyKind { "iconspr", ValueEditor::Picture, kEmptyText },
    PropertyKind { "bg", ValueEditor::Picture, kEmptyText },
    PropertyKind { "font", ValueEditor::Text, kEmptyText },
    PropertyKind { "text", ValueEditor::Text, kEmptyText },
    PropertyKind { "value", ValueEditor::Text, kEmptyText },
    PropertyKind { "align", ValueEditor::Text, kEmptyText },
    PropertyKind { "valign", ValueEditor::Text, kEmptyText },
    PropertyKind { "bmpalign", ValueEditor::Text, kEmptyText },
    PropertyKind { "bmpvalign", ValueEditor::Text, kEmptyText },
    PropertyKind { "element_template", ValueEditor::Text, kEmptyText },
    PropertyKind { "listmodel", ValueEditor::Text, kEmptyText },
    PropertyKind { "onrelease", ValueEditor::Text, "''" },
    PropertyKind { "onlongclick", ValueEditor::Text, "''" },
    PropertyKind { "hide", ValueEditor::Text, "<NOV>" },
    PropertyKind { "id", ValueEditor::Text, "<NOV>" },
    PropertyKind { "nostress", ValueEditor::Text, "<NOV>" },
    PropertyKind { "simpleclicklist", ValueEditor::Text, "<NOV>" },
    PropertyKind { "disable", ValueEditor::Text, "<NOV>" },
    PropertyKind { "invert", ValueEditor::Text, "<NOV>" },
};

// Its name is empty, so a caller cannot read the name it asked for from the result.
constexpr PropertyKind kOther { "", ValueEditor::Text, kEmptyText };

} // namespace

// The reference points into constants with static lifetime, so it may be kept. The name is not
// folded here: "x" gives a whole number starting at "0", but "X" gives the fallback.
const PropertyKind& PropertyKindOf(std::string_view name)
{
    for (const PropertyKind& kind : kKinds)
        if (kind.name == name)
            return kind;
    return kOther;
}
