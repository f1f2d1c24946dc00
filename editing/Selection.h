#pragma once
// What the editor's views show selected: the node last clicked (in the tree, the preview, the
// problems list, or by an undo), the layer it draws and the element it frames, and the other
// elements of that layer selected with it. Views connect to Changed and follow it themselves;
// nobody refreshes them by hand.

#include "document/clsOvrinInterface.h"

#include <QObject>

#include <string>
#include <string_view>
#include <vector>

class Selection : public QObject {
    Q_OBJECT
public:
    // Where a selection came from: a click in the preview must not scroll the preview.
    enum class Origin { Program, Tree, Preview, Keyboard, List };

    explicit Selection(const clsOvrinInterface& document, QObject* parent = nullptr);

    // The node shown selected ("" for none).
    const std::string& NodeKey() const { return mNodeKey; }
    // The layer, state or used layer the node draws (CurrentLayer).
    const ElementPtr& Layer() const { return mLayer; }
    // The element or template it frames and lists in the grid (CurrentElement).
    const ElementPtr& Element() const { return mElement; }
    Origin LastOrigin() const { return mOrigin; }
    // Whether the node is a keyless one: the preview is blanked for it.
    bool Blank() const { return mBlank; }
    // Every element selected, all of the one layer, the current one (Element()) last; empty
    // when no element is.
    const std::vector<ElementPtr>& Elements() const { return mElements; }
    bool IsSelected(const clsElement& element) const;

    // Selects what a click on the node with this key selects; a key that names nothing the
    // document has selects nothing. Changed is raised also when the key is the same: a click
    // on the selected node draws it again.
    void SelectNode(std::string_view nodeKey, Origin origin = Origin::Program);
    // Nothing selected, nothing drawn.
    void Clear(Origin origin = Origin::Program);
    // Ctrl+click: an element of the layer shown is added and becomes the current one, or is taken
    // away when it is selected (the one selected before it becomes current; none left selects the
    // layer). An element of another layer, or one with no key, starts a new selection.
    void Toggle(const ElementPtr& element, Origin origin);
    // Several elements of one layer at once (a rubber band, Select All, a range in the tree), the
    // current one last; none selects the layer. Elements of other layers are left out.
    void SelectElements(
        const ElementPtr& layer, const std::vector<ElementPtr>& elements, Origin origin);
    // An element that left the document leaves the selection; false when it was not in it.
    bool Forget(const clsElement& element);

    // The layer an element of a layer belongs to, by its key (null for any other element).
    static ElementPtr LayerOf(const clsOvrinInterface& document, const clsElement& element);

    // What a click on the node with this key selects, by the prefixes of its segments: a layer,
    // state or used layer; an element below a layer with its layer; a template; a property
    // selects what its owner's node selects.
    struct OfNode {
        ElementPtr layer;
        ElementPtr element;
        bool blank = false; // a keyless node: nothing is drawn
    };
    static OfNode Resolve(const clsOvrinInterface& document, std::string_view nodeKey);

    // Whether the document has what the key names (a layer, an element, a property).
    static bool Exists(const clsOvrinInterface& document, std::string_view nodeKey);

    // The key of the first state, else of the first layer ("" when there is neither): what
    // Open shows first.
    static std::string FirstScreenKey(const clsOvrinInterface& document);
    // The key of the layer or state that comes `step` screens after (before, when negative) the
    // one a node key belongs to, in the tree's order; "" at the ends. From no screen, forward
    // starts at the first and backward at the last.
    static std::string SteppedScreenKey(
        const clsOvrinInterface& document, std::string_view fromKey, int step);

Q_SIGNALS:
    void Changed();

private:
    const clsOvrinInterface& mDocument;
    std::string mNodeKey;
    ElementPtr mLayer;
    ElementPtr mElement;
    Origin mOrigin = Origin::Program;
    bool mBlank = true;
    std::vector<ElementPtr> mElements;
};
