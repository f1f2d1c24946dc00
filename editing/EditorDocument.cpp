/*
 * Runs edits as commands on an undo stack and tells the views about each change by signals. Submit
 * checks what a command changes against the elements read from reference files, then pushes it,
 * which runs it at once. Insertions and removals are announced on both sides of the list change,
 * with the same position both times. Node keys tie the document to the selection: KeyElement gives
 * them out before the views hear of a new element, and FollowRemoval compares them to move the
 * selection off a node that has gone.
 */
#include "EditorDocument.h"

#include "EditorDialogs.h"
#include "PathText.h"
#include "commands/EditCommand.h"
#include "document/NodeKeys.h"

// mSelection is built on mDocument, so mDocument has to stay declared before it in the class. The
// stack reports "clean" while listeners are told "modified", hence the negation.
EditorDocument::EditorDocument(EditorDialogs* dialogs, QObject* parent)
    : QObject(parent)
    , mSelection(mDocument)
    , mDialogs(dialogs)
{
    connect(&mStack, &QUndoStack::cleanChanged, this,
        [this](bool clean) { Q_EMIT ModifiedChanged(!clean); });
}

// The stack's commands hold parts of the document: they go first.
EditorDocument::~EditorDocument()
{
    mStack.clear();
}

void EditorDocument::Reset(const std::function<void(clsOvrinInterface&)>& fill, bool folderView)
{
    const bool wasModified = Modified();
    Q_EMIT DocumentAboutToBeReset();
    // Commands hold parts of the document, so they go before it is emptied. mSources is keyed by
    // element address and is emptied too, before fill runs: a new element could otherwise be given
    // an old address and inherit its file.
    mStack.clear();
    mFolderView = folderView;
    mSources.clear();
    mDocument.Clear();
    if (fill)
        fill(mDocument);
    if (!folderView)
        for (const ElementPtr& t : mDocument.Templates())
            KeyElement(nullptr, *t);
    for (const ElementPtr& e : mDocument.Layers())
        KeyElement(nullptr, *e);
    Q_EMIT DocumentReset();
    // The selection is dropped only after DocumentReset, when listeners have already taken up the
    // new content.
    mSelection.Clear();
    if (wasModified)
        Q_EMIT ModifiedChanged(false);
}

void EditorDocument::KeyElement(const ElementPtr& parent, clsElement& element) const
{
    // The keys the tree's nodes have (layers, states, templates and their direct children),
    // whether or not a node was made for them yet.
    if (!parent) {
        if (element.IsTemplate()) {
            // A template read from a reference file gets no key here, and one that already has a
            // key keeps it.
            if (!element.bExternal && element.NodeKey.empty())
                element.NodeKey = TemplateNodeKey(element.IDKey);
            return;
        }
        const std::string& type = element.ElementType();
        if (mFolderView && type != "LAYER" && type != "STATE")
            return;
        element.NodeKey = TopLevelNodeKey(element);
    } else if (const char kind = NodeKeyKind(parent->NodeKey); kind == 'L') {
        element.NodeKey = ElementNodeKey(element.IDKey, parent->NodeKey);
    } else if (kind == 'S' && element.IsUseLayer()) {
        element.NodeKey = UsedLayerNodeKey(element.IDKey, parent->NodeKey);
    }
    const char kind = NodeKeyKind(element.NodeKey);
    // Only a top-level layer or state hands keys down, and only to its direct children. An element
    // that came with a parent gets its own key and nothing below it is touched.
    if (parent || !element.HasSubElements() || (kind != 'L' && kind != 'S'))
        return;
    for (const ElementPtr& sub : element.SubElements()) {
        if (kind == 'L')
            sub->NodeKey = ElementNodeKey(sub->IDKey, element.NodeKey);
        else if (sub->IsUseLayer())
            sub->NodeKey = UsedLayerNodeKey(sub->IDKey, element.NodeKey);
    }
}

// Takes ownership at once, so a refused command is deleted on return. After the push the stack
// owns the command and has already run its redo. A null command counts as refused.
bool EditorDocument::Submit(EditCommand* command, const QString& title)
{
    std::unique_ptr<EditCommand> owned(command);
    if (!owned || Refuses(owned->Subject().get(), title.isEmpty() ? owned->text() : title))
        return false;
    mStack.push(owned.release());
    return true;
}

