// A profile and section made only for the picks' own further sections (of the profile
// less a fitted source, or at a finer step of N*): what the kernel reads, nothing shown.
#pragma once

#include <cstdint>
#include <vector>

#include "core/profile_data.h"
#include "engine/section_data.h"

namespace quilmar {

// Fills `profile` with the M values values[1..M] on the swept levels and `section` with the
// sweep's shape; false when their buffers cannot be had, which is then no further reading.
bool PrepareReadingSweep(int32_t pointCount, double xMin, double xMax,
                         const std::vector<double>& depthLevels, const std::vector<double>& values,
                         const SectionShape& shape, ProfileData& profile, SectionData& section);

}  // namespace quilmar
