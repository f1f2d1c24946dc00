/*
 * Turns the current element into grid rows and turns typed or chosen cell values back into edits
 * of the document. Fill rebuilds the rows: first the element's own properties, then, through
 * FillInherited, what its template and font chains add. The two sorts are told apart afterwards by
 * their cells: an own row carries a node key that leads back to its property, an inherited one a
 * row key that indexes mInherited. An edit arrives through ItemChanged, goes straight to
 * ValueEdited or first through a colour or picture chooser, and ends in the session, which is also
 * asked to refresh. Since a refresh can rebuild both the rows and mInherited, handlers copy an
 * inherited entry before acting on it.
 */
#include "PropertyPanel.h"

#include "AddPropertyCommand.h"
#include "EditorSession.h"
#include "PathText.h"
#include "StoredText.h"
#include "StructureMenus.h"
#include "TreeView.h"
#include "document/NodeKeys.h"
#include "grid/PowGrid.h"
#include "render/Colors.h"
#include "render/Cp1252.h"

#include <QFileInfo>
#include <QMenu>

#include <unordered_set>

namespace {

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (n == key)
            return true;
    return false;
}

// Each entry gets the definition's name and its IDKey. For a row of the element's own, ValueEdited
// looks the cell's text up in the same definitions by key and stores the name it finds.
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
    // The headers must be added in the order of the Column enum, because its numbers are used as
    // cell indexes everywhere else.
    mGrid.Headers()->Add(QStringLiteral("Property"), 100, true, pgText);
    mGrid.Headers()->Add(QStringLiteral("Value"), 100, true, pgText)->ColumnEditable = true;
    mGrid.Headers()->Add(QStringLiteral("IDKey"), 100, false, pgText);
    mGrid.Headers()->Add(QStringLiteral("NodeKey"), 100, false, pgText);
    mGrid.Headers()->Add(QStringLiteral("..."), 100, true, pgButton);
    connect(&mGrid, &PowGrid::ItemChanged, this, &PropertyPanel::ItemChanged);
    connect(&mGrid, &PowGrid::Resize, this, &PropertyPanel::Resized);
    mGrid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&mGrid, &QWidget::customContextMenuRequested, this, &PropertyPanel::ContextMenu);
    mnuInherited = new QMenu(QStringLiteral("Inherited"), &mGrid);
}

// Sets how a row is edited from its property's name alone; a name in none of the groups keeps the
// grid's default. The names that get "..." here are the ones ItemChanged opens a chooser for, so
// the two lists have to change together.
void PropertyPanel::SetRowKind(PowGridItem& row, std::string_view key)
{
    if (key == "template" || key == "fonttype")
        row.SetDataType(kColumnValue, pgRowList);
    else if (IsOneOf(key, { "color", "bmp", "iconspr", "bg" }))
        row.SetCellText(kColumnButton, QStringLiteral("..."));
    else if (IsOneOf(key, { "x", "y", "z", "w", "h", "fontsize", "padding" }))
        row.SetDataType(kColumnValue, pgWholeNumber);
}

