// Layer composition: the background, layers in depth order, states, the preview refresh and
// what a click on a tree node draws.
#include "SkinRenderer.h"

#include "ElementValues.h"
#include "RLBitmap.h"
#include "SkinFileLookup.h"
#include "SkinImage.h"
#include "TransparentBlit.h"
#include "document/ChainResolver.h"
#include "document/NodeKeys.h"
#include "paths/PathFunctions.h"
#include "text/Numbers.h"

#include <algorithm>

namespace {

// Joins the folders with the native separator and appends background and default.bmp, so the
// folders skins and 800_480 give skins/800_480/background/default.bmp where the separator is a
// slash.
std::string BackgroundPath(std::initializer_list<std::string_view> folders)
{
    std::string path;
    bool first = true;
    for (std::string_view f : folders) {
        if (!first)
            path += kNativeSeparator;
        first = false;
        path += f;
    }
    path += kNativeSeparator;
    path += "background";
    path += kNativeSeparator;
    path += "default.bmp";
    return path;
}

// The size a skin format names: 800_480 gives 800 x 480; false when it names no drawable size.
bool SkinFormatSize(const std::string& format, int& width, int& height)
{
    const std::size_t underscore = format.find('_');
    const double w = RoundHalfEven(LeadingNumber(format));
    const double h = underscore == std::string::npos
        ? 0
        : RoundHalfEven(LeadingNumber(std::string_view(format).substr(underscore + 1)));
    // Tested as a negated whole so that a NaN, for which each comparison is false, is refused too.
    // The product is taken in double, where it cannot overflow as an int could. A format without
    // an underscore has height 0 and fails here, leaving width and height untouched.
    if (!(w >= 1 && h >= 1 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide
            && w * h <= static_cast<double>(kMaxPicturePixels)))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

// Looks for the background in the folder above the template file's own, then under the default
// skin directory and current format. When neither has it, a plain colour of the format's size
// stands in; without a usable format the surface is only cleared.
void SkinRenderer::DrawBackground(DrawingSurface& D)
{
    Composition composition(*this);
    const std::string& S = mValues.DefaultSkinDirectory;
    const std::string& F = mValues.CurrentSkinFormat;
    const std::string name = "BACKGROUND default.bmp";
    std::string message;

    std::string path = BackgroundPath({ GetFilePath(mValues.CurrentTemplateFile), ".." });
    FileStamp stamp;
    // A background that is there needs no look at its folder first.
    auto found
        = [&] { return mProbes.Probe(path, &stamp) || SkinFileExists(path, &stamp, &mProbes); };
    // The lambda holds path by reference, so the second call below looks up whatever path has been
    // assigned by then, and refreshes the stamp that is handed to the load.
    bool exists = found();
    if (!exists) {
        std::string shown = path;
        MissingFileMessage(message, name, shown);
    }
    if (!exists && !S.empty() && !F.empty()) {
        path = BackgroundPath({ S, F });
        exists = found();
        if (!exists) {
            std::string shown = path;
            MissingFileMessage(message, name, shown);
        }
    }
    bool haveBackground = true;
    if (exists) {
        ::LoadSkinImage(path, pctTmp, mSink, mCacheEnabled ? &mCache : nullptr, &stamp);
    } else {
        // Reached only when no place had the file, so a miss in the first place followed by a hit
        // in the second is not reported.
        message += kInfoLineBreak;
        mSink.AppendInfo(message);
        pctTmp.Clear();
        int width = 0;
        int height = 0;
        if (!F.empty() && SkinFormatSize(F, width, height)) {
            pctTmp.RemovePicture();
            pctTmp.SetSize(width, height);
            pctTmp.FillRect(0, 0, width - 1, height - 1, kPlaceholderBackgroundColor);
        } else {
            // Without a skin format the scratch surface would show whatever it held last.
            haveBackground = false;
        }
    }
    if (haveBackground && bFitToBackground
        && (D.Width() != pctTmp.Width() || D.Height() != pctTmp.Height()))
        D.SetSize(pctTmp.Width(), pctTmp.Height());
    // A background without transparent pixels that covers the surface leaves nothing of what
    // clearing would show: the surface need not be filled first, and when the sizes are the same
    // it shows the background's own pixels until it is drawn on.
    const bool covered = haveBackground && pctTmp.Width() >= D.Width()
        && pctTmp.Height() >= D.Height() && pctTmp.IsOpaque();
    // Must follow the resizing above, which can be what makes the two sizes equal.
    if (covered && pctTmp.Width() == D.Width() && pctTmp.Height() == D.Height()) {
        D.ShowPixels(pctTmp.KeyedImage());
        return;
    }
    // The blit below overwrites each pixel of a covered surface, so only the text position needs
    // resetting. Otherwise old content would stay visible beside the background or through its
    // magenta pixels.
    if (covered)
        D.ClearTextPosition();
    else
        D.Clear();
    if (haveBackground)
        TransparentBlit(D, 0, 0, pctTmp.Width(), pctTmp.Height(), pctTmp, 0, 0, kMagentaColor);
}

void SkinRenderer::DrawSingleLayer(const ElementPtr& layer, DrawingSurface& D)
{
    if (!layer)
        return;
    Composition composition(*this);
    const clsElements& elements = layer->SubElements();
    // Marks are all taken back before the first element is drawn and set again one by one in the
    // drawing loop, so during the loop bDraw tells which elements of this layer are already on the
    // surface.
    for (const ElementPtr& e : elements)
        e->bDraw = false;
    const std::int32_t layerDepth = LayerDepth(*layer);

    // Smallest depth first, ties in layer order: a stable sort of the depths read once.
    struct Item {
        std::int32_t depth;
        clsElement* element;
    };
    // Holds plain pointers: the layer's list keeps the elements alive and must not lose any until
    // the drawing loop has ended.
    std::vector<Item> order;
    order.reserve(static_cast<std::size_t>(elements.Count()));
    for (const ElementPtr& e : elements) {
        const ResolvedValues& values = ValuesOf(*e);
        // An element without a z of its own takes the layer's depth: in a layer of depth 5,
        // elements with z 7, none and 2 are drawn as 2, none, 7.
        order.push_back({ ValueOrDefault(values.Value("z"), layerDepth), e.get() });
        ReportChainCut(values);
    }
    std::stable_sort(
        order.begin(), order.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });

    if (mListDepth == 0)
        mLayersDrawn.push_back(layer);
    // The last entry is the layer now being drawn. Push and pop must stay paired, so a return
    // added between them would leave a stale entry behind.
    mLayersBeingDrawn.push_back(layer.get());
    for (const Item& item : order) {
        DrawElement(*item.element, D, 0, 0, false);
        item.element->bDraw = true;
    }
    mLayersBeingDrawn.pop_back();
}

void SkinRenderer::DrawLayer(const ElementPtr& layer, DrawingSurface& D)
{
    Composition composition(*this);
    BusyScope busy(mSink);
    // Comes first because it replaces or clears what the surface shows; with a null layer the
    // background is all that is drawn.
    DrawBackground(D);
    if (layer) {
        mSink.SetStatusPanel(layer->strName);
        DrawSingleLayer(layer, D);
    }
}

// Draws the layers a state names, smallest depth first, on a cleared surface without the default
// background. A null state leaves the surface cleared, and names that match no layer are skipped.
void SkinRenderer::DrawUsedLayers(const ElementPtr& state, DrawingSurface& D)
{
    Composition composition(*this);
    BusyScope busy(mSink);
    D.RemovePicture();
    D.Clear();
    if (!state)
        return;
    struct Used {
        std::int32_t depth;
        ElementPtr layer;
    };
    std::vector<Used> used;
    for (const ElementPtr& e : state->SubElements()) {
        if (!e->IsUseLayer())
            continue;
        ElementPtr layer = mDocument.Layers().ItemExist(e->strName);
        if (!layer)
            continue;
        // Reset for all used layers before any is drawn, since the loop below relies on the mark
        // to recognise a layer listed twice.
        layer->bDraw = false;
        // A braced list is evaluated from left to right, so the depth is read before the pointer
        // is moved away.
        used.push_back({ LayerDepth(*layer), std::move(layer) });
    }
    std::stable_sort(
        used.begin(), used.end(), [](const Used& a, const Used& b) { return a.depth < b.depth; });
    for (const Used& u : used) {
        if (u.layer->bDraw)
            continue; // named by an earlier USELAYER too: drawn once
        DrawSingleLayer(u.layer, D);
        u.layer->bDraw = true;
    }
}

void SkinRenderer::RefreshPreview(
    const ElementPtr& CurrentLayer, const ElementPtr& CurrentElement, DrawingSurface& pctTemplate)
{
    Composition composition(*this);
    mLayersDrawn.clear();
    pctTemplate.Clear();
    if (CurrentLayer) {
        // A state shows its used layers, as its node click draws it.
        if (CurrentLayer->ElementType() == "STATE")
            DrawUsedLayers(CurrentLayer, pctTemplate);
        else
            DrawLayer(CurrentLayer, pctTemplate);
    }
    if (CurrentElement) {
        // This wipes a layer drawn just above, so a template appears on the background alone.
        if (CurrentElement->IsTemplate())
            DrawBackground(pctTemplate);
        DrawElement(*CurrentElement, pctTemplate, 0, 0, true);
    }
}

NodeDrawing SkinRenderer::DrawNode(std::string_view nodeKey, DrawingSurface& pctTemplate)
{
    Composition composition(*this);
    mLayersDrawn.clear();
    NodeDrawing result;
    DrawNodeInto(nodeKey, pctTemplate, result);
    return result;
}

// Draws by the first letter of the key. Element and property keys call this again with their
// parent's key, sharing one result, which is why the record of drawn layers is cleared in DrawNode
// and not here.
void SkinRenderer::DrawNodeInto(std::string_view key, DrawingSurface& D, NodeDrawing& result)
{
    ElementPtr layer;
    ElementPtr element;
    PropertyPtr property;
    const char kind = key.empty() ? '\0' : key.front();
    switch (kind) {
    case 'L':
    case 'U':
        ResolveNodeKey(mDocument, key, layer, element, property);
        result.layer = layer;
        DrawLayer(layer, D);
        return;
    case 'S':
        ResolveNodeKey(mDocument, key, layer, element, property);
        result.layer = layer;
        DrawUsedLayers(layer, D);
        return;
    case 'T':
        DrawBackground(D);
        ResolveNodeKey(mDocument, key, layer, element, property);
        result.element = element;
        if (element)
            DrawElement(*element, D, 0, 0, false);
        result.positionMovingTool = true;
        return;
    case 'E': {
        const std::string_view parent = ParentNodeKey(key);
        if (parent.empty() || parent.front() != 'L')
            return;
        result = NodeDrawing();
        // The whole layer is drawn first and the element once more on top, so it shows even where
        // elements of greater depth cover it. The call also fills in the layer of the result.
        DrawNodeInto(parent, D, result);
        ResolveNodeKey(mDocument, key, layer, element, property);
        if (element)
            DrawElement(*element, D, 0, 0, true);
        result.element = element;
        result.positionMovingTool = true;
        return;
    }
    // A property has no picture of its own: its parent's drawing and result stand for it.
    case 'P': {
        const std::string_view parent = ParentNodeKey(key);
        if (!parent.empty())
            DrawNodeInto(parent, D, result);
        return;
    }
    // An empty key ends here too, through the zero character chosen above.
    default:
        D.RemovePicture();
        D.Clear();
        mSink.SetStatusPanel("");
        result.cleared = true;
        return;
    }
}
