/*
 * Shows the properties of the selected elements as rows of a grid and stores what is typed or
 * chosen there in the document. mRows and the grid's items run in parallel: mRows[i] belongs to
 * grid row i + 1, and the lookups between them rely on that shift. Fill rebuilds both for a new
 * selection, while Sync replaces only the rows that differ after a change in the document. Edits
 * go the other way, from ItemChanged through ValueEdited to PropertySheet. mUpdating is set while
 * the panel refreshes cells, so that ItemChanged does not take a refresh for an edit.
 */
#include "PropertyPanel.h"

#include "ValueEntry.h"
#include "document/NodeKeys.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/PathText.h"
#include "editing/pictures/Thumbnail.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"
#include "render/Colors.h"
#include "render/ImageReference.h"
#include "render/RenderSink.h"
#include "render/Uses.h"
#include "text/Cp1252Text.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Each choice pairs the definition's name with its IDKey.
void FillChoices(clsComboList& list, const clsElements& definitions)
{
    for (const ElementPtr& d : definitions)
        list.Add(TextFromBytes(d->strName), TextFromBytes(d->IDKey));
}

QString Label(const clsElement& element)
{
    return TextFromBytes(element.ElementType()) + QLatin1Char(':') + TextFromBytes(element.strName);
}

} // namespace

PropertyPanel::PropertyPanel(EditorDocument& document, PowGrid& grid, EditorDialogs& dialogs,
    const ApplicationValues& values, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mGrid(grid)
    , mDialogs(dialogs)
    , mValues(values)
{
    // Cells are addressed through the kColumn constants, so the order of these calls has to agree
    // with them.
    mGrid.Headers()->Add(QStringLiteral("Property"), 100, true, pgText);
    mGrid.Headers()->Add(QStringLiteral("Value"), 100, true, pgText)->ColumnEditable = true;
    mGrid.Headers()->Add(QStringLiteral("IDKey"), 100, false, pgText);
    mGrid.Headers()->Add(QStringLiteral("NodeKey"), 100, false, pgText);
    mGrid.Headers()->Add(QStringLiteral("..."), 100, true, pgButton);
    connect(&mGrid, &PowGrid::ItemChanged, this, &PropertyPanel::ItemChanged);
    // Mixed values open empty: what is typed is the one value for all.
    connect(
        &mGrid, &PowGrid::BeginEdit, this, [this](PowGridItem* item, int column, QWidget* editor) {
            // The row's kind is tested as well as the word, so a single element whose own value is
            // the text "mixed" keeps it when the editor opens.
            const PropertyRow* row = RowAt(item);
            auto* line = qobject_cast<QLineEdit*>(editor);
            if (row && line && column == kColumnValue
                && item->CellText(kColumnValue) == QStringLiteral("mixed")
                && row->kind == PropertyRow::Kind::Shared)
                line->clear();
        });
    connect(&mGrid, &PowGrid::Resize, this, &PropertyPanel::Resized);
    mGrid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&mGrid, &QWidget::customContextMenuRequested, this, &PropertyPanel::ContextMenu);
    // A value opens selected, as in property editors: what is typed replaces it.
    mGrid.SetSelectTextOnEdit(true);
    mnuInherited = new QMenu(QStringLiteral("Inherited"), &mGrid);
    mnuInherited->setToolTipsVisible(true);
    mnuDefinition = new QMenu(QStringLiteral("Definition"), &mGrid);

    connect(&document.Selected(), &Selection::Changed, this, &PropertyPanel::Fill);
    // The filter sees the grid's mouse and tooltip events first, which is how Ctrl+click and the
    // picture tip are served.
    mGrid.installEventFilter(this);
    connect(&document, &EditorDocument::PropertyChanged, this, &PropertyPanel::PropertyChanged);
    // Inserting and removing share one handler: Sync compares the rows itself and does not need to
    // know which property changed or where.
    const auto structure = [this](const ElementPtr& owner) {
        if (Concerns(owner.get()))
            Sync();
    };
    connect(&document, &EditorDocument::PropertyInserted, this,
        [structure](
            const ElementPtr& owner, const PropertyPtr&, std::int32_t) { structure(owner); });
    connect(&document, &EditorDocument::PropertyRemoved, this,
        [structure](
            const ElementPtr& owner, const PropertyPtr&, std::int32_t) { structure(owner); });
}