void PropertyPanel::FillInherited(const clsElement& element)
{
    // Below the element's own rows, what its template and font chains give it, definition by
    // definition in the order the value lookup reads them: each name from the first that has it,
    // and only where the element has none of its own.
    const LookupChains chains = mSession.Document().ElementChains(element);
    if (chains.links.empty() && chains.stops.empty())
        return;
    // Holds views of the property names, not copies, so the properties must stay in place until
    // both loops are done. It starts with the element's own names and grows with each name a
    // definition supplies.
    std::unordered_set<std::string_view> given;
    for (const PropertyPtr& p : element.Properties)
        given.insert(p->Key());
    const QColor dim = mGrid.palette().color(QPalette::Disabled, QPalette::Text);
    // Packs the colour with red in the lowest byte, then green, then blue: red 0x80, green 0x90,
    // blue 0xA0 becomes 0x00A09080.
    const std::uint32_t dimmed = static_cast<std::uint32_t>(dim.red())
        | static_cast<std::uint32_t>(dim.green()) << 8
        | static_cast<std::uint32_t>(dim.blue()) << 16;
    for (const LookupChains::Link& link : chains.links) {
        const QString label = EditCommand::Label(*link.definition);
        bool titled = false;
        for (const PropertyPtr& p : link.definition->Properties) {
            // The insert fails for a name already given, by the element or by a definition earlier
            // in the chain. If the element has x and its template has x and w, only w gets a row
            // here.
            if (!given.insert(p->Key()).second)
                continue;
            // The title waits for the first row that is really shown, so a definition whose values
            // are all overridden leaves no empty heading.
            if (!titled) {
                auto title = mGrid.Items()->Add();
                title->SetTitleLine(true);
                title->SetCellText(kColumnName, QStringLiteral("From ") + label);
                titled = true;
            }
            auto row = mGrid.Items()->Add();
            SetRowKind(*row, p->Key());
            if (p->Key() == "template")
                FillChoices(row->ComboList(kColumnValue), mSession.Document().Templates());
            else if (p->Key() == "fonttype")
                FillChoices(row->ComboList(kColumnValue), mSession.Document().Fonts());
            // The button cell names the definition the value comes from. This has to follow
            // SetRowKind, which may have put "..." into the same cell.
            row->SetDataType(kColumnButton, pgText);
            row->SetCellText(kColumnButton, label);
            row->SetForeColor(dimmed);
            // The key is taken before the entry is appended at the end of this pass, so the number
            // equals the entry's index: the first inherited row is "I:0" and sits at
            // mInherited[0].
            row->SetKey(QStringLiteral("I:%1").arg(mInherited.size()));
            const std::string value = p->StringValue();
            if (value == kNoValue)
                row->SetLockEdit(true);
            else
                row->SetCellText(kColumnValue, TextFromBytes(value));
            row->SetCellText(kColumnName, TextFromBytes(p->Key()));
            row->SetCellText(kColumnIDKey, TextFromBytes(p->IDKey()));
            mInherited.push_back({ link.definition, p });
        }
    }
    // A chain that was broken off gets a title line saying where and why, so that missing
    // inherited values can be explained from the grid.
    for (const LookupChains::Stop& stop : chains.stops) {
        auto title = mGrid.Items()->Add();
        title->SetTitleLine(true);
        title->SetCellText(kColumnName,
            QStringLiteral("Chain cut at ")
                + (stop.bFont ? QStringLiteral("FONTTYPE:") : QStringLiteral("TEMPLATE:"))
                + TextFromBytes(stop.strName)
                + (stop.bLoop ? QStringLiteral(": it comes back to a definition already read")
                              : QStringLiteral(": longer than %1 links")
                                    .arg(clsOvrinInterface::kChainLinkLimit)));
    }
}

