/*
 * Works out what the user has current (a grid row, a tree row or the selected node) as a Target,
 * then lists its uses, goes to its definition or renames it. The property panel's signals and the
 * calls without arguments end in the same two methods that take a Target. Going to a definition in
 * the tree first puts the selected node's key on a history, which Back pops and a document reset
 * empties. A rename gathers the uses under the old name, submits one command and, when other files
 * use the name too, lists what was renamed and what was not.
 */
#include "DefinitionNavigator.h"

#include "UsesPanel.h"
#include "document/NodeKeys.h"
#include "document/TemplateReader.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/PathText.h"
#include "editing/commands/RenameDefinitionCommand.h"
#include "editing/properties/PropertyPanel.h"
#include "editing/properties/PropertySheet.h"
#include "editing/tree/ObjectTreeView.h"
#include "grid/PowGrid.h"
#include "paths/PathFunctions.h"
#include "render/ElementValues.h"
#include "text/Cp1252Text.h"

#include <QApplication>

#include <algorithm>
#include <unordered_set>

namespace {

// Back remembers this many places.
constexpr std::size_t kHistory = 20;

QString Label(const clsElement& element)
{
    return TextFromBytes(ElementLabel(element));
}

// Zero takes the plural: Count(0, "use", "uses") gives "0 uses" and Count(1, "use", "uses") gives
// "1 use".
QString Count(std::size_t n, const char* one, const char* many)
{
    return n == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                  : QStringLiteral("%1 ").arg(n) + QLatin1String(many);
}

} // namespace

// The collaborators are kept as references, so they have to outlive the navigator. The grid's two
// requests carry their own row and therefore do not go through Current, which depends on the
// focus.
DefinitionNavigator::DefinitionNavigator(EditorDocument& document, const ApplicationValues& values,
    EditorDialogs& dialogs, ObjectTreeView& tree, PowGrid& grid, PropertyPanel& panel,
    UsesPanel& uses, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mValues(values)
    , mDialogs(dialogs)
    , mTree(tree)
    , mGrid(grid)
    , mPanel(panel)
    , mUses(uses)
{
    connect(&panel, &PropertyPanel::DefinitionAsked, this,
        [this](const PropertyRow& row) { GoToDefinition(OfRow(row)); });
    connect(&panel, &PropertyPanel::UsesAsked, this,
        [this](const PropertyRow& row) { FindUses(OfRow(row)); });
    // The places remembered belong to the document that was open.
    connect(&document, &EditorDocument::DocumentReset, this, [this] {
        // The history holds node keys as text, and a key of the old document could match an
        // unrelated node of the new one.
        mHistory.clear();
        Q_EMIT HistoryChanged(false);
    });
}

// A property that names neither a definition nor a picture comes back with kind None, though its
// name and node key may be filled in, so callers have to test the kind. A name that nothing
// defines still has kind Definition, with a null definition: FindUses then searches by name and
// GoToDefinition says that nothing has that name.
DefinitionNavigator::Target DefinitionNavigator::Of(
    const clsElement* owner, const clsProperty& property) const
{
    Target target;
    if (property.IsNoValue())
        return target;
    const std::string_view key = property.Key();
    target.name = property.value;
    // Without an owner that has a node there is no property node either. The key then stays empty
    // and GoToDefinition leaves the tree as it is.
    if (owner && !owner->NodeKey.empty())
        target.propertyNodeKey = PropertyNodeKey(property.IDKey(), owner->NodeKey);
    if (key == "template" || key == "fonttype") {
        target.kind = Target::Kind::Definition;
        target.definitionKind = key == "fonttype" ? DefinitionKind::Font : DefinitionKind::Template;
        target.definition
            = NamedDefinition(mDocument.Document(), target.definitionKind, property.value);
    } else if (IsPictureProperty(key)) {
        target.kind = Target::Kind::Picture;
    }
    return target;
}

// A row that holds no value, or has no property yet, gives an empty Target, which the commands
// answer with a sentence in the status bar.
DefinitionNavigator::Target DefinitionNavigator::OfRow(const PropertyRow& row) const
{
    return row.IsValue() && row.property ? Of(row.owner, *row.property) : Target();
}

DefinitionNavigator::Target DefinitionNavigator::OfTreeRow() const
{
    // A definition is shown, keyless, below the property that names it.
    const QModelIndex current = mTree.currentIndex();
    // A row with a key of its own is an ordinary node, which Current handles through the
    // selection. Just the keyless rows are of interest here.
    if (!current.isValid() || !mTree.KeyOf(current).empty())
        return {};
    const std::string parentKey = mTree.KeyOf(current.parent());
    if (NodeKeyKind(parentKey) != 'P')
        return {};
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), parentKey, layer, element, property);
    if (!property)
        return {};
    Target target = Of(element.get(), *property);
    // A picture property can have rows below it as well as any other, so what is not a definition
    // is turned into an empty Target.
    return target.kind == Target::Kind::Definition ? target : Target();
}

