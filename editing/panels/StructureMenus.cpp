/*
 * Builds the object tree's context menus and turns a choice from them, or a call to the matching
 * method, into an edit command submitted to the document. Menu actions carry no node of their own:
 * PopupFor settles the selection first, and the handlers then read the selected key, whose kind
 * letter decides whether they apply. Where a handler needs the objects behind the key,
 * ResolveNodeKey supplies the layer, element and property, and whatever comes back null ends the
 * work. Adding and renaming ask for a name until it is accepted or given up. Hiding and locking go
 * to ViewStates instead of through commands, and do nothing until SetViewStates has been called.
 */
#include "StructureMenus.h"

#include "document/NodeKeys.h"
#include "editing/EditorDialogs.h"
#include "editing/EditorDocument.h"
#include "editing/ViewStates.h"
#include "editing/commands/AddElementCommand.h"
#include "editing/commands/AddLayerCommand.h"
#include "editing/commands/AddPropertyCommand.h"
#include "editing/commands/DuplicateElementCommand.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/RemoveElementCommand.h"
#include "editing/commands/RemoveLayerCommand.h"
#include "editing/commands/RemovePropertyCommand.h"
#include "editing/commands/RenameElementCommand.h"
#include "editing/commands/ReorderElementCommand.h"
#include "editing/properties/PropertyKinds.h"
#include "editing/properties/PropertyNames.h"
#include "editing/properties/StoredText.h"
#include "editing/properties/ValueEntry.h"
#include "text/Cp1252Text.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <memory>

// Each string is both the menu text and, through AddElement, the type handed to the new element's
// command, so it cannot be reworded or translated for display alone. The list is built on the
// first call and shared afterwards.
const QStringList& StructureMenus::ObjectTypes()
{
    static const QStringList types = {
        QStringLiteral("TEXT"),
        QStringLiteral("SPRITE"),
        QStringLiteral("BUTTON"),
        QStringLiteral("CHECKBOX"),
        QStringLiteral("SLIDER"),
        QStringLiteral("HSCROLLBAR"),
        QStringLiteral("LIST"),
        QStringLiteral("PUSHBUTTON"),
    };
    return types;
}

// Reads the raw default from the property kind's entry and returns a copy the caller owns.
// AddProperty lower-cases the typed name before calling this.
std::string StructureMenus::DefaultPropertyValue(std::string_view name)
{
    return std::string(PropertyKindOf(name).defaultRaw);
}

// The menus are owned by menuParent, while the actions are connected with this object as receiver,
// so Qt drops the connections if this object is destroyed before the menus.
StructureMenus::StructureMenus(
    EditorDocument& document, EditorDialogs& dialogs, QWidget& menuParent, QObject* parent)
    : QObject(parent)
    , mDocument(document)
    , mDialogs(dialogs)
{
    mnuLayer = new QMenu(QStringLiteral("Layer"), &menuParent);
    mnuAddObject = mnuLayer->addMenu(QStringLiteral("Add Object"));
    // The type is captured by value, so each action keeps its own string after the loop has moved
    // on.
    for (const QString& type : ObjectTypes())
        mnuAddObject->addAction(type, this, [this, type] { AddElement(type); });
    mnuLayer->addAction(QStringLiteral("Add New Layer"), this, &StructureMenus::AddLayer);
    mnuLayer->addAction(QStringLiteral("Remove Layer"), this, &StructureMenus::RemoveSelectedNode);

    mnuLayer->addSeparator();
    mnuLayer->addAction(QStringLiteral("Rename\u2026"), this, &StructureMenus::RenameSelected);

    mnuElement = new QMenu(QStringLiteral("Element"), &menuParent);
    mnuElement->addAction(QStringLiteral("Add Property"), this, &StructureMenus::AddProperty);
    mnuElement->addAction(
        QStringLiteral("Remove Object"), this, &StructureMenus::RemoveSelectedNode);
    mnuElement->addSeparator();
    mnuElement->addAction(QStringLiteral("Rename\u2026"), this, &StructureMenus::RenameSelected);
    mnuOrder = mnuElement->addMenu(QStringLiteral("Order"));
    const struct {
        const char* text;
        Order order;
    } orders[] = {
        { "Raise", Order::Raise },
        { "Lower", Order::Lower },
        { "Bring to Front", Order::ToFront },
        { "Send to Back", Order::ToBack },
    };
    for (const auto& o : orders) {
        // The array is local to the constructor, so the lambda takes a copy of the value; a
        // reference would dangle by the time the action is triggered.
        const Order order = o.order;
        mnuOrder->addAction(QLatin1String(o.text), this, [this, order] { Reorder(order); });
    }

    mnuProperty = new QMenu(QStringLiteral("Property"), &menuParent);
    mnuProperty->addAction(
        QStringLiteral("Remove Property"), this, &StructureMenus::RemoveSelectedNode);
}

