#pragma once
// Draws the document's elements, layers and states onto surfaces the way the preview shows them:
// pictures through the scratch surface pctTmp, texts fitted to their boxes, layers in depth order
// on the skin's background. It reads the application values and reports to a sink; it keeps no
// state between compositions apart from the scratch surface and the picture cache.

#include "DrawingSurface.h"
#include "ImageReference.h"
#include "PictureCache.h"
#include "RenderSink.h"
#include "document/ChainResolver.h"
#include "document/clsOvrinInterface.h"
#include "paths/ApplicationValues.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// One composition draws LIST cells at most this deep and at most this many elements.
inline constexpr int kMaxListNesting = 32;
inline constexpr std::int64_t kMaxElementDraws = 1'000'000;

// What a click on an object-tree node selected while drawing it.
struct NodeDrawing {
    ElementPtr layer; // becomes CurrentLayer (a layer, state or used layer)
    ElementPtr element; // becomes CurrentElement (an element or template)
    bool positionMovingTool = false; // the click ends by framing element
    bool cleared = false; // a keyless node: the preview was blanked
};

class SkinRenderer {
public:
    SkinRenderer(
        const clsOvrinInterface& document, const ApplicationValues& values, RenderSink& sink);

    // The hidden scratch surface every picture is loaded into before it is copied.
    DrawingSurface pctTmp;

    // Keep decoded pictures between draws (on by default); what is drawn does not change.
    void SetCacheEnabled(bool enabled);
    PictureCache& Cache() { return mCache; }

    // The picture lookup and load of this renderer's context.
    std::string ParseImageReference(std::string_view reference, std::int16_t& phaseCount,
        std::int32_t& stripeHeight, bool& grabCenter);
    void LoadSkinImage(const std::string& path, DrawingSurface& destination);

    // One element at its position plus the offsets; records where it was drawn on the element.
    void DrawElement(
        clsElement& E, DrawingSurface& D, std::int32_t ox, std::int32_t oy, bool highlight);
    // Inverts the whole scratch surface: exclusive-or with white.
    void InvertTmpImage();

    // Clears the destination and copies the skin background onto it.
    void DrawBackground(DrawingSurface& D);
    // The layer's elements in depth order; the destination is not cleared.
    void DrawSingleLayer(const ElementPtr& layer, DrawingSurface& D);
    // Background, status bar, then the layer (none: the background only).
    void DrawLayer(const ElementPtr& layer, DrawingSurface& D);
    // Clears the destination and draws, in depth order, every layer the state's USELAYER
    // elements name; no background.
    void DrawUsedLayers(const ElementPtr& state, DrawingSurface& D);
    // The drawing half of the preview refresh: the current layer (a state with its used layers),
    // then the current element highlighted (a template alone on the background). The caller then
    // places the moving tool.
    void RefreshPreview(const ElementPtr& CurrentLayer, const ElementPtr& CurrentElement,
        DrawingSurface& pctTemplate);
    // What a click on the node with this key draws ("Lmain", "Smenu", "Tbtn", "Etitle|Lmain",
    // "Px|Etitle|Lmain"), and what it selects. The caller empties its selection and the
    // information box first (HideMovingTool), and frames the element when asked to.
    NodeDrawing DrawNode(std::string_view nodeKey, DrawingSurface& pctTemplate);

    // The layers drawn by DrawSingleLayer outside LIST cells since the last DrawNode or
    // RefreshPreview began, in drawing order.
    const std::vector<ElementPtr>& LayersDrawn() const { return mLayersDrawn; }

    // The CLI's preview takes the size of the background it draws.
    bool bFitToBackground = false;

    // While the caller knows that neither the document nor the skin's files change (the frames
    // of a drag), each composition keeps the values resolved and the files probed by the one
    // before; a composition after the hold is released starts afresh.
    void HoldBetweenCompositions(bool hold) { mHeld = hold; }

    // Draws one element moved by dx, dy wherever it is drawn (null: none), so that the preview
    // can follow a drag before the document changes.
    void SetDisplacement(const clsElement* element, std::int32_t dx, std::int32_t dy)
    {
        mDisplaced.clear();
        if (element)
            mDisplaced.insert(element);
        mDisplacementX = dx;
        mDisplacementY = dy;
    }
    // The same for several elements moved together.
    void SetDisplacement(
        const std::vector<const clsElement*>& elements, std::int32_t dx, std::int32_t dy)
    {
        mDisplaced.clear();
        mDisplaced.insert(elements.begin(), elements.end());
        mDisplacementX = dx;
        mDisplacementY = dy;
    }
    // Draws one element with this x, y, w and h instead of its own values (null: none), so that
    // the preview can follow a resize before the document changes.
    struct Box {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
    };
    void SetBoxOverride(const clsElement* element, const Box& box)
    {
        mBoxed = element;
        mBox = box;
    }
    // Elements not drawn at all, wherever they would be: the editor's hidden ones. They draw no
    // rectangle.
    void SetHidden(std::unordered_set<const clsElement*> elements)
    {
        mHidden = std::move(elements);
    }

private:
    class Composition;
    friend class Composition;