PropertyPanel::~PropertyPanel()
{
    // The label is created without a parent, so no other object deletes it. If no tip was ever
    // shown this deletes null, which does nothing.
    delete lblPictureTip;
}

std::vector<PropertyRow> PropertyPanel::SheetRows() const
{
    // Several elements show what they all have; one shows itself and what it inherits.
    if (mSelected.size() > 1)
        return PropertySheet::SharedRowsOf(mSelected);
    return PropertySheet::RowsOf(mDocument.Document(), mElement.get());
}

// Tells whether a change to the element can alter the rows shown. It tries the cheap comparisons
// first: the main element, the rest of the selection, then the owners of the title rows; the
// lookup chains come last.
bool PropertyPanel::Concerns(const clsElement* element) const
{
    if (!mElement || !element)
        return false;
    if (element == mElement.get())
        return true;
    for (const ElementPtr& e : mSelected)
        if (e.get() == element)
            return true;
    for (const PropertyRow& row : mRows)
        if (row.kind == PropertyRow::Kind::Title && row.owner == element)
            return true;
    // A definition that gives nothing yet may be in the chain: it gives once it has a property.
    for (const LookupChains::Link& link : mDocument.Document().ElementChains(*mElement).links)
        if (link.definition == element)
            return true;
    return false;
}

namespace {

// How the grid shows and edits a row's value.
int ValueType(const PropertyRow& row)
{
    // Colours and pictures fall to the default: their value is typed as text, and the chooser
    // belongs to the button column.
    switch (row.type->editor) {
    case ValueEditor::TemplateList:
    case ValueEditor::FontList:
        return pgRowList;
    case ValueEditor::WholeNumber:
        return pgWholeNumber;
    default:
        return pgText;
    }
}

} // namespace

// Called both for new rows and to refresh existing ones, so it has to undo what an earlier state
// of the same row left behind, such as a lock or a dimmed colour.
void PropertyPanel::ShowValue(PowGridItem& item, const PropertyRow& row)
{
    if (!row.IsValue())
        return;
    // Values that differ show as the word "mixed", which a number or list cell could not show.
    bool mixed = false;
    // Comparing each member with the first is enough: if any two differ, at least one of them
    // differs from the first.
    if (row.kind == PropertyRow::Kind::Shared)
        for (const auto& [e, p] : row.members)
            mixed = mixed || p->value != row.members.front().second->value;
    item.SetDataType(kColumnValue, mixed ? pgText : ValueType(row));
    if (row.kind == PropertyRow::Kind::Shared) {
        // Dimmed; typing gives them all one value.
        if (mixed) {
            // The row may still be locked from a time when all members held the no-value flag.
            item.SetLockEdit(false);
            item.SetCellText(kColumnValue, QStringLiteral("mixed"));
            item.SetForeColor(DimColor());
            return;
        }
        // Takes away the dimming the row had if its values differed before.
        item.SetForeColor(std::nullopt);
    }
    const std::string value = row.property->StringValue();
    // A property that holds the no-value flag shows an empty, locked cell, so that the raw flag is
    // neither displayed nor typed over.
    item.SetLockEdit(value == kNoValue);
    item.SetCellText(kColumnValue, value == kNoValue ? QString() : TextFromBytes(value));
}

