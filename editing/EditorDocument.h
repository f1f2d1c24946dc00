#pragma once
// The one document of the editor and the only way to change it: every change is an undoable
// command on its stack, and each change is announced, so that the tree, the grid and the preview
// follow what changed. The modified flag is the stack's clean state.

#include "document/clsOvrinInterface.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class EditorDocument : public QObject {
    Q_OBJECT
public:
    explicit EditorDocument(QObject* parent = nullptr);
    ~EditorDocument() override;

    const clsOvrinInterface& Document() const { return mDocument; }
    // For reading and for the renderer's drawing marks; changes go through Push.
    clsOvrinInterface& Document() { return mDocument; }
    QUndoStack& UndoStack() { return mStack; }

    bool Modified() const { return !mStack.isClean(); }
    // The document now equals the file on disk (after a save).
    void MarkSaved() { mStack.setClean(); }

    // Replaces the whole document (Open, All): empties it, lets `fill` read the files, forgets
    // every step and announces the new document. A folder view is the merged view of every file
    // of a folder: the tree shows its layers and states only, and it cannot be saved.
    void Reset(const std::function<void(clsOvrinInterface&)>& fill, bool folderView = false);
    bool FolderView() const { return mFolderView; }

    // Runs a command and keeps it for undo.
    void Push(QUndoCommand* command) { mStack.push(command); }

    // The file a top-level element read from a reference file came from ("" for the file's own).
    std::string SourceFile(const clsElement& topLevel) const;
    void SetSourceFile(const clsElement& topLevel, std::string file);
    const std::unordered_map<const clsElement*, std::string>& Sources() const { return mSources; }

    // --- The changes themselves, for the commands only ---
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

    // After a step is undone or redone: the node key the views should select ("" for none).
    void WantSelection(const std::string& nodeKey) { Q_EMIT SelectionWanted(nodeKey); }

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
    void ModifiedChanged(bool modified);
    void SelectionWanted(const std::string& nodeKey);

private:
    clsElements& ChildrenOf(const ElementPtr& parent);
    void AnnounceInserting(const ElementPtr& parent, std::int32_t position);
    void AnnounceInserted(
        const ElementPtr& parent, const ElementPtr& element, std::int32_t position);

    clsOvrinInterface mDocument;
    QUndoStack mStack;
    std::unordered_map<const clsElement*, std::string> mSources;
    bool mFolderView = false;
};
