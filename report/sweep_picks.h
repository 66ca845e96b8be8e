// The picks of a sweep as data, for the JSON document, the survey table and the figures:
// the first interior maximum of Gn max against N* (the summary's rule) with the place of
// its section's largest Gn, and, when that place is on an edge of the section, the next
// maximum by the same rule whose section peaks inside.
#pragma once

#include <cstdint>
#include <optional>

#include "report/sweep_summary.h"

namespace quilmar {

// Where a section's largest Gn lies with respect to its edges; the first that applies.
enum class PeakEdge { Inside, FirstPoint, LastPoint, DeepestLevel, ShallowestLevel, Unknown };

// "inside", "first_point", "last_point", "deepest_level", "shallowest_level", "unknown".
const char* PeakEdgeName(PeakEdge edge);

struct SweepPick {
  int32_t nStar = 0;
  double gnMax = 0;
  double depth = 0;  // metres, positive down
  // The section's peak: point 1..M and its x; point 0 when the section is flat or was
  // not located (its edge is then Unknown).
  int32_t point = 0;
  double x = 0;
  PeakEdge edge = PeakEdge::Unknown;
  double stationX = 0;  // that point's distance as read: not x on an uneven profile
};

struct SweepPicks {
  std::optional<SweepPick> firstInteriorMaximum;
  std::optional<SweepPick> nextInsideSection;  // only when the first lies on an edge
};

SweepPicks PicksOfSweep(const ProfileData& profile, const SectionData& section,
                        const SweepResults& results, const SectionPeaks& peaks);

}  // namespace quilmar
