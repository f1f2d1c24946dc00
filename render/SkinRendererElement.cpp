// DrawElement: LIST cells, main picture, secondary sprite, text lines and icon of one element.
#include "SkinRenderer.h"

#include "ElementValues.h"
#include "SkinFileLookup.h"
#include "TransparentBlit.h"
#include "document/ChainResolver.h"
#include "text/Numbers.h"

#include <algorithm>
#include <limits>

namespace {

// Start value for X and y. Since grow takes minimums, the first part drawn at a smaller coordinate
// replaces it, and an element that draws nothing keeps 10000, 10000 with a size of 0 by 0.
constexpr std::int32_t kNothingDrawn = 10000;

std::int32_t S32(std::int64_t v)
{
    return Saturate<std::int32_t>(v);
}
std::int32_t R32(double v)
{
    return RoundToInt<std::int32_t>(v);
}

// VB-style integer halving: truncates toward zero.
std::int64_t Half(std::int64_t v)
{
    return v / 2;
}

// Empty names between or after plus signs are kept, because each name stands for a list cell:
// "a++b" gives "a", "" and "b". Only a wholly empty list gives no names.
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    if (list.empty())
        return names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = list.find('+', start);
        names.push_back(
            list.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            return names;
        start = plus + 1;
    }
}

// Turns each backslash followed by n, as typed in the skin, into CR LF. Both are two characters
// long, so the search goes on at + 2, just behind the replacement.
std::string WithLineBreaks(std::string text)
{
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
        text.replace(at, 2, "\r\n");
    return text;
}

// Gives at least one line, even for an empty text, so DrawElement may use parts[0] without a
// check.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// The frame height of a strip of phaseCount frames; no frame for a count of 0.
std::int64_t FrameHeight(int pictureHeight, std::int16_t phaseCount)
{
    if (phaseCount == 0)
        return 0;
    return R32(static_cast<double>(pictureHeight) / phaseCount);
}

} // namespace

// Fills the grid row by row, one layer name from element_template to a cell. When the names run
// out, the last one serves the remaining cells: "a+b" in a 2 x 2 grid draws a, b, b, b. It
// recurses through DrawElement, since a cell's layer may hold lists itself.
void SkinRenderer::DrawListCells(const ResolvedValues& values, DrawingSurface& D, std::int64_t ax,
    std::int64_t ay, double cellw, double cellh, double col, double row, bool highlight)
{
    if (mListDepth >= kMaxListNesting) {
        if (!mNestingReported) {
            mNestingReported = true;
            std::string line = "Not drawn: lists nested deeper than "
                + std::to_string(kMaxListNesting) + " levels";
            line += kInfoLineBreak;
            mSink.AppendInfo(line);
        }
        return;
    }
    std::string list = UnquoteValue(values.Value("element_template"), "");
    list.erase(std::remove(list.begin(), list.end(), '"'), list.end());
    const std::vector<std::string> names = SplitNames(list);
    if (names.empty())
        return;

    // Counted only after the early returns above, so that each increment meets its decrement at
    // the end.
    ++mListDepth;
    std::size_t n = 0;
    bool stop = false;
    // The counters are doubles like col and row, so a fractional count draws its whole part: 2.5
    // columns give cells 1 and 2.
    for (double r = 1; r <= row && !stop; r += 1) {
        for (double c = 1; c <= col && !stop; c += 1) {
            bool drew = false;
            if (n < names.size()) {
                const ElementPtr layer = mDocument.Layers().ItemExist(names[n]);
                const bool beingDrawn = layer
                    && std::find(mLayersBeingDrawn.begin(), mLayersBeingDrawn.end(), layer.get())
                        != mLayersBeingDrawn.end();
                // A layer already being drawn (directly or through other lists) leaves its cell
                // empty: it would draw itself without end.
                if (layer && !beingDrawn && !layer->SubElements().empty()) {
                    // Marks the layer for the lists nested in its elements, which search this
                    // stack before drawing; the pop below has to match it.
                    mLayersBeingDrawn.push_back(layer.get());
                    // The cell's corner becomes the offset of its elements: with ax 10 and cellw
                    // 20, the third column starts at 2 * 20 + 10 = 50.
                    const std::int32_t cx = R32((c - 1) * cellw + static_cast<double>(ax));
                    const std::int32_t cy = R32((r - 1) * cellh + static_cast<double>(ay));
                    for (const ElementPtr& sub : layer->SubElements()) {
                        // DrawElement returns nothing, so the budget is tested here as well.
                        // TakeElementDraw is called just for its one-time report, and stop ends
                        // both grid loops.
                        if (mElementDraws >= kMaxElementDraws) {
                            TakeElementDraw();
                            stop = true;
                            break;
                        }
                        DrawElement(*sub, D, cx, cy, highlight);
                    }
                    mLayersBeingDrawn.pop_back();
                    drew = true;
                }
            }
            // A missing layer in the middle of the names leaves its cell empty and the next name
            // goes on; only an empty cell on the last name ends the grid.
            if (n + 1 < names.size())
                ++n;
            else if (!drew)
                stop = true; // every further cell is this same empty one
        }
    }
    --mListDepth;
}

