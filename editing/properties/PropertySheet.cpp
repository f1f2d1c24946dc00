/*
 * Turns a selection into grid rows, and a text typed into one of them into a command for the
 * document. RowsOf serves one element and SharedRowsOf several; both leave in each value row the
 * property and kind that Store and StoreShared need later. The functions are static and keep
 * nothing between calls, so the row itself links reading to writing. Storing settles a list name
 * first, then asks whether the document refuses, then makes the raw value and submits, so an edit
 * that is turned down on the way changes nothing.
 */
#include "PropertySheet.h"

#include "ValueEntry.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/commands/AddPropertyCommand.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/SetStringValueCommand.h"
#include "editing/properties/StoredText.h"
#include "text/Cp1252Text.h"

#include <unordered_set>

namespace {

PropertyRow MakeRow(PropertyRow::Kind kind, const clsElement* owner, PropertyPtr property,
    const PropertyKind* type, QString title)
{
    PropertyRow row;
    row.kind = kind;
    row.owner = owner;
    row.property = std::move(property);
    row.type = type;
    row.title = std::move(title);
    return row;
}

QString DefinitionLabel(const clsElement& definition)
{
    return TextFromBytes(definition.ElementType()) + QLatin1Char(':')
        + TextFromBytes(definition.strName);
}

} // namespace

std::vector<PropertyRow> PropertySheet::RowsOf(
    const clsOvrinInterface& document, const clsElement* element)
{
    std::vector<PropertyRow> rows;
    if (!element)
        return rows;
    for (const PropertyPtr& p : element->Properties)
        rows.push_back(MakeRow(PropertyRow::Kind::Own, element, p, &PropertyKindOf(p->Key()), {}));

    const LookupChains chains = document.ElementChains(*element);
    // Names the element has itself count as given before any chain is read, so an own value hides
    // the inherited one. The set holds views into the properties' keys, not copies, so the
    // properties must outlive it.
    std::unordered_set<std::string_view> given;
    for (const PropertyPtr& p : element->Properties)
        given.insert(p->Key());
    for (const LookupChains::Link& link : chains.links) {
        bool titled = false;
        for (const PropertyPtr& p : link.definition->Properties) {
            // The first definition with a name wins: if links 1 and 2 both have it, the insert
            // fails at link 2 and only link 1's property gets a row.
            if (!given.insert(p->Key()).second)
                continue;
            // The title waits for the first row that is due, so a definition whose names are all
            // given already gets none. Inherits relies on this when it looks only for titles.
            if (!titled) {
                rows.push_back(MakeRow(PropertyRow::Kind::Title, link.definition, nullptr, nullptr,
                    QStringLiteral("From ") + DefinitionLabel(*link.definition)));
                titled = true;
            }
            rows.push_back(MakeRow(
                PropertyRow::Kind::Inherited, link.definition, p, &PropertyKindOf(p->Key()), {}));
        }
    }
    for (const LookupChains::Stop& stop : chains.stops) {
        rows.push_back(MakeRow(PropertyRow::Kind::ChainCut, nullptr, nullptr, nullptr,
            QStringLiteral("Chain cut at ")
                + (stop.bFont ? QStringLiteral("FONTTYPE:") : QStringLiteral("TEMPLATE:"))
                + TextFromBytes(stop.strName)
                + (stop.bLoop ? QStringLiteral(": it comes back to a definition already read")
                              : QStringLiteral(": longer than %1 links")
                                    .arg(clsOvrinInterface::kChainLinkLimit))));
    }
    return rows;
}

