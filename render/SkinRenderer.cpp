#include "SkinRenderer.h"

#include "ElementValues.h"
#include "ImageReference.h"
#include "SkinFileLookup.h"
#include "SkinImage.h"
#include "document/Numbers.h"
#include "document/clsProperties.h"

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

void SkinRenderer::LoadPicture(std::string_view reference, std::int16_t& phaseCount,
    std::int32_t& stripeHeight, bool& grabCenter)
{
    PictureCache* cache = mCacheEnabled ? &mCache : nullptr;
    FileStamp stamp;
    const std::string path = ::ParseImageReference(
        reference, phaseCount, stripeHeight, grabCenter, mValues, mSink, cache, &stamp, &mProbes);
    ::LoadSkinImage(path, pctTmp, mSink, cache, path.empty() ? nullptr : &stamp);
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
