#pragma once
// What every edit command shares: the document it changes, and the node the views select once
// the command has been undone or redone (the first run leaves the selection to its caller).

#include "EditorDocument.h"

#include <QString>
#include <QUndoCommand>

#include <string>

class EditCommand : public QUndoCommand {
public:
    void redo() final
    {
        Apply();
        if (mDone)
            mDocument.WantSelection(SelectionAfterRedo());
        mDone = true;
    }
    void undo() final
    {
        Revert();
        mDocument.WantSelection(SelectionAfterUndo());
    }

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
    // True once the command has run the first time.
    bool Done() const { return mDone; }

    EditorDocument& mDocument;

private:
    bool mDone = false;
};