// Three places are asked in order: the grid's selected row, a definition's row in the tree, then
// the selected node. With the focus in the grid its selected row decides even when it names
// nothing, and the tree is asked only when no row is selected there.
DefinitionNavigator::Target DefinitionNavigator::Current() const
{
    // The second test covers a child of the grid, such as an open cell editor, that has the focus
    // in the grid's place.
    if (mGrid.hasFocus() || mGrid.isAncestorOf(QApplication::focusWidget())) {
        if (const PropertyRow* row = mPanel.SelectedRow())
            return OfRow(*row);
    }
    // A definition's row below the property that names it is what the tree has current.
    if (Target row = OfTreeRow(); row.kind != Target::Kind::None)
        return row;
    const Selection& selection = mDocument.Selected();
    const std::string& key = selection.NodeKey();
    switch (NodeKeyKind(key)) {
    case 'T': {
        Target target;
        // The definition kind keeps its default, Template. No property was asked, so
        // propertyNodeKey stays empty.
        target.kind = Target::Kind::Definition;
        target.definition = selection.Element();
        if (target.definition)
            target.name = target.definition->IDKey;
        return target;
    }
    case 'P': {
        ElementPtr layer;
        ElementPtr element;
        PropertyPtr property;
        ResolveNodeKey(mDocument.Document(), key, layer, element, property);
        // A property of a layer or state resolves to the layer only: it is found by its key.
        const ElementPtr owner = element ? element : layer;
        // The property's key stands between the leading kind letter and the first bar. For a key
        // that begins "Pfont|", the bar is at 5, so four characters from position 1 are taken:
        // "font".
        if (!property && owner)
            property
                = owner->Properties.ItemExist(std::string_view(key).substr(1, key.find('|') - 1));
        return property ? Of(owner.get(), *property) : Target();
    }
    case 'E': {
        // An element: the template it names.
        const ElementPtr& element = selection.Element();
        const PropertyPtr named = element ? element->Properties.PropertyExist("template") : nullptr;
        return named ? Of(element.get(), *named) : Target();
    }
    default:
        return {};
    }
}

void DefinitionNavigator::FindUses()
{
    FindUses(Current());
}

// A definition that exists is searched for as an object, a name that nothing defines by its text,
// so the places with a misspelt name can be found too. The list is shown even when nothing was
// found; only a Target of kind None leaves the old list standing.
void DefinitionNavigator::FindUses(const Target& target)
{
    const UseFiles files { &mDocument.Sources(), mValues.CurrentTemplateFile };
    const clsOvrinInterface& doc = mDocument.Document();
    std::vector<Use> found;
    QString what;
    switch (target.kind) {
    case Target::Kind::None:
        Q_EMIT Said(QStringLiteral("Find Uses works on a template, a font or a picture value."));
        return;
    case Target::Kind::Definition:
        if (target.definition) {
            found = FindDefinitionUses(doc, *target.definition, target.definitionKind, files);
            what = Label(*target.definition);
        } else {
            found = FindNamedUses(doc, target.definitionKind, target.name, files);
            what = TextFromBytes(target.name) + QStringLiteral(" (defined nowhere)");
        }
        break;
    case Target::Kind::Picture: {
        // The lookup gets the value as written, quotes included, while the title shows it
        // unquoted.
        const std::string path = PictureFileOf(target.name, mValues);
        what = TextFromBytes(UnquoteValue(target.name, ""));
        if (path.empty()) {
            Q_EMIT Said(what + QStringLiteral(" is not found where the lookup searches."));
            what += QStringLiteral(" (not found)");
        } else {
            found = FindPictureUses(doc, path, mValues, files);
            what += QStringLiteral(" (") + PathText(path) + QLatin1Char(')');
        }
        break;
    }
    }
    std::vector<UsesPanel::Row> rows;
    rows.reserve(found.size());
    for (Use& use : found) {
        // The note is made before the use is moved into the row, because it reads the use.
        const QString note = use.external ? QStringLiteral("in a reference file") : QString();
        rows.push_back({ std::move(use), note });
    }
    mUses.Show(what, std::move(rows));
}

