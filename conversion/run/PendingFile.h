#pragma once

#include "run/FailedPreset.h"

#include <cstddef>
#include <vector>

namespace zorta
{

/** An input whose presets are not all written yet: it is reported once the fate of its
    last preset is known.
*/
struct PendingFile
{
    size_t numPrograms = 0, outstanding = 0;
    bool allAdded = false;
    std::vector<FailedPreset> failures;
};

} // namespace zorta
