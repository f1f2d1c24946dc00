#include "EditorDocument.h"

EditorDocument::EditorDocument(QObject* parent)
    : QObject(parent)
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
    mStack.clear();
    mFolderView = folderView;
    mSources.clear();
    mDocument.Clear();
    if (fill)
        fill(mDocument);
    Q_EMIT DocumentReset();
    if (wasModified)
        Q_EMIT ModifiedChanged(false);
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

void EditorDocument::InsertElement(
    const ElementPtr& parent, const ElementPtr& element, std::int32_t position)
{
    AnnounceInserting(parent, position);
    ChildrenOf(parent).Insert(element, position);
    AnnounceInserted(parent, element, position);
}

std::int32_t EditorDocument::TakeElement(const ElementPtr& parent, const ElementPtr& element)
{
    clsElements& list = ChildrenOf(parent);
    const std::int32_t position = list.PositionOf(element->IDKey);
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
    return position;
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
    return position;
}

void EditorDocument::SetValue(
    const ElementPtr& owner, const PropertyPtr& property, const std::string& raw)
{
    if (property->value == raw)
        return;
    property->value = raw;
    Q_EMIT PropertyChanged(owner, property);
}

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
    AnnounceInserted(parent, element, position);
    return element;
}

PropertyPtr EditorDocument::AddProperty(
    const ElementPtr& owner, std::string_view name, std::string_view raw)
{
    Q_EMIT PropertyAboutToBeInserted(owner, owner->Properties.Count() + 1);
    PropertyPtr property = owner->Properties.Add(name, raw);
    Q_EMIT PropertyInserted(owner, property, owner->Properties.Count());
    return property;
}
