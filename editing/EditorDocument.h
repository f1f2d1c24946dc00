#pragma once
// The one document of the editor and the only way to change it: every user edit enters through
// Submit, which refuses what may not be edited and keeps the rest as an undoable command; each
// change is announced, so that the tree, the grid, the preview and the problems list follow what
// changed. It also holds the selection. The modified flag is the stack's clean state.

#include "Selection.h"
#include "document/clsOvrinInterface.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class EditCommand;
class EditorDialogs;

class EditorDocument : public QObject {
    Q_OBJECT
public:
    // dialogs says why an edit is refused (none: refused silently).
    explicit EditorDocument(EditorDialogs* dialogs = nullptr, QObject* parent = nullptr);
    ~EditorDocument() override;

    const clsOvrinInterface& Document() const { return mDocument; }
    // For reading and for the renderer's drawing marks; changes go through Submit.
    clsOvrinInterface& Document() { return mDocument; }
    QUndoStack& UndoStack() { return mStack; }
    Selection& Selected() { return mSelection; }
    const Selection& Selected() const { return mSelection; }
    void SetDialogs(EditorDialogs* dialogs) { mDialogs = dialogs; }

    bool Modified() const { return !mStack.isClean(); }
    // The document now equals the file on disk (after a save).
    void MarkSaved() { mStack.setClean(); }

    // Replaces the whole document (Open, All): empties it, lets `fill` read the files, forgets
    // every step and the selection, and announces the new document. A folder view is the merged
    // view of every file of a folder: the tree shows its layers and states only, and it cannot
    // be saved.
    void Reset(const std::function<void(clsOvrinInterface&)>& fill, bool folderView = false);
    bool FolderView() const { return mFolderView; }

    // The way every edit enters: refused (after saying why, with the title, else the command's
    // text) when what it changes comes from a reference file; otherwise run and kept for undo.
    // False when refused.
    bool Submit(EditCommand* command, const QString& title = QString());
    bool Submit(std::unique_ptr<EditCommand> command, const QString& title = QString())
    {
        return Submit(command.release(), title);
    }
    // True, after saying why, when an edit of the element would change an element read from a
    // reference file (not saved with this file). Asked before an edit asks the user anything.
    bool Refuses(const clsElement* element, const QString& title) const;
    // Why an edit of the element is refused ("" when it is not).
    QString RefusalOf(const clsElement* element) const;
    // The top-level element (layer, state, template, font, header) that holds the element, or
    // null when it cannot be told.
    const clsElement* TopLevelOf(const clsElement& element) const;

    // The file a top-level element read from a reference file came from ("" for the file's own).
    std::string SourceFile(const clsElement& topLevel) const;
    void SetSourceFile(const clsElement& topLevel, std::string file);
    const std::unordered_map<const clsElement*, std::string>& Sources() const { return mSources; }

Q_SIGNALS:
    // Each change is announced twice, before and after, so that item models can follow it.
    // Positions are 1-based; a layer's parent is null.
    void DocumentAboutToBeReset();
    void DocumentReset();
    void LayerAboutToBeInserted(std::int32_t position);
    void LayerInserted(const ElementPtr& layer, std::int32_t position);
    void LayerAboutToBeRemoved(const ElementPtr& layer, std::int32_t position);
    void LayerRemoved(const ElementPtr& layer, std::int32_t position);
    void ElementAboutToBeInserted(const ElementPtr& parent, std::int32_t position);
    void ElementInserted(
        const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    void ElementAboutToBeRemoved(
        const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    void ElementRemoved(const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    void PropertyAboutToBeInserted(const ElementPtr& owner, std::int32_t position);
    void PropertyInserted(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    void PropertyAboutToBeRemoved(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    void PropertyRemoved(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    void PropertyChanged(const ElementPtr& owner, const PropertyPtr& property);
    // A template or font got another name and key (its uses are changed one by one).
    void DefinitionRenamed(const ElementPtr& definition);
    void ModifiedChanged(bool modified);

private:
    // The changes themselves, made by the commands only (through EditCommand).
    friend class EditCommand;

    // A new element under the unique key made from its name, at a 1-based position (0 appends).
    // `fill` completes it before the views hear of it.
    ElementPtr AddElement(const ElementPtr& parent, std::string_view name, std::string_view type,
        std::int32_t position = 0, const std::function<void(clsElement&)>& fill = {});
    // A new property under the unique key made from its name, appended.
    PropertyPtr AddProperty(const ElementPtr& owner, std::string_view name, std::string_view raw);
    // A parent of null stands for the document's layers.
    void InsertElement(const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    // Takes the element out of its parent; returns where it stood (1-based), 0 when not there.
    std::int32_t TakeElement(const ElementPtr& parent, const ElementPtr& element);
    void InsertProperty(
        const ElementPtr& owner, const PropertyPtr& property, std::int32_t position);
    std::int32_t TakeProperty(const ElementPtr& owner, const PropertyPtr& property);
    void SetValue(const ElementPtr& owner, const PropertyPtr& property, const std::string& raw);
    // Gives a template (font: false) or font its name and the key it is kept under (free among
    // them), in its place; a template of the file's own takes the node key that goes with it.
    void RenameDefinition(
        const ElementPtr& definition, bool font, const std::string& name, const std::string& key);
    // After a step is undone or redone: the node the views should select ("" for none).
    void WantSelection(const std::string& nodeKey);

    clsElements& ChildrenOf(const ElementPtr& parent);
    void AnnounceInserting(const ElementPtr& parent, std::int32_t position);
    void AnnounceInserted(
        const ElementPtr& parent, const ElementPtr& element, std::int32_t position);
    // Gives an element that has just come into the document, and its children, their node keys.
    void KeyElement(const ElementPtr& parent, clsElement& element) const;
    // When the selection was the removed node or inside it, it moves to the node that stood
    // after it among its siblings, else the one before, else its parent: as a tree moves its
    // current node. `neighbour(i)` gives the key of the sibling now at a 1-based place.
    void FollowRemoval(const std::string& removedKey, std::int32_t position, std::int32_t siblings,
        const std::function<std::string(std::int32_t)>& neighbour, const std::string& parentKey);

    clsOvrinInterface mDocument;
    QUndoStack mStack;
    Selection mSelection;
    EditorDialogs* mDialogs = nullptr;
    std::unordered_map<const clsElement*, std::string> mSources;
    bool mFolderView = false;
};
