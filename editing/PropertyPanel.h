#pragma once
// The property grid: one row per property of the current element, value edits turned into edit
// commands, the template and font lists, and the colour and picture choosers. Its own refills
// never echo back as edits.

#include <QObject>

#include <string>
#include <string_view>

class EditorSession;
class PowGrid;
class PowGridItem;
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
    void ItemChanged(PowGridItem* item, int column);
    void Resized();
    void ValueEdited(PowGridItem* item);
    void ChooseColor(PowGridItem* item);
    void ChooseImage(PowGridItem* item);

    EditorSession& mSession;
    PowGrid& mGrid;
    bool mFilling = false;
};
