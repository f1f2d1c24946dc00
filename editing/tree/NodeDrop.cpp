/*
 * Turns dragged node keys into a move of layers, states or elements and submits it to the document
 * as one undo step. The constructor resolves the keys once into a list in tree order, which
 * Allowed checks against a target and Drop then carries out. The parent of each element is noted
 * at construction, so the document should not change between that and Drop. Drop plays the moves
 * through on copies of the child lists to find each step's position, then submits a single command
 * or a group and selects what was moved.
 */
#include "NodeDrop.h"

#include "document/NodeKeys.h"
#include "editing/EditorDocument.h"
#include "editing/commands/GroupCommand.h"
#include "editing/commands/ReorderElementCommand.h"
#include "text/Cp1252Text.h"
#include "text/Text.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString kMoveTitle = QStringLiteral("Move");

bool IsTopLevelOf(const clsOvrinInterface& document, const ElementPtr& element)
{
    // Comparing the found object with the element itself turns down one that merely has the same
    // IDKey as a top-level node.
    return element && document.Layers().ItemExist(element->IDKey) == element;
}

} // namespace

bool NodeDrop::HoldsElements(const clsElement& topLevel)
{
    const std::string& type = topLevel.ElementType();
    return !topLevel.bExternal && (type == "LAYER" || type == "ELEMENT_TEMPLATE");
}

NodeDrop::NodeDrop(EditorDocument& document, const std::vector<std::string>& keys)
    : mDocument(document)
{
    const clsOvrinInterface& doc = document.Document();
    bool elements = false;
    for (const std::string& key : keys) {
        ElementPtr layer;
        ElementPtr element;
        PropertyPtr property;
        ResolveNodeKey(doc, key, layer, element, property);
        const char kind = NodeKeyKind(key);
        Moving moving;
        // A key counts only if the node it resolves to carries exactly that key; others are
        // skipped, as are nodes of a reference file.
        if ((kind == 'L' || kind == 'S') && layer && layer->NodeKey == key && !layer->bExternal) {
            moving = { layer, nullptr };
            mTopLevel = true;
        } else if (kind == 'E' && layer && element && element->NodeKey == key
            && HoldsElements(*layer)) {
            moving = { element, layer };
            elements = true;
        } else {
            continue;
        }
        const bool twice = std::any_of(mMoving.begin(), mMoving.end(),
            [&](const Moving& m) { return m.element == moving.element; });
        if (!twice)
            mMoving.push_back(std::move(moving));
    }
    // Layers and elements do not go to one place.
    if (mTopLevel && elements)
        mMoving.clear();
    // In the tree's order: they keep it where they go.
    const auto place = [&doc](const Moving& m) {
        const clsElement& top = m.from ? *m.from : *m.element;
        // Layers sort by their own position, elements by their layer's first: element 2 of layer 3
        // gives (3, 2), after (3, 1) and before (4, 1).
        return std::pair(doc.Layers().PositionOf(top.IDKey),
            m.from ? m.from->SubElements().PositionOf(m.element->IDKey) : 0);
    };
    std::stable_sort(mMoving.begin(), mMoving.end(),
        [&](const Moving& a, const Moving& b) { return place(a) < place(b); });
}

bool NodeDrop::Allowed(const ElementPtr& into, const ElementPtr& before) const
{
    if (mMoving.empty())
        return false;
    const clsOvrinInterface& doc = mDocument.Document();
    // A null target means the top level, the one place where layers and states can go.
    if (mTopLevel)
        return !into && (!before || IsTopLevelOf(doc, before));
    // Elements go into a layer, never into an element nor among the top-level nodes.
    if (!IsTopLevelOf(doc, into) || !HoldsElements(*into))
        return false;
    return !before || into->SubElements().ItemExist(before->IDKey) == before;
}

