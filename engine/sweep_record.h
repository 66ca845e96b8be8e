// A record made of the four parts a sweep works on, as the session is: such a record
// converts to the bundles of parts that the sweep and the grid saving take.
#pragma once

#include <concepts>

#include "core/profile_data.h"
#include "core/session_flags.h"
#include "engine/section_data.h"
#include "engine/sweep_results.h"

namespace quilmar {

template <class Record>
concept SweepRecord = std::derived_from<Record, ProfileData> &&
                      std::derived_from<Record, SectionData> &&
                      std::derived_from<Record, SweepResults> &&
                      std::derived_from<Record, SessionFlags>;

}  // namespace quilmar
