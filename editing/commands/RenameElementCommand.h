#pragma once
// Renames an element, a layer or a state: its name and its key change, and so do the keys below
// it. A layer renamed takes with it every state's use of it in the file (the same step).

#include "EditCommand.h"

#include <vector>

class RenameElementCommand : public EditCommand {
public:
    // The parent is null for a top-level element. The name is one the file can carry.
    RenameElementCommand(
        EditorDocument& document, ElementPtr parent, ElementPtr element, std::string name);
    ElementPtr Subject() const override { return mParent ? mParent : mTargets.front().element; }
    // The uses of a renamed layer by states of the file.
    std::size_t Uses() const { return mTargets.size() - 1; }
    const ElementPtr& Element() const { return mTargets.front().element; }

    // Why the name cannot be the element's ("" when it can): another sibling has it, or the
    // file could not carry it.
    static std::string Refusal(const EditorDocument& document, const ElementPtr& parent,
        const clsElement& element, const std::string& name);

protected:
    void Apply() override;
    void Revert() override;
    std::string SelectionAfterRedo() const override { return Element()->NodeKey; }
    std::string SelectionAfterUndo() const override { return Element()->NodeKey; }

private:
    struct Target {
        ElementPtr parent; // null for a layer
        ElementPtr element;
        std::string oldName;
        std::string oldKey;
        std::string newKey;
        std::int32_t place = 0;
    };
    void Rename(Target& target, bool forward);

    ElementPtr mParent;
    std::string mName;
    std::vector<Target> mTargets; // the element first, then the uses of a layer
};