// Has to run before the selection changes, since it reads the current node's key. Asking twice
// from the same node adds one entry, so Back does not seem to do nothing. When a key makes the
// list longer than kHistory, the oldest is dropped.
void DefinitionNavigator::Remember()
{
    const std::string& key = mDocument.Selected().NodeKey();
    if (key.empty() || (!mHistory.empty() && mHistory.back() == key))
        return;
    mHistory.push_back(key);
    if (mHistory.size() > kHistory)
        mHistory.erase(mHistory.begin());
    Q_EMIT HistoryChanged(true);
}

void DefinitionNavigator::GoToDefinition()
{
    GoToDefinition(Current());
}

// A picture opens the picture dialog and leaves the history alone. A definition with a node of its
// own is selected directly; one without is shown through the property that names it, and the
// status bar says which file defines it.
void DefinitionNavigator::GoToDefinition(const Target& target)
{
    if (target.kind == Target::Kind::None) {
        Q_EMIT Said(
            QStringLiteral("Go to Definition works on a template, a font or a picture value."));
        return;
    }
    if (target.kind == Target::Kind::Picture) {
        // The picture where the lookup finds it, among the folders it searches.
        mDialogs.ChoosePicture(
            PictureChoice { TextFromBytes(UnquoteValue(target.name, "")), mValues });
        return;
    }
    const char* what = target.definitionKind == DefinitionKind::Font ? "font" : "template";
    if (!target.definition) {
        // Both texts go into one arg call, so a "%2" inside the name is not taken for a place to
        // fill.
        Q_EMIT Said(QStringLiteral("No %1 is named %2.")
                        .arg(QLatin1String(what), TextFromBytes(target.name)));
        return;
    }
    const clsElement& definition = *target.definition;
    const std::string source = mDocument.SourceFile(definition);
    if (!definition.NodeKey.empty()) {
        Remember();
        mDocument.Selected().SelectNode(definition.NodeKey, Selection::Origin::Program);
        return;
    }
    // A font, or a template of a reference file, is shown below the property that names it.
    const QString where = source.empty() ? QStringLiteral("this file") : PathText(source);
    if (!target.propertyNodeKey.empty()) {
        Remember();
        mDocument.Selected().SelectNode(target.propertyNodeKey, Selection::Origin::Program);
        const QModelIndex use = mTree.IndexOf(target.propertyNodeKey);
        if (use.isValid()) {
            // The rows below a property may not be loaded until asked for. They are fetched before
            // the first child is looked up; if there is still none, the property's own node stays
            // selected.
            mTree.expand(use);
            if (mTree.model()->canFetchMore(use))
                mTree.model()->fetchMore(use);
            const QModelIndex shown = mTree.model()->index(0, 0, use);
            if (shown.isValid())
                mTree.SelectIndex(shown);
        }
    }
    Q_EMIT Said(Label(definition) + QStringLiteral(" is defined in ") + where
        + QStringLiteral(" (shown below the property that names it)."));
}

// The key is copied and popped before it is tried, so a place that is gone is reported once and
// the next Back goes one further. The node being left is not remembered: there is no way forward
// again.
void DefinitionNavigator::Back()
{
    if (mHistory.empty())
        return;
    const std::string key = mHistory.back();
    mHistory.pop_back();
    Q_EMIT HistoryChanged(!mHistory.empty());
    if (Selection::Exists(mDocument.Document(), key))
        mDocument.Selected().SelectNode(key, Selection::Origin::Program);
    else
        Q_EMIT Said(QStringLiteral("The place to go back to is gone."));
}

