#pragma once
// Renames a template or font of the open file and every use of it in the file (the properties
// that name it) as one step. Uses in reference files and in other files are not changed.

#include "EditCommand.h"
#include "render/Uses.h"

#include <vector>

class RenameDefinitionCommand : public EditCommand {
public:
    // The name is one DefinitionNameRefusal accepts.
    RenameDefinitionCommand(
        EditorDocument& document, DefinitionKind kind, ElementPtr definition, std::string name);
    ElementPtr Subject() const override { return mDefinition; }
    // The uses changed with it.
    std::size_t Uses() const { return mUses.size(); }

    // The uses of the open file's own elements that a rename changes, and those it leaves (in
    // reference files), as the lookup finds them by name.
    static std::vector<Use> UsesOf(
        const EditorDocument& document, DefinitionKind kind, const clsElement& definition);

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override;
    std::string SelectionAfterUndo() const override;

private:
    struct Changed {
        ElementPtr owner;
        PropertyPtr property;
        std::string oldRaw;
    };
    DefinitionKind mKind;
    ElementPtr mDefinition;
    std::string mName;
    std::string mOldName;
    std::string mOldKey;
    std::vector<Changed> mUses;
};
