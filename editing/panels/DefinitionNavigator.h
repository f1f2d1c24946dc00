#pragma once
// Definitions treated as an IDE treats symbols: Find Uses of a template, font or picture (in the
// Uses list), Go to Definition of a value that names one (its node in the tree, or the picture
// in the picture browser) with Back to where it was, and Rename of a template or font of the
// open file with every use of it in the file. What it acts on is the grid's selected row when
// the grid has the focus, else the tree's selection.

#include "render/Uses.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

struct ApplicationValues;
struct PropertyRow;
class EditorDialogs;
class EditorDocument;
class ObjectTreeView;
class PowGrid;
class PropertyPanel;
class UsesPanel;

class DefinitionNavigator : public QObject {
    Q_OBJECT
public:
    DefinitionNavigator(EditorDocument& document, const ApplicationValues& values,
        EditorDialogs& dialogs, ObjectTreeView& tree, PowGrid& grid, PropertyPanel& panel,
        UsesPanel& uses, QObject* parent = nullptr);

    // What a command acts on: a definition (or a name no definition has), or a picture.
    struct Target {
        enum class Kind { None, Definition, Picture };
        Kind kind = Kind::None;
        DefinitionKind definitionKind = DefinitionKind::Template;
        ElementPtr definition; // null for a name no definition has
        std::string name; // the name or the picture reference as written
        // The property node the value was asked from ("" when it has none).
        std::string propertyNodeKey;
    };
    Target Current() const;
    // A value that names a definition or a picture; the owner's node gives the property's.
    Target Of(const clsElement* owner, const clsProperty& property) const;

    void FindUses();
    void FindUses(const Target& target);
    void GoToDefinition();
    void GoToDefinition(const Target& target);
    // Back to the node selected before the last Go to Definition.
    void Back();
    bool CanGoBack() const { return !mHistory.empty(); }
    // F2 on a template or font: true when what is selected is one (handled, whatever the user
    // answered), false for anything else.
    bool RenameSelected();

Q_SIGNALS:
    void HistoryChanged(bool canGoBack);
    // A sentence for the status bar (where a font is defined, why nothing happened).
    void Said(const QString& text);

private:
    Target OfRow(const PropertyRow& row) const;
    // The definition row the tree has current below a template or fonttype property, or none.
    Target OfTreeRow() const;
    void Remember();
    // The uses of the definition's old name in the folder's other template files.
    std::vector<Use> UsesInOtherFiles(DefinitionKind kind, const std::string& name) const;

    EditorDocument& mDocument;
    const ApplicationValues& mValues;
    EditorDialogs& mDialogs;
    ObjectTreeView& mTree;
    PowGrid& mGrid;
    PropertyPanel& mPanel;
    UsesPanel& mUses;
    std::vector<std::string> mHistory;
};
