#pragma once
// The property grid of the selected element: one row per row of its property sheet. It refills
// when the selection changes; when the document changes it updates the rows that show what
// changed (a value in place, rows added or removed where the sheet gained or lost them). Edits
// become undoable steps through the sheet; the template and font lists, the colour and picture
// choosers and the inherited rows' menu live here. Its own updates never echo back as edits.

#include "PropertySheet.h"

#include <QObject>
#include <QPoint>

#include <vector>

class EditorDialogs;
class EditorDocument;
struct ApplicationValues;
class QLabel;
class PowGrid;
class PowGridItem;
class QMenu;
class SkinRenderer;

class PropertyPanel : public QObject {
    Q_OBJECT
public:
    // The columns of the property grid.
    enum Column {
        kColumnName = 0,
        kColumnValue = 1,
        kColumnIDKey = 2,
        kColumnNodeKey = 3,
        kColumnButton = 4
    };

    PropertyPanel(EditorDocument& document, PowGrid& grid, EditorDialogs& dialogs,
        const ApplicationValues& values, QObject* parent = nullptr);
    ~PropertyPanel() override;

    // The rows the grid shows, top to bottom.
    const std::vector<PropertyRow>& Rows() const { return mRows; }
    // The row the grid has selected, or null.
    const PropertyRow* SelectedRow() const;

Q_SIGNALS:
    // Ctrl+click on a value, or the row's context menu: where a template, font or picture value
    // is defined, and who else uses it.
    void DefinitionAsked(const PropertyRow& row);
    void UsesAsked(const PropertyRow& row);

private:
    // Rebuilds every row for a newly selected element.
    void Fill();
    std::vector<PropertyRow> SheetRows() const;
    std::uint32_t DimColor() const;
    // Brings the rows in line with the element's sheet, touching only the rows that differ.
    void Sync();
    void ShowRow(PowGridItem& item, const PropertyRow& row);
    void ShowValue(PowGridItem& item, const PropertyRow& row);
    // The grid row (1-based) showing a property, 0 when none does.
    int RowOf(const PropertyPtr& property) const;
    const PropertyRow* RowAt(const PowGridItem* item) const;
    // Whether a change to this element can change the sheet: the element or a definition its
    // rows come from.
    bool Concerns(const clsElement* element) const;
    void PropertyChanged(const ElementPtr& owner, const PropertyPtr& property);

    void ItemChanged(PowGridItem* item, int column);
    void Resized();
    void ValueEdited(PowGridItem* item);
    void ChooseColor(PowGridItem* item);
    void ChooseImage(PowGridItem* item);
    void ContextMenu(const QPoint& position);
    // The row's Go to Definition and Find Uses, for a template, font or picture value; false
    // for other rows.
    bool AddDefinitionActions(QMenu& menu, const PropertyRow& row);
    // Ctrl+click on a value cell that names a definition or a picture.
    bool CtrlClicked(const QPoint& position);
    // A picture value under the pointer shows the picture it finds, as a tool tip.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool ShowPictureTip(const QPoint& position, const QPoint& global);
    // Selects the definition's property in the tree and edits its value there.
    void EditInDefinition(const PropertyRow& row);

    EditorDocument& mDocument;
    PowGrid& mGrid;
    EditorDialogs& mDialogs;
    const ApplicationValues& mValues;
    QLabel* lblPictureTip = nullptr;
    ElementPtr mElement;
    std::vector<ElementPtr> mSelected; // all selected, the current one last
    std::vector<PropertyRow> mRows;
    bool mBold = false;
    bool mUpdating = false;
    QMenu* mnuInherited = nullptr;
    QMenu* mnuDefinition = nullptr; // of an own template, font or picture value
};