// The reference follows the selection, so handlers that go on to change the document or the
// selection take a copy of the key first.
const std::string& StructureMenus::SelectedKey() const
{
    return mDocument.Selected().NodeKey();
}

void StructureMenus::PopupFor(const std::string& nodeKey, const QPoint& global)
{
    Selection& selection = mDocument.Selected();
    // A right click on one of several selected elements keeps them all: the menu acts on each.
    const ElementPtr clicked = Selection::Resolve(mDocument.Document(), nodeKey).element;
    // With A and B selected, a right click on A leaves both selected, while one on C selects C
    // alone. A key that resolves to no element, or a single selection, also takes the selecting
    // path.
    if (!(NodeKeyKind(nodeKey) == 'E' && clicked && selection.Elements().size() > 1
            && selection.IsSelected(*clicked)))
        selection.SelectNode(nodeKey, Selection::Origin::Tree);
    // This must come after the selection is settled, as the texts and visibility of the toggles
    // are worked out from the selected node.
    ShowStateToggles();
    switch (NodeKeyKind(nodeKey)) {
    case 'P':
        mDialogs.PopupMenu(*mnuProperty, global);
        break;
    // A node of this kind whose element is neither a LAYER nor an ELEMENT_TEMPLATE is still
    // selected, but no menu opens for it.
    case 'L': {
        const ElementPtr& layer = selection.Layer();
        if (layer
            && (layer->ElementType() == "LAYER" || layer->ElementType() == "ELEMENT_TEMPLATE"))
            mDialogs.PopupMenu(*mnuLayer, global);
        break;
    }
    case 'E':
    case 'T':
        mDialogs.PopupMenu(*mnuElement, global);
        break;
    default:
        break;
    }
}

std::optional<std::string> StructureMenus::AskName(
    const QString& prompt, const QString& title, const QStringList& suggestions)
{
    // After a refusal the box opens again with what was typed, to be corrected.
    QString typed;
    for (;;) {
        // The plain box serves when there is nothing to suggest; both boxes start with the text of
        // the last attempt, which is empty the first time round.
        const std::optional<QString> answer = suggestions.isEmpty()
            ? mDialogs.InputBox(prompt, title, typed)
            : mDialogs.InputName(prompt, title, typed, suggestions);
        // Cancelling and confirming an empty box both come back as no name, so callers have one
        // case to test.
        if (!answer || answer->isEmpty())
            return std::nullopt;
        // The name is checked in its stored byte form, and those same bytes are returned, so what
        // was checked is what goes into the command.
        const std::string name = BytesFromText(*answer);
        std::string refusal;
        if (IsStorableName(name, refusal))
            return name;
        mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        typed = *answer;
    }
}

void StructureMenus::AddElement(const QString& type)
{
    if (NodeKeyKind(SelectedKey()) != 'L')
        return;
    const QString title = QStringLiteral("Add Element");
    // This is a copy, so it goes on naming the same layer even if the selection changes while the
    // name is being asked for.
    const ElementPtr layer = mDocument.Selected().Layer();
    // Asked before the input box opens, so that nobody types a name for a layer that cannot be
    // changed.
    if (mDocument.Refuses(layer.get(), title))
        return;
    const std::optional<std::string> name = AskName(QStringLiteral("Type New Object Name"), title);
    if (!name || !layer)
        return;
    // The tree shows the new element; the selection stays where it is.
    mDocument.Submit(new AddElementCommand(mDocument, layer, *name, BytesFromText(type)), title);
}

