#include "PropertyPanel.h"

#include "EditorSession.h"
#include "PathText.h"
#include "SetStringValueCommand.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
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

PropertyPanel::PropertyPanel(EditorSession& session, PowGrid& grid)
    : mSession(session)
    , mGrid(grid)
{
    mGrid.Headers()->Add(QStringLiteral("Property"), 100, true, pgText);
    mGrid.Headers()->Add(QStringLiteral("Value"), 100, true, pgText)->ColumnEditable = true;
    mGrid.Headers()->Add(QStringLiteral("IDKey"), 100, false, pgText);
    mGrid.Headers()->Add(QStringLiteral("NodeKey"), 100, false, pgText);
    mGrid.Headers()->Add(QStringLiteral("..."), 100, true, pgButton);
    connect(&mGrid, &PowGrid::ItemChanged, this, &PropertyPanel::ItemChanged);
    connect(&mGrid, &PowGrid::Resize, this, &PropertyPanel::Resized);
}

void PropertyPanel::Fill(clsElement* element, bool redraw)
{
    // Refilling removes the rows under an open editor: close it first.
    mGrid.HideInputs();
    mFilling = true;
    mGrid.SetAutoRefresh(false);
    mGrid.Items()->Clear();
    if (element) {
        const clsOvrinInterface& doc = mSession.Document();
        for (const PropertyPtr& p : element->Properties) {
            auto row = mGrid.Items()->Add();
            const std::string_view key = p->Key();
            if (key == "template")
                FillChoices(row->ComboList(kColumnValue), doc.Templates());
            else if (key == "fonttype")
                FillChoices(row->ComboList(kColumnValue), doc.Fonts());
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
    mFilling = false;
    if (redraw)
        mGrid.RedrawGrid();
}

void PropertyPanel::Resized()
{
    mGrid.AutoSizeHeadersFull();
    mGrid.RedrawGrid();
}

void PropertyPanel::ItemChanged(PowGridItem* item, int column)
{
    if (mFilling || !item)
        return;
    if (column == kColumnValue) {
        ValueEdited(item);
    } else if (column == kColumnButton) {
        const ElementPtr& layer = mSession.CurrentLayer;
        if (mSession.RefuseExternal(
                layer ? layer.get() : mSession.CurrentElement.get(), QStringLiteral("Edit Value")))
            return;
        const QString name = item->CellText(kColumnName);
        if (name == QLatin1String("color"))
            ChooseColor(item);
        else if (name == QLatin1String("bg") || name == QLatin1String("bmp")
            || name == QLatin1String("iconspr"))
            ChooseImage(item);
    }
}

void PropertyPanel::ValueEdited(PowGridItem* item)
{
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mSession.Document(), BytesFromText(item->CellText(kColumnNodeKey)), layer,
        element, property);
    if (!property || !element)
        return;
    // Whatever happens, the grid shows what is stored once the event loop turns.
    mSession.RequestRefresh();
    const QString title = QStringLiteral("Edit Value");
    if (mSession.RefuseExternal(layer ? layer.get() : element.get(), title))
        return;
    std::string text = BytesFromText(item->CellText(kColumnValue));
    // A list stores the chosen definition's name, which is what the file refers to.
    const std::string_view key = property->Key();
    if (key == "template" || key == "fonttype") {
        const clsOvrinInterface& doc = mSession.Document();
        const clsElements& definitions = key == "template" ? doc.Templates() : doc.Fonts();
        if (ElementPtr chosen = definitions.ItemExist(text))
            text = chosen->strName;
    }
    std::string refusal;
    std::unique_ptr<SetStringValueCommand> command
        = SetStringValueCommand::Create(mSession.Doc(), element, property, text, refusal);
    if (!command) {
        mSession.Dialogs().Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return;
    }
    if (command->Changes())
        mSession.Push(command.release());
}

void PropertyPanel::ChooseColor(PowGridItem* item)
{
    const ColorValue current = ParseColor(BytesFromText(item->CellText(kColumnValue)));
    const std::optional<QColor> chosen
        = mSession.Dialogs().ChooseColor(QColor(RedOf(current), GreenOf(current), BlueOf(current)));
    if (!chosen)
        return;
    item->SetCellText(kColumnValue,
        QStringLiteral("#%1%2%3")
            .arg(chosen->red(), 2, 16, QLatin1Char('0'))
            .arg(chosen->green(), 2, 16, QLatin1Char('0'))
            .arg(chosen->blue(), 2, 16, QLatin1Char('0'))
            .toUpper());
    ValueEdited(item);
}

void PropertyPanel::ChooseImage(PowGridItem* item)
{
    std::int16_t phases = 1;
    std::int32_t stripe = 0;
    bool grabCenter = false;
    const std::string path = mSession.Renderer().ParseImageReference(
        BytesFromText(item->CellText(kColumnValue)), phases, stripe, grabCenter);
    const std::optional<QString> chosen = mSession.Dialogs().OpenFile(
        QStringLiteral("Ovrin Image Files (*.bmp;*.spr)|*.bmp;*.spr|All Files|*.*"),
        QStringLiteral("Select Image"), PathText(path));
    if (!chosen)
        return;
    item->SetCellText(kColumnValue, QFileInfo(*chosen).fileName());
    ValueEdited(item);
}