// Draws the parts in a fixed order: list cells, main picture, secondary sprite, text, icon. ax,
// ay, boxW and boxH pass from one part to the next, so the text and icon are placed against what
// the pictures left there; reordering the parts would move them.
void SkinRenderer::DrawElement(
    clsElement& E, DrawingSurface& D, std::int32_t ox, std::int32_t oy, bool highlight)
{
    // For an element drawn by a list this only deepens the count; for an outermost call it starts
    // a new composition with a fresh budget.
    Composition composition(*this);
    // Reset before the early returns, so that a hidden or refused element doesn't keep the
    // rectangle of an earlier draw.
    E.X = kNothingDrawn;
    E.y = kNothingDrawn;
    E.Width = 0;
    E.Height = 0;
    if (!mHidden.empty() && mHidden.count(&E) > 0)
        return;
    if (!TakeElementDraw())
        return;

    // The reference survives nested draws that add to the map, because the map holds pointers to
    // the values, and it is cleared only when an outermost composition starts.
    const ResolvedValues& values = ValuesOf(E);
    auto number = [&](std::string_view name) { return LeadingNumber(values.Value(name)); };
    auto text = [&](std::string_view name, std::string_view def) {
        return UnquoteValue(values.Value(name), def);
    };
    // Keeps the smallest left and top but the largest single width and height, not the extent of
    // the union: parts at 10 (20 wide) and 50 (10 wide) record X 10, Width 20.
    auto grow = [&](std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        E.X = std::min(E.X, S32(left));
        E.y = std::min(E.y, S32(top));
        E.Width = std::max(E.Width, S32(width));
        E.Height = std::max(E.Height, S32(height));
    };

    // An element being dragged is drawn where the drag would put it.
    const bool displaced = !mDisplaced.empty() && mDisplaced.count(&E) > 0;
    // One being resized, with the box the drag would give it.
    const Box* box = mBoxed == &E ? &mBox : nullptr;
    std::int64_t ax = R32((box ? box->x : number("x")) + ox + (displaced ? mDisplacementX : 0));
    std::int64_t ay = R32((box ? box->y : number("y")) + oy + (displaced ? mDisplacementY : 0));
    // The position before alignment; the picture code below moves ax and ay.
    E.XProperty = S32(ax);
    E.YProperty = S32(ay);
    const std::int64_t w = R32(box ? box->w : number("w"));
    const std::int64_t h = R32(box ? box->h : number("h"));
    // Without a picture the element's own w and h are the box; a bmp replaces them with its size.
    std::int64_t boxW = w;
    std::int64_t boxH = h;
    std::int16_t hoff = 0;
    std::int16_t voff = 0;

    if (E.IsList()) {
        const double cellh = number("cellh");
        const double cellw = number("cellw");
        const double col = number("col");
        const double row = number("row");
        DrawListCells(values, D, ax, ay, cellw, cellh, col, row, highlight);
        // The recorded size is that of the nominal grid, cellw * col by cellh * row, even where
        // cells stay empty.
        grow(ax, ay, 0, 0);
        E.Width = std::max(E.Width, R32(cellw * col));
        E.Height = std::max(E.Height, R32(cellh * row));
    }

    const std::string bmp = text("bmp", "");
    if (!bmp.empty()) {
        std::int16_t p = 1;
        std::int32_t s = 0;
        bool g = false;
        LoadPicture(bmp, p, s, g);
        // Copied now because loading sprind below replaces the content of pctTmp, while the
        // sprite's centre still needs this width.
        const int drawW = pctTmp.ScaleWidth();
        const int drawH = pctTmp.ScaleHeight();
        boxW = drawW;
        // A stripe height from the reference wins over the phase count; otherwise a picture 120
        // high with 4 phases gives 30.
        boxH = s > 0 ? s : FrameHeight(drawH, p);
        int ha = ParseAlignment(text("bmpalign", ""), hoff, kAlignLeft);
        int va = ParseAlignment(text("bmpvalign", ""), voff, kAlignTop);
        if (g)
            ha = va = kAlignCenter;
        // x names the edge or middle that the alignment says: with x 200 and a picture 50 wide,
        // right starts at 150 and centre at 175.
        if (ha == kAlignRight)
            ax -= boxW;
        else if (ha == kAlignCenter)
            ax -= Half(boxW);
        if (E.IsSprite()) {
            const int a = ParseAlignment(text("align", ""), hoff, kAlignLeft);
            if (a == kAlignCenter) {
                if (w == 0)
                    ax += Half(boxW - drawW);
                else
                    ax += Half(w - drawW);
            }
        }
        if (va == kAlignBottom)
            ay -= boxH;
        else if (va == kAlignCenter)
            ay -= Half(boxH);
        // Must come after the load and before the copy. The inversion stays in the scratch
        // surface, which the next picture overwrites.
        if (highlight)
            InvertTmpImage();
        grow(ax, ay, boxW, boxH);
        // Copies from the top of the strip, so the first frame is shown.
        TransparentBlit(D, ax, ay, boxW, boxH, pctTmp, 0, 0, kMagentaColor);

        const std::string sprind = text("sprind", "");
        if (!sprind.empty()) {
            // The secondary sprite shares the main picture's horizontal middle: with ax 100 and
            // drawW 50 the centre is 125, and a sprite 20 wide starts at 115.
            const std::int64_t centre = R32(static_cast<double>(ax) + drawW / 2.0);
            std::int16_t p2 = 1;
            std::int32_t s2 = 0;
            bool g2 = false;
            LoadPicture(sprind, p2, s2, g2);
            // From here on the box is the secondary sprite's, which the text and icon below use.
            boxW = pctTmp.ScaleWidth();
            boxH = FrameHeight(pctTmp.ScaleHeight(), p2);
            const std::int64_t left = centre - Half(boxW);
            if (highlight)
                InvertTmpImage();
            TransparentBlit(D, left, ay, boxW, boxH, pctTmp, 0, 0, kMagentaColor);
        }
    }

    std::string lines = WithLineBreaks(text("text", ""));
    const bool alwaysText = E.IsText() || E.IsTemplate() || E.IsSlider();
    if (!lines.empty() || alwaysText) {
        const std::string f = text("font", "Verdana");
        // A name ending in "bd" asks for bold: "verdanabd" becomes bold "verdana". The size test
        // keeps size() - 2 from wrapping round.
        if (f.size() >= 2 && f.compare(f.size() - 2, 2, "bd") == 0) {
            D.SetFontBold(true);
            D.SetFontName(std::string_view(f).substr(0, f.size() - 2));
        } else {
            D.SetFontBold(false);
            D.SetFontName(f);
        }
        D.SetForeColor(highlight ? kRedColor : ParseColor(text("color", "")));
        // Drawn one size smaller than declared, so 12 gives 11; a fontsize of 1 or less falls back
        // to 8.
        const std::int32_t fs = R32(number("fontsize") - 1);
        D.SetFontSize(fs > 0 ? fs : 8);
        const std::int64_t pad = RoundToInt<std::int16_t>(number("padding"));
        const std::int64_t pl = RoundToInt<std::int16_t>(number("paddingleft"));
        const std::int64_t pr = RoundToInt<std::int16_t>(number("paddingright"));
        const int ha = ParseAlignment(text("align", ""), hoff, kAlignLeft);
        const int va
            = ParseAlignment(text("valign", ""), voff, E.IsText() ? kAlignTop : kAlignCenter);
        if (lines.empty()) {
            if (E.IsSlider()) {
                lines = text("value", "");
                // A slider shows the part of its value before the bar: "10|20" gives "10".
                const std::size_t bar = lines.find('|');
                if (bar != std::string::npos)
                    lines.erase(bar);
            } else {
                lines = "XXX";
            }
        }
        const std::vector<std::string_view> parts = SplitLines(lines);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // An earlier line may have shrunk the font, so each line starts again from the
            // declared size.
            const std::string_view line = parts[i];
            if (fs > 0)
                D.SetFontSize(fs);
            // Shrinks the font one step at a time until the line fits; the test for less than 3
            // ends the loop when the limit cannot be met, as when padding makes it negative.
            auto fit = [&](std::int64_t limit) {
                for (;;) {
                    if (D.TextWidth(line) <= static_cast<double>(limit))
                        break;
                    D.SetFontSize(static_cast<std::int64_t>(D.FontSize()) - 1);
                    if (D.FontSize() < 3)
                        break;
                }
            };
            // With w 100, padding 5 and paddingleft 3, the line gets 100 - 10 - 3 = 87.
            if (w > 0)
                fit(w - 2 * pad - pl - pr);
            if (boxW > 0)
                fit(boxW - 2 * pad - pl - pr - hoff);

            const double lineWidth = D.TextWidth(line);
            const double ho = hoff;
            double x = D.CurrentX;
            switch (ha) {
            case kAlignLeft:
                x = static_cast<double>(ax) + ho + static_cast<double>(pad);
                break;
            case kAlignRight:
                // Subtracts the width measured for the whole text, not for this line. A slider
                // aligns to the box, other elements to their own w.
                if (E.IsSlider())
                    x = static_cast<double>(ax) + ho - static_cast<double>(pad)
                        + static_cast<double>(boxW) - D.TextWidth(lines);
                else
                    x = static_cast<double>(ax) + ho - static_cast<double>(pad)
                        - static_cast<double>(pr) + static_cast<double>(w) - D.TextWidth(lines);
                break;
            case kAlignCenter:
                if (w > 0 && boxW == 0)
                    x = static_cast<double>(ax) + ho
                        + static_cast<double>(Half(R32(static_cast<double>(pad + w) - lineWidth)));
                else
                    x = static_cast<double>(ax) + ho
                        + static_cast<double>(Half(R32(static_cast<double>(boxW) - lineWidth)));
                break;
            default:
                break; // the text position stays where the last line left it
            }
            const double lh = D.TextHeight(parts[0]);
            // The height of the whole text, so that the lines are centred or set to the bottom as
            // one block: 40 high in a box of 60 starts 10 down.
            const double th = D.TextHeight(lines);
            double y = static_cast<double>(ay) + voff + lh * static_cast<double>(i);
            if (va == kAlignCenter && boxH > 0)
                y += static_cast<double>(Half(R32(static_cast<double>(boxH) - th)));
            else if (va == kAlignBottom && boxH > 0)
                y = static_cast<double>(ay + boxH) - th + voff + lh * static_cast<double>(i);
            grow(R32(x), R32(y), R32(lineWidth), R32(D.TextHeight(line)));
            // This shift follows grow, so the recorded rectangle leaves it out.
            if (D.FontName() == "tahoma")
                y += D.TextHeight(",");
            D.CurrentX = x;
            D.CurrentY = y;
            D.Print(line);
        }
    }

    const std::string icon = text("iconspr", "");
    if (!icon.empty()) {
        std::int16_t p = 1;
        std::int32_t s = 0;
        bool g = false;
        LoadPicture(icon, p, s, g);
        int ia = ParseAlignment(text("iconalign", ""), hoff, kAlignLeft);
        int iva = ParseAlignment(text("iconvalign", ""), voff, kAlignTop);
        if (g)
            ia = iva = kAlignCenter;
        const double phase = number("iconphase");
        const std::int64_t iw = pctTmp.ScaleWidth();
        // Integer division drops the fraction, where FrameHeight rounds: 50 high with 3 phases
        // gives 16 here and 17 there.
        const std::int64_t ih = s > 0 ? s : (p == 0 ? 0 : pctTmp.ScaleHeight() / p);
        // Only centring moves the icon within the box: 20 wide in 100 moves it 40. Other
        // alignments leave it at ax, ay plus the offsets.
        if (ia == kAlignCenter)
            ax = R32(static_cast<double>(ax) + static_cast<double>(boxW - iw) / 2.0);
        if (iva == kAlignCenter)
            ay = R32(static_cast<double>(ay) + static_cast<double>(boxH - ih) / 2.0);
        ax += hoff;
        ay += voff;
        if (highlight)
            InvertTmpImage();
        grow(ax, ay, boxW, boxH);
        // Phases count from 0: phase 2 of frames 16 high is copied from row 32.
        const std::int64_t sourceY = R32(phase * static_cast<double>(ih));
        TransparentBlit(D, ax, ay, iw, ih, pctTmp, 0, sourceY, kMagentaColor);
    }
    // Comes last because it reports a cut that the lookups above ran into.
    ReportChainCut(values);
}
