#pragma once
// What the user has hidden and locked while working: layers and their elements that the preview
// does not draw, or that it does not let be picked or moved. These are states of the editor's
// views, not edits: they are no undo step, never part of the template file, and do not mark it
// modified. A layer's state covers its elements. They are kept per file in Settings.ini by node
// key, and given back when that file is opened again.

#include "document/clsOvrinInterface.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class EditorDocument;
class SettingsKeys;

class ViewStates : public QObject {
    Q_OBJECT
public:
    enum State : std::uint8_t { kHidden = 1, kLocked = 2 };

    explicit ViewStates(EditorDocument& document, QObject* parent = nullptr);
    ~ViewStates() override;

    // Whether the element can be hidden and locked: a layer, or an element directly below one, of
    // the file's own.
    bool Applies(const clsElement& element) const;
    // The element's own mark.
    bool Has(const clsElement& element, State state) const;
    // Its own mark or that of the layer it belongs to.
    bool Is(const clsElement& element, State state) const;
    // The same for an element whose layer is known.
    bool IsIn(const clsElement& layer, const clsElement& element, State state) const
    {
        return Has(layer, state) || Has(element, state);
    }
    bool Hidden(const clsElement& element) const { return Is(element, kHidden); }
    bool Locked(const clsElement& element) const { return Is(element, kLocked); }
    bool Empty() const { return mMarks.empty(); }

    // Marks or unmarks an element it applies to; Changed follows when that changed anything.
    void Set(const ElementPtr& element, State state, bool on);

    // The elements the preview leaves out: those hidden, and every element of a hidden layer.
    std::unordered_set<const clsElement*> HiddenElements() const;

    // Where the states of every file are kept between runs (Settings.ini's keys, owned by the
    // window). Before the document is replaced, its states are written there.
    void SetStore(SettingsKeys* store) { mStore = store; }
    // The file whose states these are ("" for none): the states kept for it are read, but for
    // nodes that no longer exist.
    void Restore(std::string file);
    // The states now belong to another file (the document was saved under another name).
    void SetFile(std::string file) { mFile = std::move(file); }
    const std::string& File() const { return mFile; }
    // Writes the file's states to the store: it comes first among the files kept, and a file
    // without any leaves the store.
    void Store() const;

Q_SIGNALS:
    // An element's or a layer's own mark changed (a layer's covers its elements too).
    void Changed(const ElementPtr& element);

private:
    struct Mark {
        std::weak_ptr<clsElement> element;
        std::uint8_t states = 0;
    };
    // The layer an element with an element's node key belongs to (null for any other element).
    const clsElement* LayerOf(const clsElement& element) const;
    // Whether the node key still names this element of the document.
    bool Names(const std::string& key, const clsElement& element) const;

    EditorDocument& mDocument;
    // By the element's address; the weak handle tells an element that is gone from another one
    // made later at the same address.
    std::unordered_map<const clsElement*, Mark> mMarks;
    SettingsKeys* mStore = nullptr;
    std::string mFile;
};
