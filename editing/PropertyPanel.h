#pragma once
// The property grid: one row per property of the current element, value edits turned into edit
// commands, the template and font lists, and the colour and picture choosers. Its own refills
// never echo back as edits.

#include "document/clsProperty.h"

#include <QObject>
#include <QPoint>

#include <string>
#include <string_view>
#include <vector>

class EditorSession;
class PowGrid;
class PowGridItem;
class QMenu;
class clsElement;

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

    PropertyPanel(EditorSession& session, PowGrid& grid);

    // Rebuilds the rows for the element (none: no rows); without redraw, the grid is painted
    // at the next fill.
    void Fill(clsElement* element, bool redraw = true);

private:
    // A row of what the element's template and font chains give it.
    struct Inherited {
        const clsElement* definition = nullptr;
        PropertyPtr property;
    };

    void SetRowKind(PowGridItem& row, std::string_view key);
    void FillInherited(const clsElement& element);
    const Inherited* InheritedOf(const PowGridItem& row) const;
    void InheritedEdited(PowGridItem* item, const Inherited& inherited);
    void ContextMenu(const QPoint& position);
    // Selects the definition's property in the tree and edits its value there.
    void EditInDefinition(const Inherited& inherited);
    void ItemChanged(PowGridItem* item, int column);
    void Resized();
    void ValueEdited(PowGridItem* item);
    void ChooseColor(PowGridItem* item);
    void ChooseImage(PowGridItem* item);

    EditorSession& mSession;
    PowGrid& mGrid;
    bool mFilling = false;
    std::vector<Inherited> mInherited; // by the number in the rows' keys ("I:n")
    QMenu* mnuInherited = nullptr;
};