void PropertyPanel::Fill(clsElement* element, bool redraw)
{
    // Refilling removes the rows under an open editor: close it first.
    mGrid.HideInputs();
    // Writing cells can raise the same change signal as typing does. ItemChanged returns while
    // this flag is set, so it must stay set until the last row is filled.
    mFilling = true;
    mGrid.SetAutoRefresh(false);
    mGrid.Items()->Clear();
    // The row keys are indexes into this list, so it is emptied together with the rows; a leftover
    // entry would shift the numbering.
    mInherited.clear();
    if (element) {
        const clsOvrinInterface& doc = mSession.Document();
        // Where something is inherited, the element's own values stand out in bold.
        const LookupChains chains = doc.ElementChains(*element);
        // This asks only whether the chains have any definition, so own values turn bold even if
        // every inherited one is overridden.
        const bool inherits = !chains.links.empty();
        for (const PropertyPtr& p : element->Properties) {
            auto row = mGrid.Items()->Add();
            const std::string_view key = p->Key();
            if (key == "template")
                FillChoices(row->ComboList(kColumnValue), doc.Templates());
            else if (key == "fonttype")
                FillChoices(row->ComboList(kColumnValue), doc.Fonts());
            SetRowKind(*row, key);
            row->SetFontBold(inherits);
            const std::string value = p->StringValue();
            // A property without a value shows an empty, locked cell, so the marker itself is
            // neither displayed nor edited as text.
            if (value == kNoValue)
                row->SetLockEdit(true);
            else
                row->SetCellText(kColumnValue, TextFromBytes(value));
            row->SetCellText(kColumnName, TextFromBytes(key));
            row->SetCellText(kColumnIDKey, TextFromBytes(p->IDKey()));
            // The key the property's node has, or will have once its owner is opened.
            row->SetCellText(kColumnNodeKey,
                element->NodeKey.empty()
                    ? QString()
                    : TextFromBytes(PropertyNodeKey(p->IDKey(), element->NodeKey)));
        }
        FillInherited(*element);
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

// A change in the value column is an edit; one in the button column opens the chooser that fits
// the row's name. Other columns are ignored, as is every change during a refill.
void PropertyPanel::ItemChanged(PowGridItem* item, int column)
{
    if (mFilling || !item)
        return;
    if (column == kColumnValue) {
        ValueEdited(item);
    } else if (column == kColumnButton) {
        // Ownership is judged by the layer when there is one, and by the element itself only when
        // no layer is current.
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

// Returns nothing for a row of the element's own. The pointer leads into mInherited and is good
// only until the next Fill, so copy the entry before anything that might refresh.
const PropertyPanel::Inherited* PropertyPanel::InheritedOf(const PowGridItem& row) const
{
    const QString key = row.Key();
    if (!key.startsWith(QStringLiteral("I:")))
        return nullptr;
    const qsizetype i = key.mid(2).toLongLong();
    return i >= 0 && i < static_cast<qsizetype>(mInherited.size())
        ? &mInherited[static_cast<std::size_t>(i)]
        : nullptr;
}

void PropertyPanel::InheritedEdited(PowGridItem* item, const Inherited& inherited)
{
    // Typed over an inherited value: the element gets a value of its own (an override).
    const ElementPtr element = mSession.CurrentElement;
    // Requested ahead of every exit below, so that a refused or unchanged entry is replaced by the
    // stored value again.
    mSession.RequestRefresh();
    if (!element)
        return;
    const ElementPtr& layer = mSession.CurrentLayer;
    const QString title = QStringLiteral("Edit Value");
    if (mSession.RefuseExternal(layer ? layer.get() : element.get(), title))
        return;
    std::string refusal;
    // The inherited raw value serves as the pattern for the new one; without a result, the refusal
    // text says why.
    const std::optional<std::string> raw = StoredValue(
        inherited.property->value, BytesFromText(item->CellText(kColumnValue)), refusal);
    if (!raw) {
        mSession.Dialogs().Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        return;
    }
    // Typing the inherited value again creates no override.
    if (*raw == inherited.property->value)
        return;
    mSession.Push(new AddPropertyCommand(
        mSession.Doc(), element, std::string(inherited.property->Key()), *raw));
}

// Offers to edit an inherited value where it is defined. Rows count from 1, and a hit is tested
// over the name and value cells joined; a row of the element's own gets no menu.
void PropertyPanel::ContextMenu(const QPoint& position)
{
    // The row under the pointer.
    clsPowGridItems* items = mGrid.Items();
    for (std::int32_t r = 1; r <= items->Count(); ++r) {
        if (!mGrid.CellRect(r, kColumnName)
                 .united(mGrid.CellRect(r, kColumnValue))
                 .contains(position))
            continue;
        const Inherited* inherited = InheritedOf(*items->Item(r));
        if (!inherited)
            return;
        mnuInherited->clear();
        // The action keeps its own copy, since the entry in mInherited may be gone when it runs.
        // The definition in the copy remains a plain pointer, so the document must still hold that
        // definition then.
        const Inherited copy = *inherited;
        mnuInherited->addAction(QStringLiteral("Edit in ") + EditCommand::Label(*copy.definition),
            this, [this, copy] { EditInDefinition(copy); });
        mSession.Dialogs().PopupMenu(*mnuInherited, mGrid.mapToGlobal(position));
        return;
    }
}

// Changes the definition itself, and so whatever else inherits the value from it, unlike
// InheritedEdited, which adds an override to the current element. If the tree has the property's
// node, editing happens there; otherwise an input box asks for the value.
void PropertyPanel::EditInDefinition(const Inherited& inherited)
{
    const clsElement& definition = *inherited.definition;
    const QString title = QStringLiteral("Edit Value");
    if (mSession.RefuseExternal(&definition, title))
        return;
    // A template has a node of its own in the tree; a font is shown below the fonttype property
    // of the element, where the tree opens it.
    if (!definition.NodeKey.empty()) {
        const std::string key = PropertyNodeKey(inherited.property->IDKey(), definition.NodeKey);
        if (mSession.Tree().Find(key)) {
            mSession.SelectNode(key);
            mSession.Menus().EditSelectedPropertyValue();
            return;
        }
    }
    const std::optional<QString> answer = mSession.Dialogs().InputBox(
        QStringLiteral("Enter new Value"), title, TextFromBytes(inherited.property->StringValue()));
    // Cancelling and confirming an empty text both leave the value as it is.
    if (!answer || answer->isEmpty())
        return;
    // The session wants the shared pointer, while the entry has only a plain one, so the owner is
    // looked up again by IDKey in the list it belongs to.
    const clsElements& list
        = definition.IsTemplate() ? mSession.Document().Templates() : mSession.Document().Fonts();
    const ElementPtr owner = list.ItemExist(definition.IDKey);
    if (owner)
        mSession.SetStringValue(owner, inherited.property, BytesFromText(*answer), title);
}

void PropertyPanel::ValueEdited(PowGridItem* item)
{
    if (const Inherited* inherited = InheritedOf(*item)) {
        // InheritedEdited requests a refresh and may push a command, so it works on a copy and not
        // on the entry in mInherited.
        const Inherited copy = *inherited;
        InheritedEdited(item, copy);
        return;
    }
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    // A row of the element's own is traced to its property through the node key cell filled by
    // Fill. If that leads to no property with an owning element, nothing is changed.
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
        // Text that matches no definition's key is passed on as typed.
        if (ElementPtr chosen = definitions.ItemExist(text))
            text = chosen->strName;
    }
    mSession.SetStringValue(element, property, text, title);
}

void PropertyPanel::ChooseColor(PowGridItem* item)
{
    const ColorValue current = ParseColor(BytesFromText(item->CellText(kColumnValue)));
    const std::optional<QColor> chosen
        = mSession.Dialogs().ChooseColor(QColor(RedOf(current), GreenOf(current), BlueOf(current)));
    if (!chosen)
        return;
    // Each part is written as two hex digits padded with a zero, then put in capitals: 255, 128, 0
    // gives "#FF8000".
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
    // Only the path is used, to open the dialog at the present picture; the other results are
    // required by the call and dropped.
    const std::string path = mSession.Renderer().ParseImageReference(
        BytesFromText(item->CellText(kColumnValue)), phases, stripe, grabCenter);
    const std::optional<QString> chosen = mSession.Dialogs().OpenFile(
        QStringLiteral("Ovrin Image Files (*.bmp;*.spr)|*.bmp;*.spr|All Files|*.*"),
        QStringLiteral("Select Image"), PathText(path));
    if (!chosen)
        return;
    // Only the file's name is stored, without its folder, and it replaces the whole former text of
    // the cell.
    item->SetCellText(kColumnValue, QFileInfo(*chosen).fileName());
    ValueEdited(item);
}
