/*
 * Renames a definition and rewrites the properties that name it. The constructor looks up the uses
 * while the old name still holds and stores their raw values; Apply and Revert work from that list
 * and do not search again. The document must therefore not change between construction and the
 * first run.
 */
#include "RenameDefinitionCommand.h"

#include "text/Cp1252Text.h"

std::vector<Use> RenameDefinitionCommand::UsesOf(
    const EditorDocument& document, DefinitionKind kind, const clsElement& definition)
{
    // The lookup goes by the definition's current key and also returns external uses, which
    // callers have to sort out.
    return FindNamedUses(document.Document(), kind, definition.IDKey, { &document.Sources(), {} });
}

RenameDefinitionCommand::RenameDefinitionCommand(
    EditorDocument& document, DefinitionKind kind, ElementPtr definition, std::string name)
    : EditCommand(document)
    , mKind(kind)
    , mDefinition(std::move(definition))
    , mName(std::move(name))
    , mOldName(mDefinition->strName)
    , mOldKey(mDefinition->IDKey)
{
    // External uses are left out here, so neither the rename nor the count in the text includes
    // them.
    for (const Use& use : UsesOf(document, kind, *mDefinition))
        if (!use.external)
            mUses.push_back({ use.user, use.source, use.source->value });
    setText(QStringLiteral("Rename %1 to %2: %3")
                .arg(Label(*mDefinition), TextFromBytes(mName),
                    mUses.size() == 1 ? QStringLiteral("1 use")
                                      : QStringLiteral("%1 uses").arg(mUses.size())));
}

void RenameDefinitionCommand::Apply()
{
    // The definition first: each use changed after it names it again at once.
    RenameDefinition(mDefinition, mKind == DefinitionKind::Font, mName, mName);
    for (const Changed& use : mUses)
        SetValue(use.owner, use.property, mName);
}

void RenameDefinitionCommand::Revert()
{
    // Forward, the new name serves as the key too. Back, name and key are restored separately, as
    // the old key may differ from the old name.
    RenameDefinition(mDefinition, mKind == DefinitionKind::Font, mOldName, mOldKey);
    for (auto it = mUses.rbegin(); it != mUses.rend(); ++it)
        SetValue(it->owner, it->property, it->oldRaw);
}

// Also serves for undo, so both directions select the same node.
std::string RenameDefinitionCommand::SelectionAfterRedo() const
{
    // A font has no node of its own: the selection stays where the rename was asked.
    return mDefinition->NodeKey.empty() ? SelectionBefore() : mDefinition->NodeKey;
}

std::string RenameDefinitionCommand::SelectionAfterUndo() const
{
    return SelectionAfterRedo();
}
