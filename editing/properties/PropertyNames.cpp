/*
 * Builds the list of property names to suggest for an element by merging fixed names with those
 * found on elements of the same type in the document, then taking away the ones the element has. A
 * std::set does the merging, which also sorts the names and drops duplicates.
 */
#include "PropertyNames.h"

#include "document/clsOvrinInterface.h"
#include "text/Text.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace {

// What every element may carry: its place and box, what it is drawn with and its flags.
constexpr std::array<std::string_view, 31> kEveryType
    = { "x", "y", "z", "w", "h", "template", "fonttype", "bmp", "bmpalign", "bmpvalign", "sprind",
          "text", "font", "color", "fontsize", "align", "valign", "padding", "paddingleft",
          "paddingright", "iconspr", "iconalign", "iconvalign", "iconphase", "onrelease",
          "onlongclick", "hide", "id", "nostress", "disable", "invert" };
constexpr std::array<std::string_view, 7> kList
    = { "cellw", "cellh", "col", "row", "element_template", "listmodel", "simpleclicklist" };
constexpr std::array<std::string_view, 1> kSlider = { "value" };

// Goes down into the children of every element, whatever its type, since a match may sit below an
// element of another type.
void NamesOfType(const clsElements& list, const std::string& type, std::set<std::string>& names)
{
    for (const ElementPtr& e : list) {
        if (e->ElementType() == type)
            for (std::size_t i = 0; i < static_cast<std::size_t>(e->Properties.Count()); ++i)
                names.insert(AsciiLower(e->Properties.At(i).Key()));
        if (e->HasSubElements())
            NamesOfType(e->SubElements(), type, names);
    }
}

} // namespace

std::vector<std::string> SuggestedPropertyNames(
    const clsOvrinInterface& document, const clsElement& element)
{
    const std::string& type = element.ElementType();
    std::set<std::string> names(kEveryType.begin(), kEveryType.end());
    if (type == "LIST")
        names.insert(kList.begin(), kList.end());
    if (type == "SLIDER")
        names.insert(kSlider.begin(), kSlider.end());
    for (const clsElements* list : { &document.Layers(), &document.Templates(), &document.Fonts() })
        NamesOfType(*list, type, names);
    // Removed after all sources are merged, or the scan could bring a taken name back. Both sides
    // are folded, so an existing "FontSize" takes away "fontsize".
    for (std::size_t i = 0; i < static_cast<std::size_t>(element.Properties.Count()); ++i)
        names.erase(AsciiLower(element.Properties.At(i).Key()));
    // A property with an empty key would otherwise be offered as a blank name.
    names.erase("");
    return { names.begin(), names.end() };
}