void StructureMenus::AddLayer()
{
    const QString title = QStringLiteral("Add Layer");
    const std::optional<std::string> name = AskName(QStringLiteral("Type New Layer Name"), title);
    if (!name)
        return;
    // The new layer is shown, as a duplicate is.
    auto* command = new AddLayerCommand(mDocument, *name);
    // The new element is read from the command only when Submit reports success; after a failure
    // the pointer is not used again and the selection stays as it was.
    if (mDocument.Submit(command, title))
        mDocument.Selected().SelectNode(command->Element()->NodeKey, Selection::Origin::Keyboard);
}

void StructureMenus::AddProperty()
{
    const char kind = NodeKeyKind(SelectedKey());
    if (kind != 'E' && kind != 'T')
        return;
    const QString title = QStringLiteral("Add Property");
    const ElementPtr element = mDocument.Selected().Element();
    if (mDocument.Refuses(element.get(), title) || !element)
        return;
    // The suggestions depend on the current element and are converted from stored bytes to text
    // for the input box.
    QStringList known;
    for (const std::string& n : SuggestedPropertyNames(mDocument.Document(), *element))
        known << TextFromBytes(n);
    std::optional<std::string> name
        = AskName(QStringLiteral("Type New Property Name"), title, known);
    if (!name || !element)
        return;
    // Only the ASCII letters are lowered: 'A' is 65 and becomes 97, 'a', so "Font_Size" turns into
    // "font_size". Other bytes, accented letters among them, stay as typed. This has to precede
    // DefaultPropertyValue, which looks the name up in lower case.
    for (char& c : *name)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    // Several elements selected: each gets it, in one step.
    const std::vector<ElementPtr> selected = mDocument.Selected().Elements();
    if (selected.size() > 1) {
        std::vector<std::unique_ptr<EditCommand>> steps;
        for (const ElementPtr& e : selected)
            steps.push_back(std::make_unique<AddPropertyCommand>(
                mDocument, e, *name, DefaultPropertyValue(*name)));
        // The count is filled into the last piece before the pieces are joined, so a percent sign
        // in the property name is not taken for a place marker. For "color" and three elements the
        // text reads "Add color to 3 elements".
        mDocument.Submit(new GroupCommand(mDocument,
                             QStringLiteral("Add ") + TextFromBytes(*name)
                                 + QStringLiteral(" to %1 elements").arg(selected.size()),
                             std::move(steps), mDocument.Selected().Layer(), selected),
            title);
        return;
    }
    mDocument.Submit(
        new AddPropertyCommand(mDocument, element, *name, DefaultPropertyValue(*name)), title);
}

void StructureMenus::RemoveSelectedNode()
{
    const std::string key = SelectedKey();
    // Without a selection the key is empty, and front() below may not be called on an empty
    // string.
    if (key.empty())
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), key, layer, element, property);
    switch (key.front()) {
    case 'P': {
        // A property of a layer or state resolves to the layer only: it is found by its key.
        ElementPtr owner = element ? element : layer;
        // The name stands between the leading letter and the first bar. For a key that starts
        // "Pcolor|", the bar is at index 6, so 5 characters are taken from index 1, giving
        // "color". Without a bar the count becomes huge and substr clips it to the rest of the
        // key.
        if (!property && owner && !element)
            property
                = owner->Properties.ItemExist(std::string_view(key).substr(1, key.find('|') - 1));
        if (!property || !owner)
            return;
        mDocument.Submit(new RemovePropertyCommand(mDocument, owner, property),
            QStringLiteral("Remove Property"));
        return;
    }
    case 'L': {
        if (!layer)
            return;
        const QString title = QStringLiteral("Remove Layer");
        if (mDocument.Refuses(layer.get(), title))
            return;
        // A layer that states show is asked about first: they would show it no more.
        QStringList states;
        for (const ElementPtr& state : mDocument.Document().Layers()) {
            if (state->ElementType() != "STATE" || !state->HasSubElements())
                continue;
            // A use counts when looking its name up among the layers yields this very object, not
            // merely when the names look alike. The break lists a state once, however many times
            // it uses the layer.
            for (const ElementPtr& use : state->SubElements())
                if (use->IsUseLayer()
                    && mDocument.Document().Layers().ItemExist(use->strName) == layer) {
                    states << TextFromBytes(state->strName);
                    break;
                }
        }
        // All three values go into one arg call, which replaces the markers in a single pass, so a
        // "%2" inside a layer's name stays as it is. For two states the question ends "is used by
        // the states Idle, Over. Remove it?". Any answer but Yes keeps the layer.
        if (!states.isEmpty()
            && mDialogs.Ask(QStringLiteral("The layer %1 is used by the state%2 %3. Remove it?")
                                .arg(TextFromBytes(layer->strName),
                                    states.size() == 1 ? QString() : QStringLiteral("s"),
                                    states.join(QStringLiteral(", "))),
                   title, false)
                != EditorDialogs::Answer::Yes)
            return;
        mDocument.Submit(new RemoveLayerCommand(mDocument, layer), title);
        return;
    }
    case 'E':
        if (element && layer)
            mDocument.Submit(new RemoveElementCommand(mDocument, layer, element),
                QStringLiteral("Remove Object"));
        return;
    default:
        return;
    }
}

