#pragma once
// The rows the property grid shows for an element, one descriptor a row: the element's own
// properties, then what its template and font chains give it (definition by definition, in the
// order the value lookup reads them, each name from the first that has it and only where the
// element has none of its own), then where a chain was cut. Each row says how its value is
// edited and stores an edit as one undoable step.

#include "PropertyKinds.h"
#include "document/clsOvrinInterface.h"

#include <QString>

#include <utility>
#include <vector>

class EditorDialogs;
class EditorDocument;

struct PropertyRow {
    // Shared: a property that every one of several selected elements has (by its name).
    enum class Kind { Own, Inherited, Title, ChainCut, Shared };
    Kind kind = Kind::Own;
    // Own: the element; Inherited: the definition the value comes from.
    const clsElement* owner = nullptr;
    PropertyPtr property; // none for titles and cuts
    const PropertyKind* type = nullptr; // how the value is edited (none for titles and cuts)
    QString title; // the text of a title or cut row
    // Shared: each element's property of that name (the first row's element and property are
    // owner and property), and whether their values differ.
    std::vector<std::pair<ElementPtr, PropertyPtr>> members;
    bool mixed = false;

    bool IsValue() const
    {
        return kind == Kind::Own || kind == Kind::Inherited || kind == Kind::Shared;
    }
    // The same row: what a refill would show in its place.
    bool SameAs(const PropertyRow& other) const
    {
        return kind == other.kind && owner == other.owner && property == other.property
            && title == other.title && members == other.members;
    }
};

class PropertySheet {
public:
    // The rows of an element (none: no rows).
    static std::vector<PropertyRow> RowsOf(
        const clsOvrinInterface& document, const clsElement* element);
    // The rows of several elements: the properties all of them have, in the current one's order.
    static std::vector<PropertyRow> SharedRowsOf(const std::vector<ElementPtr>& elements);
    // Whether the element takes something from a definition: its own values then stand out.
    static bool Inherits(const std::vector<PropertyRow>& rows);

    // Stores a text typed into a row's value as one undoable step: an own property's value, or,
    // over an inherited value, a property of the element's own (an override). A list row stores
    // the chosen definition's name. False (after saying why) when it is refused or cannot be
    // stored.
    static bool Store(EditorDocument& document, EditorDialogs& dialogs, const ElementPtr& element,
        const PropertyRow& row, const std::string& text);
    // The same for a shared row: every element gets the value, as one step.
    static bool StoreShared(EditorDocument& document, EditorDialogs& dialogs,
        const std::vector<ElementPtr>& selected, const PropertyRow& row, const std::string& text);
};