// Fills a newly added grid row. mBold must already be up to date, since the row takes its font
// from it; Fill and Sync both set it first.
void PropertyPanel::ShowRow(PowGridItem& item, const PropertyRow& row)
{
    if (!row.IsValue()) {
        item.SetTitleLine(true);
        item.SetCellText(kColumnName, row.title);
        return;
    }
    const clsOvrinInterface& doc = mDocument.Document();
    const std::string_view key = row.property->Key();
    switch (row.type->editor) {
    case ValueEditor::TemplateList:
    case ValueEditor::FontList:
        FillChoices(item.ComboList(kColumnValue),
            row.type->editor == ValueEditor::TemplateList ? doc.Templates() : doc.Fonts());
        break;
    case ValueEditor::Color:
    case ValueEditor::Picture:
        item.SetCellText(kColumnButton, QStringLiteral("..."));
        break;
    case ValueEditor::WholeNumber:
    case ValueEditor::Text:
        break;
    }
    if (row.kind == PropertyRow::Kind::Own || row.kind == PropertyRow::Kind::Shared) {
        // Where something is inherited, the element's own values stand out in bold.
        item.SetFontBold(mBold);
        // The key the property's node has, or will have once its owner is opened.
        item.SetCellText(kColumnNodeKey,
            row.owner->NodeKey.empty()
                ? QString()
                : TextFromBytes(PropertyNodeKey(row.property->IDKey(), row.owner->NodeKey)));
    } else {
        // The definition the value comes from, dimmed.
        item.SetDataType(kColumnButton, pgText);
        // Replaces the "..." that a colour or picture row was given above: an inherited row uses
        // this column to name its source and has no chooser.
        item.SetCellText(kColumnButton, Label(*row.owner));
        item.SetForeColor(DimColor());
    }
    // For an inherited row ShowValue leaves the text colour alone, so the dimming set above
    // remains.
    ShowValue(item, row);
    item.SetCellText(kColumnName, TextFromBytes(key));
    item.SetCellText(kColumnIDKey, TextFromBytes(row.property->IDKey()));
}

// Packs the colour with red in the lowest byte, then green, then blue: red 0x10, green 0x20 and
// blue 0x30 give 0x302010.
std::uint32_t PropertyPanel::DimColor() const
{
    const QColor dim = mGrid.palette().color(QPalette::Disabled, QPalette::Text);
    return static_cast<std::uint32_t>(dim.red()) | static_cast<std::uint32_t>(dim.green()) << 8
        | static_cast<std::uint32_t>(dim.blue()) << 16;
}

void PropertyPanel::Fill()
{
    // The same elements selected again (clicked again, or by an undo) keep their rows.
    const std::vector<ElementPtr>& selected = mDocument.Selected().Elements();
    // Without an element the test fails, so an empty selection goes on and clears the grid.
    if (mElement && mElement == mDocument.Selected().Element() && selected == mSelected) {
        Sync();
        return;
    }
    // Refilling removes the rows under an open editor: close it first.
    mGrid.HideInputs();
    mUpdating = true;
    mGrid.SetAutoRefresh(false);
    mGrid.Items()->Clear();
    // The order matters from here: SheetRows reads mElement and mSelected, Inherits needs the
    // rows, and ShowRow needs mBold.
    mElement = mDocument.Selected().Element();
    mSelected = selected;
    mRows = SheetRows();
    mBold = PropertySheet::Inherits(mRows);
    for (const PropertyRow& row : mRows)
        ShowRow(*mGrid.Items()->Add(), row);
    mUpdating = false;
    mGrid.RedrawGrid();
}

