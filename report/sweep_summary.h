// What a run says about a sweep: the N* it would pick, where that section's maximum lies,
// and which sections peak at an end of the profile.
//
// The usual rule for choosing N*: the first interior local maximum of Gn max against N*
// (picks/first_interior_maximum.h), Gn max values within 1e-9 of each other, relative,
// being equal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/profile_data.h"
#include "engine/section_data.h"
#include "engine/sweep_results.h"

namespace quilmar {

// Entry s (1-based, as in SweptN) of the first interior local maximum of `gnMaxByN`
// (entry 0 a placeholder) at or after entry `from`, or nothing.
std::optional<int32_t> FirstInteriorMaximum(const GrowableSequence& gnMaxByN,
                                            int32_t from = 2);

// Where the largest Gn of the current section lies: the point (1..M) in the
// level of GnMaxDepth holding the largest value (the first one among equals), and that
// level (1..K). Both 0 when the section has no value or is flat (all its values equal
// to 1e-9, as at the smallest N*, where rounding alone would place the maximum).
struct SectionPeak {
  int32_t point = 0;
  int32_t level = 0;
};
SectionPeak LocateSectionPeak(const ProfileData& profile, const SectionData& section);

// The node of the section's largest Gn by the kernel's own rule (the shallowest level of
// GnMaxDepth, the first point there among equals), also in a flat section; both 0 only
// when the section has no value.
SectionPeak LocateGnMaxNode(const ProfileData& profile, const SectionData& section);

// True when the peak lies inside the section: not at the first or last profile point and
// not at the shallowest or deepest level, where the true maximum may lie beyond it.
bool PeakInsideSection(const ProfileData& profile, const SectionData& section,
                       const SectionPeak& peak);

// Entry s of the first interior maximum (the rule above) at or after `from` whose section,
// as noted in `peaks` by N*, peaks inside the section; or nothing.
std::optional<int32_t> FirstMaximumInsideSection(const ProfileData& profile,
                                                 const SectionData& section,
                                                 const SweepResults& results,
                                                 const std::map<int32_t, SectionPeak>& peaks,
                                                 int32_t from = 2);

// x of profile point j as the section places it: XMin + (j - 1) * L / (M - 1), metres.
double PointDistance(const ProfileData& profile, int32_t point);

// The section peaks seen, by N*.
using SectionPeaks = std::map<int32_t, SectionPeak>;

// The summary lines (each ending in '\n'): the first interior maximum with its N*, Gn
// max, depth and distance, or that there is none; when its section peaks on an edge (the
// first or last profile point, the shallowest or the deepest level), a warning and the
// next maximum by the same rule whose section peaks inside; then a warning naming every
// N* whose section peaks at the first or last profile point, when there are any. Needs the
// parts as the sweep left them (SweptN, GnMaxByN, DepthOfGnMaxByN, the profile geometry,
// the section's level count).
std::string SweepSummaryText(const ProfileData& profile, const SectionData& section,
                             const SweepResults& results, const SectionPeaks& peaks);

// The same lines without their "summary: " or "warning: " and line feed.
struct SummaryLine {
  bool warning = false;
  std::string text;
};
std::vector<SummaryLine> SweepSummaryLines(const ProfileData& profile, const SectionData& section,
                                           const SweepResults& results,
                                           const SectionPeaks& peaks);

// "1-3, 7, 9-12": ascending N*, each run that advances by `step` joined into one range.
std::string NumberRangesText(const std::vector<int32_t>& ascending, int32_t step);

}  // namespace quilmar
