#pragma once
// What the editor knows of a property by its name: how the grid edits its value, and the value a
// new property of that name starts with. One table serves the grid and Add Property.

#include <string_view>

enum class ValueEditor {
    Text, // typed
    WholeNumber, // typed, with the up-down spinner
    TemplateList, // one of the document's templates
    FontList, // one of the document's fonts
    Color, // typed, or chosen with the colour chooser ("...")
    Picture, // typed, or chosen with the file chooser ("...")
};

struct PropertyKind {
    std::string_view name; // lower case
    ValueEditor editor;
    // The raw value of a new property: an empty quoted text, "0", "''" or the no-value flag.
    std::string_view defaultRaw;
};

// The kind of a (lower-case) property name; a name the table does not hold is typed text that
// starts as an empty quoted text.
const PropertyKind& PropertyKindOf(std::string_view name);