// Brings the grid in line with the document while touching as few rows as it can. With old rows A
// B C D and new rows A X C D, head is 1 and tail is 2, so grid row 2 is removed and a new row 2
// inserted.
void PropertyPanel::Sync()
{
    std::vector<PropertyRow> rows = SheetRows();
    const bool bold = PropertySheet::Inherits(rows);
    // The rows that stay are the common start and end; the rest is replaced.
    std::size_t head = 0;
    while (head < rows.size() && head < mRows.size() && rows[head].SameAs(mRows[head]))
        ++head;
    std::size_t tail = 0;
    // Taking head off both limits keeps a row from being counted in the start and the end at once.
    // For old rows A A and a new A, head is 1 and tail stays 0, so one row is removed.
    while (tail < rows.size() - head && tail < mRows.size() - head
        && rows[rows.size() - 1 - tail].SameAs(mRows[mRows.size() - 1 - tail]))
        ++tail;
    const bool restyle = bold != mBold;
    // With nothing to change the grid is left alone, and an open editor stays open.
    if (head == rows.size() && head == mRows.size() && !restyle)
        return;
    mGrid.HideInputs();
    mUpdating = true;
    mGrid.SetAutoRefresh(false);
    clsPowGridItems* items = mGrid.Items();
    // Runs from the bottom up, so that a removal does not shift the rows still to be removed. Grid
    // rows count from 1, so i names the item of mRows[i - 1].
    for (std::size_t i = mRows.size() - tail; i > head; --i)
        items->Remove(static_cast<int>(i));
    mBold = bold;
    // Runs from the top down, so each insertion lands at its final position, just ahead of the
    // tail rows that stayed.
    for (std::size_t i = head; i < rows.size() - tail; ++i)
        ShowRow(*items->Insert(static_cast<int>(i) + 1), rows[i]);
    mRows = std::move(rows);
    // Rows that stayed still have the old weight; the inserted ones already took the new one from
    // ShowRow.
    if (restyle)
        for (std::size_t i = 0; i < mRows.size(); ++i)
            if (mRows[i].kind == PropertyRow::Kind::Own)
                items->Item(static_cast<int>(i) + 1)->SetFontBold(mBold);
    mUpdating = false;
    mGrid.RefreshCells();
}

// Returns the grid row, counted from 1, or 0 when no row shows the property. A shared row is found
// through the property of any of its members, not just the one it stands for.
int PropertyPanel::RowOf(const PropertyPtr& property) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        if (mRows[i].property == property)
            return static_cast<int>(i) + 1;
        for (const auto& member : mRows[i].members)
            if (member.second == property)
                return static_cast<int>(i) + 1;
    }
    return 0;
}

// Gives null for no item or an index outside mRows. The pointer leads into mRows and dies when
// Fill or Sync replaces the rows, so code that goes on to change the document works on a copy.
const PropertyRow* PropertyPanel::RowAt(const PowGridItem* item) const
{
    const int index = item ? item->Index() : 0;
    return index >= 1 && index <= static_cast<int>(mRows.size())
        ? &mRows[static_cast<std::size_t>(index - 1)]
        : nullptr;
}

void PropertyPanel::PropertyChanged(const ElementPtr& owner, const PropertyPtr& property)
{
    if (!Concerns(owner.get()))
        return;
    // A new template or font changes what is inherited.
    const std::string_view key = property->Key();
    if (key == "template" || key == "fonttype")
        Sync();
    // Looked up only after the Sync above, which may have moved the row or removed it.
    if (const int row = RowOf(property)) {
        mUpdating = true;
        ShowValue(*mGrid.Items()->Item(row), mRows[static_cast<std::size_t>(row - 1)]);
        mUpdating = false;
    }
}

void PropertyPanel::Resized()
{
    mGrid.AutoSizeHeadersFull();
    mGrid.RedrawGrid();
}

// Takes the grid's report of a changed cell. Title rows and the panel's own refreshes end here; a
// value goes to ValueEdited, and the button column opens a chooser for the element's own rows.
void PropertyPanel::ItemChanged(PowGridItem* item, int column)
{
    if (mUpdating || !item)
        return;
    const PropertyRow* row = RowAt(item);
    if (!row || !row->IsValue())
        return;
    if (column == kColumnValue) {
        ValueEdited(item);
    } else if (column == kColumnButton && row->kind == PropertyRow::Kind::Own) {
        // Asked before the chooser opens, so that nobody picks a colour or picture that is then
        // refused.
        if (mDocument.Refuses(mElement.get(), QStringLiteral("Edit Value")))
            return;
        if (row->type->editor == ValueEditor::Color)
            ChooseColor(item);
        else if (row->type->editor == ValueEditor::Picture)
            ChooseImage(item);
    }
}