const clsElement* EditorDocument::TopLevelOf(const clsElement& element) const
{
    // A keyed element names its top-level element in its key's last segment.
    std::string_view key = element.NodeKey;
    // Each pass drops the leading segment: a key of the form c|b|a becomes b|a and then a, which
    // names the top-level element.
    while (!ParentNodeKey(key).empty())
        key = ParentNodeKey(key);
    ElementPtr layer;
    ElementPtr definition;
    PropertyPtr property;
    if (!key.empty() && ResolveNodeKey(mDocument, key, layer, definition, property)) {
        if (layer)
            return layer.get();
        if (definition)
            return definition.get();
    }
    // Elements without a node key, such as fonts and headers, are looked up by IDKey instead. The
    // pointer comparison matters because a different element may be stored under the same key.
    for (const clsElements* list :
        { &mDocument.Layers(), &mDocument.Templates(), &mDocument.Fonts(), &mDocument.Headers() })
        if (list->ItemExist(element.IDKey).get() == &element)
            return &element;
    return nullptr;
}

QString EditorDocument::RefusalOf(const clsElement* element) const
{
    const clsElement* topLevel = element ? TopLevelOf(*element) : nullptr;
    // An empty text means the edit may go ahead: it is the result for null, for an element whose
    // top-level element cannot be told, and for the file's own elements.
    if (!topLevel || !topLevel->bExternal)
        return {};
    const std::string file = SourceFile(*topLevel);
    const QString name = file.empty() ? QStringLiteral("a reference file") : PathText(file);
    return QStringLiteral("This element comes from ") + name
        + QStringLiteral(" and is not saved with this file.");
}

bool EditorDocument::Refuses(const clsElement* element, const QString& title) const
{
    const QString refusal = RefusalOf(element);
    if (refusal.isEmpty())
        return false;
    if (mDialogs)
        mDialogs->Message(EditorDialogs::Icon::Exclamation, refusal, title);
    return true;
}

std::string EditorDocument::SourceFile(const clsElement& topLevel) const
{
    auto it = mSources.find(&topLevel);
    return it == mSources.end() ? std::string() : it->second;
}

void EditorDocument::SetSourceFile(const clsElement& topLevel, std::string file)
{
    mSources[&topLevel] = std::move(file);
}

void EditorDocument::WantSelection(const std::string& nodeKey)
{
    mSelection.SelectNode(nodeKey);
}

void EditorDocument::AnnounceInserting(const ElementPtr& parent, std::int32_t position)
{
    if (parent)
        Q_EMIT ElementAboutToBeInserted(parent, position);
    else
        Q_EMIT LayerAboutToBeInserted(position);
}

void EditorDocument::AnnounceInserted(
    const ElementPtr& parent, const ElementPtr& element, std::int32_t position)
{
    if (parent)
        Q_EMIT ElementInserted(parent, element, position);
    else
        Q_EMIT LayerInserted(element, position);
}

clsElements& EditorDocument::ChildrenOf(const ElementPtr& parent)
{
    return parent ? parent->SubElements() : mDocument.Layers();
}

// The position is used as given, without the clamping AddElement does. The node key is set before
// the second signal, so listeners can already read it.
void EditorDocument::InsertElement(
    const ElementPtr& parent, const ElementPtr& element, std::int32_t position)
{
    AnnounceInserting(parent, position);
    ChildrenOf(parent).Insert(element, position);
    KeyElement(parent, *element);
    AnnounceInserted(parent, element, position);
}

std::int32_t EditorDocument::TakeElement(const ElementPtr& parent, const ElementPtr& element)
{
    clsElements& list = ChildrenOf(parent);
    const std::int32_t position = list.PositionOf(element->IDKey);
    // The key may by now belong to another element, so identity is checked too. This happens
    // before the first signal: a return of 0 means nothing was announced or changed.
    if (position == 0 || list.Item(position) != element)
        return 0;
    if (parent)
        Q_EMIT ElementAboutToBeRemoved(parent, element, position);
    else
        Q_EMIT LayerAboutToBeRemoved(element, position);
    list.Remove(position);
    if (parent)
        Q_EMIT ElementRemoved(parent, element, position);
    else
        Q_EMIT LayerRemoved(element, position);
    // Runs after the removal and its signals, so Count() and Item(i) describe the siblings that
    // are left.
    FollowRemoval(
        element->NodeKey, position, list.Count(),
        [&list](std::int32_t i) { return list.Item(i)->NodeKey; },
        parent ? parent->NodeKey : std::string());
    return position;
}

