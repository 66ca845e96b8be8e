// The spacing figures of a profile.
#include "core/profile_spacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quilmar {

// Sorts the non-zero gaps between neighbours for their median and extremes, then finds the point
// farthest from its even place and expresses that shift in median gaps. With fewer than two
// points, or too short a sequence, only the count is filled in.
ProfileSpacing MeasureSpacing(const GrowableSequence& x, int32_t count) {
  ProfileSpacing spacing;
  spacing.pointCount = count;
  if (count < 2 || x.size() < static_cast<std::size_t>(count) + 1) return spacing;

  std::vector<double> gaps;
  gaps.reserve(static_cast<std::size_t>(count) - 1);
  for (int32_t i = 2; i <= count; ++i) {
    const double gap = x[i] - x[i - 1];
    if (gap == 0.0) {
      ++spacing.equalDistancePairs;
      continue;
    }
    gaps.push_back(gap);
  }
  if (!gaps.empty()) {
    std::sort(gaps.begin(), gaps.end());
    const std::size_t half = gaps.size() / 2;
    spacing.medianGap = gaps.size() % 2 == 1 ? gaps[half] : 0.5 * (gaps[half - 1] + gaps[half]);
    spacing.smallestGap = gaps.front();
    spacing.largestGap = gaps.back();
  }

  const double first = x[1];
  const double length = x[count] - first;
  for (int32_t i = 1; i <= count; ++i) {
    // The product is a double, so the division keeps its fraction: distances 0, 10, 40 put point 2
    // at 20, a shift of 10.
    const double evenPlace = first + length * (i - 1) / (count - 1);
    const double shift = std::fabs(x[i] - evenPlace);
    // Strictly greater, so the first of equal shifts is kept.
    if (shift > spacing.largestShift) {
      spacing.largestShift = shift;
      spacing.largestShiftPoint = i;
    }
  }
  // The median stays 0 when all points share one distance.
  if (spacing.medianGap > 0) spacing.largestShiftInGaps = spacing.largestShift / spacing.medianGap;
  return spacing;
}

}  // namespace quilmar