void StructureMenus::EditSelectedPropertyValue()
{
    const std::string key = SelectedKey();
    if (NodeKeyKind(key) != 'P')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), key, layer, element, property);
    // Requiring the element leaves out properties of a layer or state, which resolve to the layer
    // alone. A property whose value is kNoValue has no text to edit.
    if (!property || !element || property->StringValue() == kNoValue)
        return;
    EditValueInBox(mDocument, mDialogs, element, property, QStringLiteral("Edit Value"));
}

// Unlike RemoveSelectedNode, this ignores a selected layer, so the Delete command cannot take a
// whole layer away. A single element or a property is passed on to RemoveSelectedNode.
void StructureMenus::DeleteSelected()
{
    const char kind = NodeKeyKind(SelectedKey());
    const std::vector<ElementPtr> selected = mDocument.Selected().Elements();
    // The selected elements are removed from the one selected layer, which is therefore given to
    // each step and to the group.
    if (kind == 'E' && selected.size() > 1) {
        // Every one in one step; an undo gives each back at its place, under its key.
        const ElementPtr layer = mDocument.Selected().Layer();
        std::vector<std::unique_ptr<EditCommand>> steps;
        for (const ElementPtr& e : selected)
            steps.push_back(std::make_unique<RemoveElementCommand>(mDocument, layer, e));
        mDocument.Submit(
            new GroupCommand(mDocument, QStringLiteral("Remove %1 elements").arg(selected.size()),
                std::move(steps), layer, selected),
            QStringLiteral("Remove Object"));
        return;
    }
    if (kind == 'E' || kind == 'P')
        RemoveSelectedNode();
}

void StructureMenus::DuplicateSelected()
{
    const std::string key = SelectedKey();
    if (NodeKeyKind(key) != 'E')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), key, layer, element, property);
    if (!layer || !element)
        return;
    const std::vector<ElementPtr> selected = mDocument.Selected().Elements();
    if (selected.size() > 1) {
        // From the last to the first, so that each copy goes right after its original while
        // the places of the others stay as they are.
        std::vector<ElementPtr> ordered = selected;
        const clsElements& siblings = layer->SubElements();
        // Sorts by descending place. With siblings A B C D and A and C selected, C is copied
        // first, giving A B C C' D, and then A, giving A A' B C C' D. Starting with A would have
        // moved C from place 3 to 4 before its turn.
        std::sort(ordered.begin(), ordered.end(), [&](const ElementPtr& a, const ElementPtr& b) {
            return siblings.PositionOf(a->IDKey) > siblings.PositionOf(b->IDKey);
        });
        std::vector<std::unique_ptr<EditCommand>> steps;
        // The group takes over the steps, so plain pointers are kept here to reach the copies once
        // the group has been submitted.
        std::vector<DuplicateElementCommand*> copies;
        for (const ElementPtr& e : ordered) {
            auto step = std::make_unique<DuplicateElementCommand>(mDocument, layer, e);
            copies.push_back(step.get());
            steps.push_back(std::move(step));
        }
        auto* group = new GroupCommand(mDocument,
            QStringLiteral("Duplicate %1 elements").arg(selected.size()), std::move(steps), layer,
            selected);
        if (!mDocument.Submit(group, QStringLiteral("Duplicate")))
            return;
        std::vector<ElementPtr> made;
        // The steps ran from last to first, so walking them backwards lists the copies in sibling
        // order: C', A' becomes A', C'.
        for (auto it = copies.rbegin(); it != copies.rend(); ++it)
            made.push_back((*it)->Element());
        // The group was built with the originals as its elements; the copies are read only after a
        // successful Submit, so they are handed over here to be what a redo selects.
        group->SetSelectedAfterRedo(made);
        mDocument.Selected().SelectElements(layer, made, Selection::Origin::Keyboard);
        return;
    }
    auto* command = new DuplicateElementCommand(mDocument, layer, element);
    if (mDocument.Submit(command, QStringLiteral("Duplicate")))
        mDocument.Selected().SelectNode(command->Element()->NodeKey, Selection::Origin::Keyboard);
}