void EditorDocument::FollowRemoval(const std::string& removedKey, std::int32_t position,
    std::int32_t siblings, const std::function<std::string(std::int32_t)>& neighbour,
    const std::string& parentKey)
{
    const std::string& selected = mSelection.NodeKey();
    // A node key ends with its parent's key, so the removed key must be a suffix that starts at a
    // segment border. With b|a removed, b|a and c|b|a match, while xb|a does not, as the character
    // before the suffix is x rather than the separator.
    if (removedKey.empty() || selected.size() < removedKey.size()
        || selected.compare(selected.size() - removedKey.size(), removedKey.size(), removedKey) != 0
        || (selected.size() > removedKey.size()
            && selected[selected.size() - removedKey.size() - 1] != '|'))
        return;
    std::string next;
    // The sibling that followed now stands at the removed position. Taking out 2 of 3 leaves two
    // siblings: place 2 (formerly 3) is tried first, then 1, then the parent. Siblings with an
    // empty key are passed over.
    for (std::int32_t i = position; i <= siblings && next.empty(); ++i)
        next = neighbour(i);
    for (std::int32_t i = position - 1; i >= 1 && next.empty(); --i)
        next = neighbour(i);
    if (next.empty())
        next = parentKey;
    mSelection.SelectNode(next);
}

void EditorDocument::InsertProperty(
    const ElementPtr& owner, const PropertyPtr& property, std::int32_t position)
{
    Q_EMIT PropertyAboutToBeInserted(owner, position);
    owner->Properties.Insert(property, position);
    Q_EMIT PropertyInserted(owner, property, position);
}

std::int32_t EditorDocument::TakeProperty(const ElementPtr& owner, const PropertyPtr& property)
{
    const std::int32_t position = owner->Properties.PositionOf(property->IDKey());
    if (position == 0 || owner->Properties.Item(position) != property)
        return 0;
    Q_EMIT PropertyAboutToBeRemoved(owner, property, position);
    owner->Properties.Remove(position);
    Q_EMIT PropertyRemoved(owner, property, position);
    if (!owner->NodeKey.empty()) {
        const clsProperties& list = owner->Properties;
        // The property's node key is worked out from its stored key and its owner's node key, not
        // read from NodeKey, which may never have been set.
        FollowRemoval(
            PropertyNodeKey(property->IDKey(), owner->NodeKey), position, list.Count(),
            [&](std::int32_t i) { return PropertyNodeKey(list.Item(i)->IDKey(), owner->NodeKey); },
            owner->NodeKey);
    }
    return position;
}

void EditorDocument::SetValue(
    const ElementPtr& owner, const PropertyPtr& property, const std::string& raw)
{
    // An equal value returns without a signal, so listeners hear of real changes only.
    if (property->value == raw)
        return;
    property->value = raw;
    Q_EMIT PropertyChanged(owner, property);
}

// A position of 0 or less, or beyond the end, appends. With three children and position 2, end is
// 4: the element is made at 4, filled, taken out and put back at 2. Listeners are told only of
// position 2, and only once the element is complete.
ElementPtr EditorDocument::AddElement(const ElementPtr& parent, std::string_view name,
    std::string_view type, std::int32_t position, const std::function<void(clsElement&)>& fill)
{
    clsElements& list = ChildrenOf(parent);
    const std::int32_t end = list.Count() + 1;
    if (position <= 0 || position > end)
        position = end;
    AnnounceInserting(parent, position);
    ElementPtr element = list.Add(name, type);
    if (fill)
        fill(*element);
    if (position < end) {
        list.Remove(end);
        list.Insert(element, position);
    }
    KeyElement(parent, *element);
    AnnounceInserted(parent, element, position);
    return element;
}

PropertyPtr EditorDocument::AddProperty(
    const ElementPtr& owner, std::string_view name, std::string_view raw)
{
    Q_EMIT PropertyAboutToBeInserted(owner, owner->Properties.Count() + 1);
    PropertyPtr property = owner->Properties.Add(name, raw);
    // Count() has grown by one since the first signal, so both signals carry the same position.
    Q_EMIT PropertyInserted(owner, property, owner->Properties.Count());
    return property;
}

void EditorDocument::RenameDefinition(
    const ElementPtr& definition, bool font, const std::string& name, const std::string& key)
{
    clsElements& list = font ? mDocument.Fonts() : mDocument.Templates();
    const std::int32_t position = list.PositionOf(definition->IDKey);
    if (position == 0 || list.Item(position) != definition)
        return;
    // The list finds its elements by IDKey, so the key changes only while the definition is out of
    // the list; it then returns to the same position. A definition not found under its current key
    // is left alone, with no signal.
    list.Remove(position);
    definition->strName = name;
    definition->IDKey = key;
    // An empty node key stays empty, so a template from a reference file does not gain one by
    // being renamed.
    if (!font && !definition->NodeKey.empty())
        definition->NodeKey = TemplateNodeKey(key);
    list.Insert(definition, position);
    Q_EMIT DefinitionRenamed(definition);
}