// Reads the "*.ui" files in the open file's folder one by one, each into a document of its own, so
// the time taken grows with the folder. Without a file name or folder the result is empty, and a
// file that cannot be read is passed over without a message.
std::vector<Use> DefinitionNavigator::UsesInOtherFiles(
    DefinitionKind kind, const std::string& name) const
{
    std::vector<Use> uses;
    const std::string& open = mValues.CurrentTemplateFile;
    const std::string folder = GetFilePath(open);
    if (open.empty() || folder.empty())
        return uses;
    // The reference files read with the file are in the document already.
    std::unordered_set<std::string> read;
    for (const auto& [element, file] : mDocument.Sources())
        read.insert(file);
    for (const std::string& entry : ListFolder(folder, "*.ui")) {
        const std::string path = JoinPath(folder, entry);
        if (SamePath(path, open) || read.count(path))
            continue;
        clsOvrinInterface other;
        if (!ReadTemplateFile(other, path, false))
            continue;
        for (Use& use : FindNamedUses(other, kind, name, { nullptr, path })) {
            // The key belongs to a document that is gone after this round; in the open one it
            // could point at a different node.
            use.nodeKey.clear(); // not in the tree
            use.ownKey = false;
            use.external = true;
            uses.push_back(std::move(use));
        }
    }
    return uses;
}

// The result says whether the key press was meant for a definition, not whether a rename took
// place: a refusal, a cancelled dialog and a failed command all return true. Unlike Current, this
// ignores the grid and the template an element names, so an element's node gives false.
bool DefinitionNavigator::RenameSelected()
{
    Target target;
    const std::string& key = mDocument.Selected().NodeKey();
    if (NodeKeyKind(key) == 'T') {
        target.definition = mDocument.Selected().Element();
        target.definitionKind = DefinitionKind::Template;
    } else {
        target = OfTreeRow();
    }
    if (!target.definition)
        return false;
    const ElementPtr definition = target.definition;
    const DefinitionKind kind = target.definitionKind;
    const QString title = QStringLiteral("Rename");
    if (mDocument.Refuses(definition.get(), title))
        return true;
    std::vector<Use> inFile;
    std::vector<Use> elsewhere;
    // All uses are gathered before the command runs, while the definition still has the name the
    // other files know. A use without a file is in the open one, whose path is filled in for the
    // list.
    for (Use& use : RenameDefinitionCommand::UsesOf(mDocument, kind, *definition)) {
        if (use.file.empty())
            use.file = mValues.CurrentTemplateFile;
        (use.external ? elsewhere : inFile).push_back(std::move(use));
    }
    for (Use& use : UsesInOtherFiles(kind, definition->IDKey))
        elsewhere.push_back(std::move(use));
    // With three uses here and one elsewhere the prompt ends "(3 uses in this file; 1 use in other
    // files, which are not changed)".
    QString prompt = QStringLiteral("New name for %1 (%2 in this file")
                         .arg(Label(*definition), Count(inFile.size(), "use", "uses"));
    if (!elsewhere.empty())
        prompt += QStringLiteral("; %1 in other files, which are not changed")
                      .arg(Count(elsewhere.size(), "use", "uses"));
    prompt += QLatin1Char(')');
    // A refused name is offered again, as typed, for correction.
    QString typed = TextFromBytes(definition->strName);
    // Left by cancelling, by an empty or unchanged name, or once a name that is not refused has
    // been submitted.
    for (;;) {
        const std::optional<QString> answer = mDialogs.InputBox(prompt, title, typed);
        if (!answer || answer->isEmpty() || BytesFromText(*answer) == definition->strName)
            return true;
        const std::string name = BytesFromText(*answer);
        const std::string refusal
            = DefinitionNameRefusal(mDocument.Document(), kind, *definition, name);
        if (!refusal.empty()) {
            mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
            typed = *answer;
            continue;
        }
        // Taken before the command changes the name, for the "renamed from" title below.
        const QString old = Label(*definition);
        if (!mDocument.Submit(
                new RenameDefinitionCommand(mDocument, kind, definition, name), title))
            return true;
        // The node key is read after the rename, so that the selection goes to the key the
        // definition has now.
        if (!definition->NodeKey.empty())
            mDocument.Selected().SelectNode(definition->NodeKey, Selection::Origin::Keyboard);
        if (!elsewhere.empty()) {
            std::vector<UsesPanel::Row> rows;
            for (Use& use : inFile) {
                // These uses were gathered before the rename and still hold the old value.
                use.value = name;
                rows.push_back({ std::move(use), QStringLiteral("renamed") });
            }
            for (Use& use : elsewhere)
                rows.push_back({ std::move(use), QStringLiteral("not changed") });
            mUses.Show(
                Label(*definition) + QStringLiteral(" (renamed from ") + old + QLatin1Char(')'),
                std::move(rows));
        }
        return true;
    }
}