void PropertyPanel::ValueEdited(PowGridItem* item)
{
    const PropertyRow* found = RowAt(item);
    if (!found || !mElement)
        return;
    // Copied because storing can change the document, whose signals can run Sync and replace mRows
    // while the row is still in use. The element is held for the same reason.
    const PropertyRow row = *found;
    const ElementPtr element = mElement;
    const std::string text = BytesFromText(item->CellText(kColumnValue));
    // A shared edit is stored for all members at once, any other for the one element.
    if (row.kind == PropertyRow::Kind::Shared) {
        // An edit of mixed values left empty changes none of them.
        const bool mixed = std::any_of(row.members.begin(), row.members.end(),
            [&](const auto& m) { return m.second->value != row.members.front().second->value; });
        if (!(mixed && text.empty()))
            PropertySheet::StoreShared(mDocument, mDialogs, mSelected, row, text);
    } else {
        PropertySheet::Store(mDocument, mDialogs, element, row, text);
    }
    // Whatever happened, the row shows what is stored.
    if (const int index = RowOf(row.property)) {
        mUpdating = true;
        ShowValue(*mGrid.Items()->Item(index), mRows[static_cast<std::size_t>(index - 1)]);
        mUpdating = false;
    }
}

void PropertyPanel::ChooseColor(PowGridItem* item)
{
    const ColorValue current = ParseColor(BytesFromText(item->CellText(kColumnValue)));
    const std::optional<QColor> chosen
        = mDialogs.ChooseColor(QColor(RedOf(current), GreenOf(current), BlueOf(current)));
    if (!chosen)
        return;
    // Two hexadecimal digits for each part, padded with a zero: red 255, green 128 and blue 0 give
    // "#FF8000".
    item->SetCellText(kColumnValue,
        QStringLiteral("#%1%2%3")
            .arg(chosen->red(), 2, 16, QLatin1Char('0'))
            .arg(chosen->green(), 2, 16, QLatin1Char('0'))
            .arg(chosen->blue(), 2, 16, QLatin1Char('0'))
            .toUpper());
    // ValueEdited reads the text from the cell, so the cell has to be written first.
    ValueEdited(item);
}

void PropertyPanel::ChooseImage(PowGridItem* item)
{
    // The skin's pictures where the lookup searches them, the one the value finds selected.
    const std::optional<QString> chosen
        = mDialogs.ChoosePicture(PictureChoice { item->CellText(kColumnValue), mValues });
    if (!chosen)
        return;
    // From here a chosen picture takes the same path as a typed value, through the cell into
    // ValueEdited.
    item->SetCellText(kColumnValue, *chosen);
    ValueEdited(item);
}

// Returning true keeps the event from the grid: a Ctrl+click that was used does not also act as an
// ordinary press, and a shown picture tip takes the place of the usual tooltip.
bool PropertyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mGrid && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // CtrlClicked comes last in the condition because it does more than test: it emits
        // DefinitionAsked when it returns true.
        if (press->button() == Qt::LeftButton && (press->modifiers() & Qt::ControlModifier)
            && CtrlClicked(press->position().toPoint()))
            return true;
    }
    if (watched == &mGrid && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (ShowPictureTip(help->pos(), help->globalPos()))
            return true;
        // The pointer now rests on something without a picture, so the tip of an earlier row has
        // to go.
        if (lblPictureTip)
            lblPictureTip->hide();
    } else if (watched == &mGrid && lblPictureTip
        && (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::Hide)) {
        lblPictureTip->hide();
    }
    return QObject::eventFilter(watched, event);
}

