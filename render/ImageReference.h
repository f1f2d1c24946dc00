#pragma once
// Image references as templates write them: a file name with an optional folder part, "#" and a
// phase count, and "$" (search the common folders first). A sprite reference (.spr) names a
// descriptor whose picture is the bitmap of the same name.

#include "PictureCache.h"
#include "RenderSink.h"
#include "paths/ApplicationValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The phase count of a reference: the number after its first "#", 1 without one. A count that
// does not fit 16 bits reads as 0, which draws no frame.
std::int16_t ReferencePhaseCount(std::string_view reference);

// The search for a sprite's descriptor: where it was found ("" when nowhere), its stamp and the
// candidates tried, in order.
struct DescriptorSearch {
    std::string path;
    FileStamp stamp;
    std::vector<std::string> tried;
};

// The full path of the picture file, or "" when it does not exist; every failed search leaves its
// lines in the sink. The stamp of the returned file is filled when asked for; the cache, when
// given, keeps the descriptors read. tried gets the candidates of the picture's search (for a
// sprite, of the bitmap's), as FindSkinFile gives them; descriptor, the search for a sprite's
// descriptor (left empty for other references).
std::string ParseImageReference(std::string_view reference, std::int16_t& phaseCount,
    std::int32_t& stripeHeight, bool& grabCenter, const ApplicationValues& values, RenderSink& sink,
    PictureCache* cache = nullptr, FileStamp* stamp = nullptr, ProbeMemo* memo = nullptr,
    std::vector<std::string>* tried = nullptr, DescriptorSearch* descriptor = nullptr);
