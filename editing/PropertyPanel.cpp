// The property grid: the rows of the current element, value edits and the choosers.
#include "EditorSession.h"

#include "PathText.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"
#include "render/Colors.h"
#include "render/Cp1252.h"

#include <QFileInfo>

namespace {

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (n == key)
            return true;
    return false;
}

void FillChoices(clsComboList& list, const clsElements& definitions)
{
    for (const ElementPtr& d : definitions)
        list.Add(TextFromBytes(d->strName), TextFromBytes(d->IDKey));
}

} // namespace

void EditorSession::FillPropertyGrid(clsElement* element)
{
    PowGrid* grid = mWidgets.pgrProperty;
    // Refilling removes the rows under an open editor: close it first.
    grid->HideInputs();
    mFillingGrid = true;
    grid->SetAutoRefresh(false);
    grid->Items()->Clear();
    if (element) {
        for (const PropertyPtr& p : element->Properties) {
            auto row = grid->Items()->Add();
            const std::string_view key = p->Key();
            if (key == "template")
                FillChoices(row->ComboList(kColumnValue), mDocument.Templates());
            else if (key == "fonttype")
                FillChoices(row->ComboList(kColumnValue), mDocument.Fonts());
            if (key == "template" || key == "fonttype")
                row->SetDataType(kColumnValue, pgRowList);
            else if (IsOneOf(key, { "color", "bmp", "iconspr", "bg" }))
                row->SetCellText(kColumnButton, QStringLiteral("..."));
            else if (IsOneOf(key, { "x", "y", "z", "w", "h", "fontsize", "padding" }))
                row->SetDataType(kColumnValue, pgWholeNumber);
            const std::string value = p->StringValue();
            if (value == kNoValue)
                row->SetLockEdit(true);
            else
                row->SetCellText(kColumnValue, TextFromBytes(value));
            row->SetCellText(kColumnName, TextFromBytes(key));
            row->SetCellText(kColumnIDKey, TextFromBytes(p->IDKey()));
            row->SetCellText(kColumnNodeKey, TextFromBytes(p->NodeKey));
        }
    }
    mFillingGrid = false;
    grid->RedrawGrid();
}

void EditorSession::GridResize()
{
    mWidgets.pgrProperty->AutoSizeHeadersFull();
    mWidgets.pgrProperty->RedrawGrid();
}

void EditorSession::GridItemChanged(PowGridItem* item, int column)
{
    if (mFillingGrid || !item)
        return;
    if (column == kColumnValue) {
        PropertyEdited(item);
    } else if (column == kColumnButton) {
        if (RefuseExternal(CurrentLayer ? CurrentLayer.get() : CurrentElement.get(),
                QStringLiteral("Edit Value")))
            return;
        const QString name = item->CellText(kColumnName);
        if (name == QLatin1String("color"))
            ChooseColor(item);
        else if (name == QLatin1String("bg") || name == QLatin1String("bmp")
            || name == QLatin1String("iconspr"))
            ChooseImage(item);
    }
}

void EditorSession::PropertyEdited(PowGridItem* item)
{
    TreeView* tree = mWidgets.tvwObjects;
    TreeView::Node* propertyNode = tree->Find(BytesFromText(item->CellText(kColumnNodeKey)));
    if (!propertyNode)
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument, TreeView::NodeKey(propertyNode), layer, element, property);
    if (!property || !element)
        return;
    if (RefuseExternal(layer ? layer.get() : element.get(), QStringLiteral("Edit Value"))) {
        NodeClick(propertyNode); // the grid shows the stored value again
        return;
    }
    std::string text = BytesFromText(item->CellText(kColumnValue));
    // A list stores the chosen definition's name, which is what the file refers to.
    const std::string_view key = property->Key();
    if (key == "template" || key == "fonttype") {
        const clsElements& definitions
            = key == "template" ? mDocument.Templates() : mDocument.Fonts();
        if (ElementPtr chosen = definitions.ItemExist(text))
            text = chosen->strName;
    }
    if (cmdSetStringValue(*element, *property, text))
        mTree.ShowPropertyNode(tree->Find(element->NodeKey), *property, propertyNode);
    // The click redraws the element and refills the grid with what was stored.
    NodeClick(propertyNode);
}

void EditorSession::ChooseColor(PowGridItem* item)
{
    const ColorValue current = ParseColor(BytesFromText(item->CellText(kColumnValue)));
    const std::optional<QColor> chosen
        = mDialogs.ChooseColor(QColor(RedOf(current), GreenOf(current), BlueOf(current)));
    if (!chosen)
        return;
    item->SetCellText(kColumnValue,
        QStringLiteral("#%1%2%3")
            .arg(chosen->red(), 2, 16, QLatin1Char('0'))
            .arg(chosen->green(), 2, 16, QLatin1Char('0'))
            .arg(chosen->blue(), 2, 16, QLatin1Char('0'))
            .toUpper());
    PropertyEdited(item);
}

void EditorSession::ChooseImage(PowGridItem* item)
{
    std::int16_t phases = 1;
    std::int32_t stripe = 0;
    bool grabCenter = false;
    const std::string path = mRenderer.ParseImageReference(
        BytesFromText(item->CellText(kColumnValue)), phases, stripe, grabCenter);
    const std::optional<QString> chosen = mDialogs.OpenFile(
        QStringLiteral("Ovrin Image Files (*.bmp;*.spr)|*.bmp;*.spr|All Files|*.*"),
        QStringLiteral("Select Image"), PathText(path));
    if (!chosen)
        return;
    item->SetCellText(kColumnValue, QFileInfo(*chosen).fileName());
    PropertyEdited(item);
}