// Returns false when the row has no picture to show, and the event then goes on to the grid. A
// picture that cannot be found still gets a tip that says so.
bool PropertyPanel::ShowPictureTip(const QPoint& position, const QPoint& global)
{
    const int row = mGrid.RowAt(position);
    const PropertyRow* shown = row > 0 ? RowAt(mGrid.Items()->ItemExist(row).get()) : nullptr;
    if (!shown || !shown->IsValue() || shown->type->editor != ValueEditor::Picture)
        return false;
    const std::string reference = shown->property->StringValue();
    if (reference.empty() || reference == kNoValue)
        return false;
    // ParseImageReference needs these variables and the sink, but only the path it returns is used
    // here.
    std::int16_t phases = 1;
    std::int32_t stripe = 0;
    bool grabCenter = false;
    TextRenderSink quiet;
    const std::string path
        = ParseImageReference(reference, phases, stripe, grabCenter, mValues, quiet);
    const Thumbnail thumbnail = path.empty() ? Thumbnail {}
                                             : MakeThumbnail(path, GetFileBaseName(path, true),
                                                 reference.find('$') != std::string::npos, mValues);
    // Made on first use and kept for later tips, so each tip has to set both text and pixmap or
    // replace what the last one left.
    if (!lblPictureTip) {
        lblPictureTip = new QLabel(nullptr, Qt::ToolTip);
        lblPictureTip->setObjectName(QStringLiteral("lblPictureTip"));
        lblPictureTip->setMargin(4);
        lblPictureTip->setAlignment(Qt::AlignCenter);
    }
    const QString name = TextFromBytes(reference);
    if (path.empty()) {
        lblPictureTip->setPixmap({});
        lblPictureTip->setText(name + QStringLiteral(": not found"));
    } else {
        lblPictureTip->setText({});
        // Leaves a strip 18 pixels high below the picture for its description: a thumbnail of 64
        // by 48 gives an image of 64 by 66.
        QImage tip(thumbnail.image.width(), thumbnail.image.height() + 18, QImage::Format_RGB32);
        tip.fill(lblPictureTip->palette().color(QPalette::ToolTipBase));
        QPainter p(&tip);
        p.drawImage(0, 0, thumbnail.image);
        p.setPen(lblPictureTip->palette().color(QPalette::ToolTipText));
        p.drawText(QRect(0, thumbnail.image.height(), tip.width(), 18), Qt::AlignCenter,
            thumbnail.Describe());
        // Painting has to end before the image is turned into a pixmap, while the painter no
        // longer holds it.
        p.end();
        lblPictureTip->setPixmap(QPixmap::fromImage(tip));
    }
    lblPictureTip->setToolTip(PathText(path));
    lblPictureTip->adjustSize();
    lblPictureTip->move(global + QPoint(12, 16));
    lblPictureTip->show();
    return true;
}

void PropertyPanel::ContextMenu(const QPoint& position)
{
    // The row under the pointer.
    clsPowGridItems* items = mGrid.Items();
    // Tries the rows in turn until the area from name to value holds the point. A click below the
    // last row or in the "..." column matches none, and no menu opens.
    for (std::int32_t r = 1; r <= items->Count(); ++r) {
        if (!mGrid.CellRect(r, kColumnName)
                 .united(mGrid.CellRect(r, kColumnValue))
                 .contains(position))
            continue;
        const PropertyRow* row = RowAt(items->Item(r).get());
        if (!row)
            return;
        // The actions keep this copy, because the rows may be replaced before one of them runs.
        const PropertyRow copy = *row;
        if (row->kind != PropertyRow::Kind::Inherited) {
            // An inherited row offers its definition's edit alone; Ctrl+click and F12 go there.
            mnuDefinition->clear();
            if (AddDefinitionActions(*mnuDefinition, copy))
                mDialogs.PopupMenu(*mnuDefinition, mGrid.mapToGlobal(position));
            return;
        }
        // The menu object is used again for each click, so the actions of the last one are removed
        // first.
        mnuInherited->clear();
        QAction* edit = mnuInherited->addAction(QStringLiteral("Edit in ") + Label(*copy.owner),
            this, [this, copy] { EditInDefinition(copy); });
        // A definition of a reference file is not saved with this file: said before it is
        // chosen.
        const QString refusal = mDocument.RefusalOf(copy.owner);
        // An empty refusal means the edit is allowed. Otherwise the action is greyed out and its
        // tooltip gives the reason, which shows because the constructor turned tooltips on for
        // this menu.
        edit->setEnabled(refusal.isEmpty());
        edit->setToolTip(refusal);
        mDialogs.PopupMenu(*mnuInherited, mGrid.mapToGlobal(position));
        return;
    }
}

