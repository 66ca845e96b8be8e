// How evenly the points of a loaded profile are spaced.
//
// The series takes point i at (i - 1)/(M - 1) of the profile length, whatever its
// distance: on a survey with uneven station spacing that moves points, and with them every
// pick, away from where they were measured. This measures by how much.
#pragma once

#include <cstdint>

#include "core/profile_data.h"

namespace quilmar {

struct ProfileSpacing {
  int32_t pointCount = 0;
  double medianGap = 0;    // of the gaps between neighbours that are not zero, metres
  double smallestGap = 0;  // the smallest gap that is not zero, metres
  double largestGap = 0;   // metres
  int32_t equalDistancePairs = 0;  // neighbours at the same distance
  // The largest distance of a point from its place on the even axis the series assumes.
  double largestShift = 0;        // metres
  double largestShiftInGaps = 0;  // the same in median gaps (0 when there is no gap)
  int32_t largestShiftPoint = 0;  // the point it belongs to, counted from 1 (0: none)

  // A shift of more than half a median gap puts points on the wrong side of a neighbour's
  // place: the picks are then no longer at true distances.
  bool Uneven() const { return largestShift > 0.5 * medianGap; }
};

// Measures points 1..count of `x` (entry 0 is the placeholder), taken as rising.
ProfileSpacing MeasureSpacing(const GrowableSequence& x, int32_t count);

// The spacing of the loaded profile.
inline ProfileSpacing MeasureSpacing(const ProfileData& profile) {
  return MeasureSpacing(profile.ProfileX, profile.PointCount);
}

}  // namespace quilmar
