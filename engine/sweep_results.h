// What the last sweep over N* recorded: the part of the session that the sweep writes.
//
// The three sequences always have the same length, 1 + the steps finished; entry 0 is a
// placeholder, so entry s is sweep step s.
#pragma once

#include <cstdint>

#include "core/profile_data.h"

namespace quilmar {

struct SweepResults {
  int32_t NFirst = 0;
  int32_t NLast = 0;  // at most PointCount
  int32_t NStep = 0;
  int32_t NCurrent = 0;              // the N* whose section the section part holds
  GrowableSequence GnMaxByN;         // GnMax of each sweep step
  GrowableSequence SweptN;           // N* of each sweep step
  GrowableSequence DepthOfGnMaxByN;  // z of GnMax of each step (-GnMaxDepth), metres
};

}  // namespace quilmar