void StructureMenus::SelectParent()
{
    // An empty parent key means there is nothing above the node, and the selection stays where it
    // is.
    const std::string_view parent = ParentNodeKey(SelectedKey());
    if (!parent.empty())
        mDocument.Selected().SelectNode(parent, Selection::Origin::Keyboard);
}

void StructureMenus::Reorder(Order order)
{
    const std::string key = SelectedKey();
    if (NodeKeyKind(key) != 'E')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), key, layer, element, property);
    if (!layer || !element)
        return;
    const clsElements& siblings = layer->SubElements();
    // Places count from 1 to Count(), so the last place equals the count and the limits below are
    // 1 and last, not 0 and last - 1.
    const std::int32_t at = siblings.PositionOf(element->IDKey);
    const std::int32_t last = siblings.Count();
    std::int32_t place = at;
    QString text;
    switch (order) {
    case Order::Raise:
        // Raising the last of five gives min(6, 5) = 5, its own place; lowering the first gives
        // max(0, 1) = 1. Neither is an error: the command then finds that it changes nothing.
        place = std::min(at + 1, last);
        text = QStringLiteral("Raise");
        break;
    case Order::Lower:
        place = std::max(at - 1, 1);
        text = QStringLiteral("Lower");
        break;
    case Order::ToFront:
        place = last;
        text = QStringLiteral("Bring to Front");
        break;
    case Order::ToBack:
        place = 1;
        text = QStringLiteral("Send to Back");
        break;
    }
    auto command = std::make_unique<ReorderElementCommand>(mDocument, layer, element, place, text);
    // A move to the same place is dropped before Submit, so it leaves no empty step to undo; the
    // unique_ptr frees the command.
    if (!command->Changes())
        return;
    // The key is read from the element again after the move instead of reusing the one resolved
    // above.
    if (mDocument.Submit(std::move(command), text))
        mDocument.Selected().SelectNode(element->NodeKey, Selection::Origin::Keyboard);
}

// To be called once, after construction: each call creates a new pair of actions and appends it to
// both menus. Only the address of the states is kept, so they must outlive their use here.
void StructureMenus::SetViewStates(ViewStates& states)
{
    mStates = &states;
    mHide = new QAction(this);
    mLock = new QAction(this);
    connect(mHide, &QAction::triggered, this, [this] { ToggleSelectedState(ViewStates::kHidden); });
    connect(mLock, &QAction::triggered, this, [this] { ToggleSelectedState(ViewStates::kLocked); });
    // Both menus share the same two actions, so ShowStateToggles sets text and visibility once for
    // the two of them.
    for (QMenu* menu : { mnuLayer, mnuElement }) {
        menu->addSeparator();
        menu->addAction(mHide);
        menu->addAction(mLock);
    }
}