std::vector<PropertyRow> PropertySheet::SharedRowsOf(const std::vector<ElementPtr>& elements)
{
    std::vector<PropertyRow> rows;
    if (elements.empty())
        return rows;
    const ElementPtr& current = elements.back();
    std::unordered_set<std::string_view> seen;
    for (const PropertyPtr& p : current->Properties) {
        const std::string_view name = p->Key();
        // Where the current element holds a name twice, only the first one makes a row.
        if (!seen.insert(name).second)
            continue;
        PropertyRow row
            = MakeRow(PropertyRow::Kind::Shared, current.get(), p, &PropertyKindOf(name), {});
        for (const ElementPtr& e : elements) {
            // One element without the name rules out the whole row; the emptied list is what the
            // check after the loop goes by.
            const PropertyPtr own = e->Properties.PropertyExist(name);
            if (!own) {
                row.members.clear();
                break;
            }
            // The raw values are compared, quotes included, so the same text in different quotes
            // counts as mixed.
            row.mixed = row.mixed || own->value != p->value;
            row.members.emplace_back(e, own);
        }
        if (!row.members.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

bool PropertySheet::Inherits(const std::vector<PropertyRow>& rows)
{
    for (const PropertyRow& row : rows)
        if (row.kind == PropertyRow::Kind::Title)
            return true;
    return false;
}

bool PropertySheet::Store(EditorDocument& document, EditorDialogs& dialogs,
    const ElementPtr& element, const PropertyRow& row, const std::string& typed)
{
    const QString title = QStringLiteral("Edit Value");
    if (!element || !row.IsValue())
        return false;
    std::string text = typed;
    // A list stores the chosen definition's name, which is what the file refers to.
    const clsOvrinInterface& doc = document.Document();
    if (row.type->editor == ValueEditor::TemplateList
        || row.type->editor == ValueEditor::FontList) {
        const clsElements& definitions
            = row.type->editor == ValueEditor::TemplateList ? doc.Templates() : doc.Fonts();
        // The lookup gives the name as the definition spells it; a text that finds no definition
        // is stored as typed.
        if (ElementPtr chosen = definitions.ItemExist(text))
            text = chosen->strName;
    }
    if (row.kind == PropertyRow::Kind::Own)
        return StoreTypedValue(document, dialogs, element, row.property, text, title);
    // The elements to change come from row.members; the list passed here only reaches the group
    // command as its selection.
    if (row.kind == PropertyRow::Kind::Shared)
        return StoreShared(document, dialogs, { element }, row, text);

    // Typed over an inherited value: the element gets a value of its own (an override).
    if (document.Refuses(element.get(), title))
        return false;
    std::string refusal;
    const std::optional<std::string> raw = StoredValue(row.property->value, text, refusal);
    if (!raw) {
        dialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return false;
    }
    // The raw value follows the inherited one's quoting, so typing the same text over 'a b' gives
    // 'a b' again and adds no override.
    if (*raw == row.property->value)
        return true;
    return document.Submit(
        new AddPropertyCommand(document, element, std::string(row.property->Key()), *raw), title);
}

bool PropertySheet::StoreShared(EditorDocument& document, EditorDialogs& dialogs,
    const std::vector<ElementPtr>& selected, const PropertyRow& row, const std::string& typed)
{
    const QString title = QStringLiteral("Edit Value");
    std::string text = typed;
    const clsOvrinInterface& doc = document.Document();
    if (row.type->editor == ValueEditor::TemplateList
        || row.type->editor == ValueEditor::FontList) {
        const clsElements& definitions
            = row.type->editor == ValueEditor::TemplateList ? doc.Templates() : doc.Fonts();
        if (ElementPtr chosen = definitions.ItemExist(text))
            text = chosen->strName;
    }
    std::vector<std::unique_ptr<EditCommand>> steps;
    // Every step is made before one is submitted: if the third of five elements refuses, the first
    // two are still unchanged.
    for (const auto& [element, property] : row.members) {
        if (document.Refuses(element.get(), title))
            return false;
        std::string refusal;
        std::unique_ptr<SetStringValueCommand> step
            = SetStringValueCommand::Create(document, element, property, text, refusal);
        if (!step) {
            dialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
            return false;
        }
        if (step->Changes())
            steps.push_back(std::move(step));
    }
    if (steps.empty())
        return true;
    // A lone step goes in by itself only for a row with a lone member. With three members of which
    // one changes, that step is still grouped, under a label that counts all three.
    if (steps.size() == 1 && row.members.size() == 1)
        return document.Submit(std::move(steps.front()), title);
    const QString label = QStringLiteral("Set ") + TextFromBytes(row.property->Key())
        + QStringLiteral(" of %1 elements").arg(row.members.size());
    const ElementPtr layer = document.Selected().Layer();
    return document.Submit(
        new GroupCommand(document, label, std::move(steps), layer, selected), title);
}
