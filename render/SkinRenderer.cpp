#include "SkinRenderer.h"

#include "ElementValues.h"
#include "ImageReference.h"
#include "SkinFileLookup.h"
#include "SkinImage.h"
#include "document/clsProperties.h"
#include "paths/PathFunctions.h"
#include "text/Numbers.h"

SkinRenderer::SkinRenderer(
    const clsOvrinInterface& document, const ApplicationValues& values, RenderSink& sink)
    : pctTmp(0, 0, true)
    , mDocument(document)
    , mValues(values)
    , mSink(sink)
{
    mProbes.listings = &mListings;
}

void SkinRenderer::SetCacheEnabled(bool enabled)
{
    mCacheEnabled = enabled;
    if (!enabled)
        mCache.Clear();
}

std::string SkinRenderer::ParseImageReference(std::string_view reference, std::int16_t& phaseCount,
    std::int32_t& stripeHeight, bool& grabCenter)
{
    return ::ParseImageReference(reference, phaseCount, stripeHeight, grabCenter, mValues, mSink,
        mCacheEnabled ? &mCache : nullptr);
}

void SkinRenderer::LoadSkinImage(const std::string& path, DrawingSurface& destination)
{
    ::LoadSkinImage(path, destination, mSink, mCacheEnabled ? &mCache : nullptr);
}

const ResolvedValues& SkinRenderer::ValuesOf(const clsElement& element)
{
    std::unique_ptr<ResolvedValues>& values = mValuesOf[&element];
    if (!values)
        values = std::make_unique<ResolvedValues>(mDocument, element, &mChains);
    return *values;
}

bool SkinRenderer::StillRight(LookedUp& lookedUp)
{
    if (!lookedUp.keep || !mCacheEnabled)
        return false;
    // Every candidate before the one found is still surely absent, and the one found still there.
    auto sameSearch = [this](const std::vector<std::string>& tried, const std::string& found) {
        const std::size_t absent = tried.size() - (found.empty() ? 0 : 1);
        for (std::size_t i = 0; i < absent; ++i)
            if (!mProbes.SurelyAbsent(tried[i]))
                return false;
        return true;
    };
    // A sprite's descriptor also as it was read: its stripes and grab came from it.
    const DescriptorSearch& d = lookedUp.descriptor;
    FileStamp now;
    if (!d.tried.empty()
        && (!sameSearch(d.tried, d.path)
            || (!d.path.empty() && (!mProbes.Probe(d.path, &now) || !(now == d.stamp)))))
        return false;
    return sameSearch(lookedUp.tried, lookedUp.path)
        && (lookedUp.path.empty() || mProbes.Probe(lookedUp.path, &lookedUp.stamp));
}

void SkinRenderer::LoadPicture(std::string_view reference, std::int16_t& phaseCount,
    std::int32_t& stripeHeight, bool& grabCenter)
{
    PictureCache* cache = mCacheEnabled ? &mCache : nullptr;
    // A layer names the same pictures many times, and redraws name the same ones again: each
    // reference is looked up once a composition, and its answer serves the next compositions
    // while the folders show nothing changed that could change it.
    auto it = mReferences.find(reference);
    if (it != mReferences.end() && it->second.checkedIn != mCompositions) {
        if (StillRight(it->second)) {
            it->second.checkedIn = mCompositions;
        } else {
            mReferences.erase(it);
            it = mReferences.end();
        }
    }
    if (it == mReferences.end()) {
        LookedUp found;
        TextRenderSink report;
        found.path = ::ParseImageReference(reference, found.phaseCount, found.stripeHeight,
            found.grabCenter, mValues, report, cache, &found.stamp, &mProbes, &found.tried,
            &found.descriptor);
        found.report = std::move(report.info);
        found.checkedIn = mCompositions;
        // A spelling found in another letter case would lose to the exact one if that came.
        auto exact = [](const std::vector<std::string>& tried, const std::string& path) {
            return !tried.empty() && (path.empty() || path == tried.back());
        };
        const DescriptorSearch& d = found.descriptor;
        found.keep = exact(found.tried, found.path) && (d.tried.empty() || exact(d.tried, d.path));
        it = mReferences.emplace(std::string(reference), std::move(found)).first;
    }
    const LookedUp& found = it->second;
    phaseCount = found.phaseCount;
    stripeHeight = found.stripeHeight;
    grabCenter = found.grabCenter;
    if (!found.report.empty())
        mSink.AppendInfo(found.report);
    ::LoadSkinImage(found.path, pctTmp, mSink, cache, found.path.empty() ? nullptr : &found.stamp);
}

bool SkinRenderer::TakeElementDraw()
{
    if (mElementDraws >= kMaxElementDraws) {
        if (!mBudgetReported) {
            mBudgetReported = true;
            std::string line = "Not drawn: more than " + std::to_string(kMaxElementDraws)
                + " element drawings in one picture";
            line += kInfoLineBreak;
            mSink.AppendInfo(line);
        }
        return false;
    }
    ++mElementDraws;
    return true;
}

void SkinRenderer::ReportChainCut(const ResolvedValues& values)
{
    const ChainCut* cut = values.CutMet();
    if (!cut || !mCutsReported.emplace(cut->bFont, cut->strName).second)
        return;
    std::string line = cut->bFont ? "Font" : "Template";
    line += " chain longer than " + std::to_string(clsOvrinInterface::kChainLinkLimit)
        + " links at " + cut->strName;
    line += kInfoLineBreak;
    mSink.AppendInfo(line);
}

void SkinRenderer::InvertTmpImage()
{
    pctTmp.FillRect(0, 0, pctTmp.ScaleWidth(), pctTmp.ScaleHeight(), kWhiteColor, true);
}

std::int32_t SkinRenderer::LayerDepth(const clsElement& layer) const
{
    // The layer's own z, not looked up through templates; a text that is no number counts 0.
    const PropertyPtr z = layer.Properties.PropertyExist("z");
    return z ? ValueOrDefault(z->value, 0) : 0;
}
