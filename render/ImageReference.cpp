/*
 * Turns a template's image reference into the path of a picture on disk, with its phase count and,
 * for a sprite, the stripe height and centre flag from its descriptor. A sprite takes two searches
 * through FindSkinFile: one for the descriptor, read through the cache when there is one, then one
 * for the bitmap. Other references go straight to the second search. The outputs are reset before
 * anything can fail, so no value of an earlier call survives.
 */
#include "ImageReference.h"

#include "SkinFileLookup.h"
#include "SpriteDescriptor.h"
#include "document/TemplateReader.h"
#include "paths/PathFunctions.h"
#include "text/Numbers.h"

#include <cmath>
#include <limits>

std::int16_t ReferencePhaseCount(std::string_view reference)
{
    const std::size_t hash = reference.find('#');
    if (hash == std::string_view::npos)
        return 1;
    const double count = RoundHalfEven(LeadingNumber(reference.substr(hash + 1)));
    // Written negated so that a NaN, for which both comparisons are false, would also give 0. The
    // test has to come before the cast, which is undefined for a value out of range: "a.bmp#40000"
    // gives 0, since 40000 is above 32767.
    if (!(count >= std::numeric_limits<std::int16_t>::min()
            && count <= std::numeric_limits<std::int16_t>::max()))
        return 0;
    return static_cast<std::int16_t>(count);
}

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

SpriteDescriptor ReadDescriptor(
    const std::string& path, const FileStamp& stamp, PictureCache* cache)
{
    SpriteDescriptor d;
    if (cache && cache->FindDescriptor(path, stamp, d))
        return d;
    std::string bytes;
    if (ReadFileBytes(path, bytes))
        d = ParseSpriteDescriptor(bytes);
    if (cache)
        cache->StoreDescriptor(path, stamp, d);
    return d;
}

} // namespace

std::string ParseImageReference(std::string_view reference, std::int16_t& phaseCount,
    std::int32_t& stripeHeight, bool& grabCenter, const ApplicationValues& values, RenderSink& sink,
    PictureCache* cache, FileStamp* stamp, ProbeMemo* memo, std::vector<std::string>* tried,
    DescriptorSearch* descriptor)
{
    if (tried)
        tried->clear();
    if (descriptor)
        *descriptor = DescriptorSearch();
    grabCenter = false;
    stripeHeight = 0;
    std::string ref(reference);
    std::string name = GetFileBaseName(ref, true);
    phaseCount = ReferencePhaseCount(ref);
    const bool commonFirst = ref.find('$') != std::string::npos;

    std::string path;
    FileStamp found;
    bool exists = false;
    if (GetFileExtension(name) == "spr") {
        path = FindSkinFile(ref, commonFirst, values, sink, &found, &exists, memo,
            descriptor ? &descriptor->tried : nullptr);
        // A missing descriptor does not end the search: stripe height 0 and no centring stand, and
        // the bitmap is still looked for.
        if (exists) {
            const SpriteDescriptor d = ReadDescriptor(path, found, cache);
            stripeHeight = d.stripeHeight;
            grabCenter = d.grabCenter;
            if (descriptor) {
                descriptor->path = path;
                descriptor->stamp = found;
            }
        }
        // Both are rewritten because the name decides the extension test below, while ref is what
        // gets searched.
        ReplaceAll(name, ".spr", ".bmp");
        ReplaceAll(ref, ".spr", ".bmp");
    }
    const std::string ext = GetFileExtension(name);
    if (ext == "bmp" || ext == "jpg")
        path = FindSkinFile(ref, commonFirst, values, sink, &found, &exists, memo, tried);
    if (!exists)
        return std::string();
    if (stamp)
        *stamp = found;
    return path;
}