void StructureMenus::ShowStateToggles()
{
    // The actions are created together with mStates, so this test also guards the null mHide and
    // mLock.
    if (!mStates)
        return;
    const Selection& selection = mDocument.Selected();
    // With several elements selected the current one decides the texts, the same one whose state
    // ToggleSelectedState turns.
    const ElementPtr& target
        = NodeKeyKind(SelectedKey()) == 'E' ? selection.Element() : selection.Layer();
    const bool offered = target && mStates->Applies(*target);
    mHide->setVisible(offered);
    mLock->setVisible(offered);
    if (!offered)
        return;
    // The text names what a click will do, not how things stand: a hidden element offers "Show".
    mHide->setText(mStates->Has(*target, ViewStates::kHidden) ? QStringLiteral("Show")
                                                              : QStringLiteral("Hide"));
    mLock->setText(mStates->Has(*target, ViewStates::kLocked) ? QStringLiteral("Unlock")
                                                              : QStringLiteral("Lock"));
}

// The state comes as a plain integer because the header only forward-declares ViewStates and so
// cannot name its nested enum; it is cast back below.
void StructureMenus::ToggleSelectedState(std::uint8_t state)
{
    if (!mStates)
        return;
    const Selection& selection = mDocument.Selected();
    const char kind = NodeKeyKind(SelectedKey());
    std::vector<ElementPtr> targets;
    if (kind == 'E')
        targets = selection.Elements();
    else if (kind == 'L' && selection.Layer())
        targets.push_back(selection.Layer());
    // Kinds other than E and L leave the targets empty, so the call ends here without a change.
    const ElementPtr current = kind == 'E' ? selection.Element() : selection.Layer();
    if (targets.empty() || !current)
        return;
    const auto which = static_cast<ViewStates::State>(state);
    // The new value is worked out once from the current element and given to all targets instead
    // of flipping each. If the current one is visible and another is already hidden, both end up
    // hidden.
    const bool on = !mStates->Has(*current, which);
    for (const ElementPtr& e : targets)
        mStates->Set(e, which, on);
}

void StructureMenus::RenameSelected()
{
    // The hook goes first: when it answers true it has dealt with the rename, and the selected
    // node must not be renamed as well.
    if (mRenameDefinition && mRenameDefinition())
        return;
    const std::string key = SelectedKey();
    const char kind = NodeKeyKind(key);
    if (kind != 'E' && kind != 'L' && kind != 'S')
        return;
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    ResolveNodeKey(mDocument.Document(), key, layer, element, property);
    // An element is renamed within its layer, which becomes the parent. A layer or state comes
    // back from ResolveNodeKey in the layer slot and has no parent, which the commands below are
    // told by a null pointer.
    const ElementPtr target = kind == 'E' ? element : layer;
    const ElementPtr parent = kind == 'E' ? layer : nullptr;
    if (!target)
        return;
    const QString title = QStringLiteral("Rename");
    // For an element it is the layer holding it that is asked; a layer or state is asked about
    // itself.
    if (mDocument.Refuses(parent ? parent.get() : target.get(), title))
        return;
    // A refused name is offered again, as typed, for correction.
    QString typed = TextFromBytes(target->strName);
    for (;;) {
        const std::optional<QString> answer
            = mDialogs.InputBox(QStringLiteral("Type the new name"), title, typed);
        // Confirming the old name counts as giving up, so no command is made for it. The
        // comparison is between stored bytes, as the name is kept.
        if (!answer || answer->isEmpty() || BytesFromText(*answer) == target->strName)
            return;
        const std::string name = BytesFromText(*answer);
        // AskName does not serve here because this check needs the parent and the target as well
        // as the name. An empty text means the name is accepted.
        const std::string refusal = RenameElementCommand::Refusal(mDocument, parent, *target, name);
        if (refusal.empty()) {
            auto* command = new RenameElementCommand(mDocument, parent, target, name);
            // The selection is set again from the element's key as it stands after the rename,
            // since the key taken at the start may no longer match.
            if (mDocument.Submit(command, title))
                mDocument.Selected().SelectNode(target->NodeKey, Selection::Origin::Keyboard);
            return;
        }
        mDialogs.Message(EditorDialogs::Icon::Exclamation, TextFromBytes(refusal), title);
        typed = *answer;
    }
}