    void DrawListCells(const ResolvedValues& values, DrawingSurface& D, std::int64_t ax,
        std::int64_t ay, double cellw, double cellh, double col, double row, bool highlight);
    // Says once per composition where a chain that the element's lookups met was cut.
    void ReportChainCut(const ResolvedValues& values);
    void DrawNodeInto(std::string_view key, DrawingSurface& D, NodeDrawing& result);
    // False, and the reason reported once, when the composition's element budget is spent.
    bool TakeElementDraw();
    std::int32_t LayerDepth(const clsElement& layer) const;
    void LoadPicture(std::string_view reference, std::int16_t& phaseCount,
        std::int32_t& stripeHeight, bool& grabCenter);

    const clsOvrinInterface& mDocument;
    const ApplicationValues& mValues;
    RenderSink& mSink;
    PictureCache mCache;
    bool mHeld = false; // see HoldBetweenCompositions
    ProbeMemo mProbes; // emptied when a composition starts
    ResolvedChains mChains; // emptied when a composition starts
    // The values of each element drawn, resolved once a composition (its depth is read before it
    // is drawn, and a list draws its cells' elements again and again).
    const ResolvedValues& ValuesOf(const clsElement& element);
    std::unordered_map<const clsElement*, std::unique_ptr<ResolvedValues>> mValuesOf;
    // What a picture reference gave, with the search's report. Kept between compositions while
    // every candidate before the one found is surely still absent and the found file still there.
    struct LookedUp {
        std::string path;
        FileStamp stamp;
        std::int16_t phaseCount = 1;
        std::int32_t stripeHeight = 0;
        bool grabCenter = false;
        std::string report;
        std::vector<std::string> tried; // the search's candidates in order
        DescriptorSearch descriptor; // a sprite's: its stripes and grab are read from it
        bool keep = false; // may serve a later composition once checked
        std::uint64_t checkedIn = 0; // the composition it is known right for
    };
    bool StillRight(LookedUp& lookedUp);
    std::map<std::string, LookedUp, std::less<>> mReferences;
    ApplicationValues mReferencesFor; // the values mReferences were looked up with
    std::uint64_t mCompositions = 0;
    std::set<std::pair<bool, std::string>> mCutsReported; // font chain?, cut definition
    FolderListings mListings;
    bool mCacheEnabled = true;

    int mCompositionDepth = 0;
    int mListDepth = 0;
    std::int64_t mElementDraws = 0;
    bool mNestingReported = false;
    bool mBudgetReported = false;
    std::vector<const clsElement*> mLayersBeingDrawn;
    std::vector<ElementPtr> mLayersDrawn;
    std::unordered_set<const clsElement*> mDisplaced;
    std::int32_t mDisplacementX = 0;
    std::int32_t mDisplacementY = 0;
    const clsElement* mBoxed = nullptr;
    Box mBox;
    std::unordered_set<const clsElement*> mHidden;
};

// Marks one composition: the outermost drawing call starts the budgets afresh.
class SkinRenderer::Composition {
public:
    explicit Composition(SkinRenderer& r)
        : mRenderer(r)
    {
        if (mRenderer.mCompositionDepth++ == 0) {
            mRenderer.mElementDraws = 0;
            mRenderer.mListDepth = 0;
            mRenderer.mNestingReported = false;
            mRenderer.mBudgetReported = false;
            mRenderer.mLayersBeingDrawn.clear();
            if (!mRenderer.mHeld) {
                mRenderer.mProbes.Clear();
                mRenderer.mChains.Clear();
                mRenderer.mValuesOf.clear();
            }
            ++mRenderer.mCompositions;
            const ApplicationValues& v = mRenderer.mValues;
            ApplicationValues& was = mRenderer.mReferencesFor;
            if (v.CurrentTemplateFile != was.CurrentTemplateFile
                || v.DefaultSkinDirectory != was.DefaultSkinDirectory
                || v.CurrentSkinFormat != was.CurrentSkinFormat) {
                mRenderer.mReferences.clear();
                was = v;
            }
            mRenderer.mCutsReported.clear();
        }
    }
    ~Composition() { --mRenderer.mCompositionDepth; }
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

private:
    SkinRenderer& mRenderer;
};