namespace {

// Title rows and properties with the no-value flag name nothing that could be looked up, so they
// are ruled out before the key is tested.
bool NamesDefinitionOrPicture(const PropertyRow& row)
{
    if (!row.IsValue() || !row.property || row.property->IsNoValue())
        return false;
    const std::string_view key = row.property->Key();
    return key == "template" || key == "fonttype" || IsPictureProperty(key);
}

} // namespace

// Returns false with the menu still empty, which tells the caller not to open it. Each action
// holds its own copy of the row.
bool PropertyPanel::AddDefinitionActions(QMenu& menu, const PropertyRow& row)
{
    if (!NamesDefinitionOrPicture(row))
        return false;
    menu.addAction(
        QStringLiteral("Go to Definition"), this, [this, row] { Q_EMIT DefinitionAsked(row); });
    menu.addAction(QStringLiteral("Find Uses"), this, [this, row] { Q_EMIT UsesAsked(row); });
    return true;
}

// Only the value cell counts; a Ctrl+click on the name or the button is left to the grid.
bool PropertyPanel::CtrlClicked(const QPoint& position)
{
    const int r = mGrid.RowAt(position);
    if (r <= 0 || !mGrid.CellRect(r, kColumnValue).contains(position))
        return false;
    const PropertyRow* row = RowAt(mGrid.Items()->ItemExist(r).get());
    if (!row || !NamesDefinitionOrPicture(*row))
        return false;
    // Copied before the signal: a receiver may select another element, and Fill would then replace
    // the row behind the pointer.
    const PropertyRow copy = *row;
    Q_EMIT DefinitionAsked(copy);
    return true;
}

// Null when no row is selected. The result leads into mRows, so it is good only until the rows are
// next replaced.
const PropertyRow* PropertyPanel::SelectedRow() const
{
    const std::int32_t r = mGrid.SelRow();
    return r > 0 ? RowAt(mGrid.Items()->ItemExist(r).get()) : nullptr;
}

// Edits an inherited value where it is defined, so the change reaches everything that takes the
// value from there. A refused edit stops before the selection is moved.
void PropertyPanel::EditInDefinition(const PropertyRow& row)
{
    const clsElement& definition = *row.owner;
    const QString title = QStringLiteral("Edit Value");
    if (mDocument.Refuses(&definition, title))
        return;
    const clsElements& list
        = definition.IsTemplate() ? mDocument.Document().Templates() : mDocument.Document().Fonts();
    // The row has only a plain pointer to its owner, while the edit box takes an ElementPtr, so
    // the definition is fetched from its list by key. If the list does not hold it, nothing opens.
    const ElementPtr owner = list.ItemExist(definition.IDKey);
    if (!owner)
        return;
    // A template has a node of its own in the tree: its property is selected there first. A font
    // is shown below the fonttype property of the element, where the tree opens it.
    if (!definition.NodeKey.empty())
        mDocument.Selected().SelectNode(
            PropertyNodeKey(row.property->IDKey(), definition.NodeKey), Selection::Origin::Program);
    EditValueInBox(mDocument, mDialogs, owner, row.property, title);
}
