#include "PropertySheet.h"

#include "ValueEntry.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/commands/AddPropertyCommand.h"
#include "editing/properties/StoredText.h"
#include "render/Cp1252.h"

#include <unordered_set>

namespace {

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
        rows.push_back({ PropertyRow::Kind::Own, element, p, &PropertyKindOf(p->Key()), {} });

    const LookupChains chains = document.ElementChains(*element);
    std::unordered_set<std::string_view> given;
    for (const PropertyPtr& p : element->Properties)
        given.insert(p->Key());
    for (const LookupChains::Link& link : chains.links) {
        bool titled = false;
        for (const PropertyPtr& p : link.definition->Properties) {
            if (!given.insert(p->Key()).second)
                continue;
            if (!titled) {
                rows.push_back({ PropertyRow::Kind::Title, link.definition, nullptr, nullptr,
                    QStringLiteral("From ") + DefinitionLabel(*link.definition) });
                titled = true;
            }
            rows.push_back({ PropertyRow::Kind::Inherited, link.definition, p,
                &PropertyKindOf(p->Key()), {} });
        }
    }
    for (const LookupChains::Stop& stop : chains.stops) {
        rows.push_back({ PropertyRow::Kind::ChainCut, nullptr, nullptr, nullptr,
            QStringLiteral("Chain cut at ")
                + (stop.bFont ? QStringLiteral("FONTTYPE:") : QStringLiteral("TEMPLATE:"))
                + TextFromBytes(stop.strName)
                + (stop.bLoop ? QStringLiteral(": it comes back to a definition already read")
                              : QStringLiteral(": longer than %1 links")
                                    .arg(clsOvrinInterface::kChainLinkLimit)) });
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
        if (ElementPtr chosen = definitions.ItemExist(text))
            text = chosen->strName;
    }
    if (row.kind == PropertyRow::Kind::Own)
        return StoreTypedValue(document, dialogs, element, row.property, text, title);

    // Typed over an inherited value: the element gets a value of its own (an override).
    if (document.Refuses(element.get(), title))
        return false;
    std::string refusal;
    const std::optional<std::string> raw = StoredValue(row.property->value, text, refusal);
    if (!raw) {
        dialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return false;
    }
    if (*raw == row.property->value)
        return true;
    return document.Submit(
        new AddPropertyCommand(document, element, std::string(row.property->Key()), *raw), title);
}
