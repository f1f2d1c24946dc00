#include "RenameElementCommand.h"

#include "editing/properties/StoredText.h"
#include "text/Cp1252Text.h"

#include <algorithm>

namespace {

// The key a name takes among siblings: the name itself, else the first free name[n].
std::string FreeKey(const clsElements& siblings, const std::string& name, const clsElement& self)
{
    const auto freeFor = [&](const std::string& key) {
        const ElementPtr there = siblings.ItemExist(key);
        return !there || there.get() == &self;
    };
    if (freeFor(name))
        return name;
    for (long n = 0;; ++n) {
        std::string key = name + "[" + std::to_string(n) + "]";
        if (freeFor(key))
            return key;
    }
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

std::string RenameElementCommand::Refusal(const EditorDocument& document, const ElementPtr& parent,
    const clsElement& element, const std::string& name)
{
    std::string refusal;
    if (!IsStorableName(name, refusal))
        return refusal;
    const clsElements& siblings = parent ? parent->SubElements() : document.Document().Layers();
    for (const ElementPtr& sibling : siblings)
        if (sibling.get() != &element && SameText(sibling->strName, name))
            return "Another element here is named " + sibling->strName + ".";
    return {};
}

RenameElementCommand::RenameElementCommand(
    EditorDocument& document, ElementPtr parent, ElementPtr element, std::string name)
    : EditCommand(document)
    , mParent(std::move(parent))
    , mName(std::move(name))
{
    mTargets.push_back({ mParent, element, element->strName, element->IDKey, {} });
    // A layer's uses by the file's states go with it: a use names the layer by its key.
    if (!mParent && element->ElementType() == "LAYER") {
        for (const ElementPtr& state : document.Document().Layers()) {
            if (state->bExternal || state->ElementType() != "STATE" || !state->HasSubElements())
                continue;
            for (const ElementPtr& use : state->SubElements())
                if (use->IsUseLayer() && SameText(use->strName, element->IDKey))
                    mTargets.push_back({ state, use, use->strName, use->IDKey, {} });
        }
    }
    QString uses;
    if (Uses() == 1)
        uses = QStringLiteral(" and its use in a state");
    else if (Uses() > 1)
        uses = QStringLiteral(" and its %1 uses in states").arg(Uses());
    setText(QStringLiteral("Rename ") + Label(*element) + QStringLiteral(" to ")
        + TextFromBytes(mName) + uses);
}

void RenameElementCommand::Rename(Target& target, bool forward)
{
    // Out under the old key, in under the new one, at the same place: the collection's index and
    // the keys below follow.
    const std::int32_t place = TakeElement(target.parent, target.element);
    if (place == 0)
        return;
    // Keyed on the first run, among siblings as they then stand: two uses of a layer in one
    // state become name and name[0].
    if (forward && target.newKey.empty()) {
        const clsElements& siblings
            = target.parent ? target.parent->SubElements() : mDocument.Document().Layers();
        target.newKey = FreeKey(siblings, mName, *target.element);
    }
    target.element->strName = forward ? mName : target.oldName;
    target.element->IDKey = forward ? target.newKey : target.oldKey;
    InsertElement(target.parent, target.element, place);
}

void RenameElementCommand::Apply()
{
    for (Target& target : mTargets)
        Rename(target, true);
}

void RenameElementCommand::Revert()
{
    for (auto it = mTargets.rbegin(); it != mTargets.rend(); ++it)
        Rename(*it, false);
}