QString NodeDrop::NameClash(const ElementPtr& into) const
{
    // Those that come from another layer meet its elements and each other there.
    std::vector<const clsElement*> there;
    for (const ElementPtr& e : into->SubElements())
        there.push_back(e.get());
    for (const Moving& m : mMoving) {
        // An element staying in its layer keeps its name there, and it is already in the list to
        // compare with.
        if (m.from == into)
            continue;
        for (const clsElement* other : there)
            if (EqualsIgnoreCase(other->strName, m.element->strName))
                return QStringLiteral("Another element in %1 is named %2.")
                    .arg(TextFromBytes(into->ElementType() + ':' + into->strName),
                        TextFromBytes(other->strName));
        there.push_back(m.element.get());
    }
    return {};
}

// Text comes back for a name clash alone; a drop that is not allowed, changes nothing or is not
// submitted gives an empty string.
QString NodeDrop::Drop(const ElementPtr& into, const ElementPtr& before)
{
    if (!Allowed(into, before))
        return {};
    if (!mTopLevel)
        if (QString clash = NameClash(into); !clash.isEmpty())
            return clash;

    // The lists as each step leaves them: a step's place is counted once the element is out.
    const clsOvrinInterface& doc = mDocument.Document();
    const auto listOf = [&doc](const ElementPtr& parent) {
        const clsElements& list = parent ? parent->SubElements() : doc.Layers();
        return std::vector<ElementPtr>(list.begin(), list.end());
    };
    std::vector<std::pair<ElementPtr, std::vector<ElementPtr>>> lists;
    const auto list = [&](const ElementPtr& parent) -> std::vector<ElementPtr>& {
        for (auto& [p, l] : lists)
            if (p == parent)
                return l;
        return lists.emplace_back(parent, listOf(parent)).second;
    };
    const auto moves = [this](const ElementPtr& e) {
        return std::any_of(
            mMoving.begin(), mMoving.end(), [&](const Moving& m) { return m.element == e; });
    };
    // They go before the first one that stays, from where the drop was on.
    ElementPtr anchor;
    {
        const std::vector<ElementPtr>& target = list(into);
        auto at = before ? std::find(target.begin(), target.end(), before) : target.end();
        // With A B C D, dropping B and C before B makes D the anchor, since B and C are themselves
        // taken out.
        while (at != target.end() && moves(*at))
            ++at;
        anchor = at == target.end() ? nullptr : *at;
    }

    std::vector<std::unique_ptr<EditCommand>> steps;
    std::vector<ElementPtr> moved;
    for (const Moving& m : mMoving) {
        std::erase(list(m.from), m.element);
        // Fetched after the erase, because list() may add an entry and so move the others, leaving
        // an earlier reference dangling.
        std::vector<ElementPtr>& target = list(into);
        const auto at = anchor ? std::find(target.begin(), target.end(), anchor) : target.end();
        // Positions count from 1. Moving A and C before D in A B C D: without A, D is at index 2,
        // so A gets 3, giving B C A D; without C, D is at index 2 again, so C gets 3, giving B A C
        // D.
        const auto place = static_cast<std::int32_t>(at - target.begin()) + 1;
        target.insert(at, m.element);
        steps.push_back(std::make_unique<ReorderElementCommand>(
            mDocument, m.from, m.element, place, kMoveTitle, m.from == into ? nullptr : into));
        moved.push_back(m.element);
    }
    // Source and target lists are both compared with the document, so dropping nodes where they
    // already are leaves no undo step.
    const bool changed = std::any_of(lists.begin(), lists.end(),
        [&](const auto& entry) { return entry.second != listOf(entry.first); });
    if (!changed)
        return {};

    Selection& selection = mDocument.Selected();
    if (steps.size() == 1) {
        if (mDocument.Submit(std::move(steps.front()), kMoveTitle))
            selection.SelectNode(moved.front()->NodeKey, Selection::Origin::Tree);
        return {};
    }
    const QString text = mTopLevel ? QStringLiteral("Move %1 layers").arg(moved.size())
                                   : QStringLiteral("Move %1 elements").arg(moved.size());
    if (!mDocument.Submit(
            new GroupCommand(mDocument, text, std::move(steps), into, moved), kMoveTitle))
        return {};
    if (mTopLevel)
        selection.SelectNode(moved.back()->NodeKey, Selection::Origin::Tree);
    else
        selection.SelectElements(into, moved, Selection::Origin::Tree);
    return {};
}
