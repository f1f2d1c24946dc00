#pragma once
// What every edit command shares: the document it changes, the changes themselves (the document
// makes them for commands only), the element whose origin decides whether the edit is allowed,
// and the node the views select once the command has been undone or redone (the first run
// leaves the selection to its caller).

#include "editing/EditorDocument.h"

#include <QString>
#include <QUndoCommand>

#include <string>

class EditCommand : public QUndoCommand {
public:
    void redo() final
    {
        if (!mDone)
            mSelectionBefore = mDocument.Selected().NodeKey();
        Apply();
        if (mDone)
            ShowSelection(true);
        mDone = true;
    }
    void undo() final
    {
        Revert();
        ShowSelection(false);
    }

    // The element the edit changes (or adds to); an edit of anything read from a reference file
    // is refused. Null for a new layer.
    virtual ElementPtr Subject() const = 0;

    // "TEXT:title": how commands name an element in their text.
    static QString Label(const clsElement& element);

protected:
    explicit EditCommand(EditorDocument& document)
        : mDocument(document)
    {
    }
    virtual void Apply() = 0;
    virtual void Revert() = 0;
    virtual std::string SelectionAfterRedo() const = 0;
    virtual std::string SelectionAfterUndo() const = 0;
    // Selects what the step is about once it has been undone or redone: by default the node of
    // SelectionAfterRedo or SelectionAfterUndo.
    virtual void ShowSelection(bool afterRedo)
    {
        mDocument.WantSelection(afterRedo ? SelectionAfterRedo() : SelectionAfterUndo());
    }
    // Runs another command's change or its undo as part of this one (a step of several).
    static void ApplyStep(EditCommand& step) { step.Apply(); }
    static void RevertStep(EditCommand& step) { step.Revert(); }
    // True once the command has run the first time.
    bool Done() const { return mDone; }
    // The node that was selected when the command first ran.
    const std::string& SelectionBefore() const { return mSelectionBefore; }

    // The document's changes, each announced to the views.
    ElementPtr AddElement(const ElementPtr& parent, std::string_view name, std::string_view type,
        std::int32_t position = 0, const std::function<void(clsElement&)>& fill = {})
    {
        return mDocument.AddElement(parent, name, type, position, fill);
    }
    PropertyPtr AddProperty(const ElementPtr& owner, std::string_view name, std::string_view raw)
    {
        return mDocument.AddProperty(owner, name, raw);
    }
    void InsertElement(const ElementPtr& parent, const ElementPtr& element, std::int32_t position)
    {
        mDocument.InsertElement(parent, element, position);
    }
    std::int32_t TakeElement(const ElementPtr& parent, const ElementPtr& element)
    {
        return mDocument.TakeElement(parent, element);
    }
    void InsertProperty(const ElementPtr& owner, const PropertyPtr& property, std::int32_t position)
    {
        mDocument.InsertProperty(owner, property, position);
    }
    std::int32_t TakeProperty(const ElementPtr& owner, const PropertyPtr& property)
    {
        return mDocument.TakeProperty(owner, property);
    }
    void SetValue(const ElementPtr& owner, const PropertyPtr& property, const std::string& raw)
    {
        mDocument.SetValue(owner, property, raw);
    }
    void RenameDefinition(
        const ElementPtr& definition, bool font, const std::string& name, const std::string& key)
    {
        mDocument.RenameDefinition(definition, font, name, key);
    }

    EditorDocument& mDocument;

private:
    bool mDone = false;
    std::string mSelectionBefore;
};
