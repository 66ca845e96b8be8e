// The sources of a sweep whose step of N* leaves too few sections before the noise: the
// same profile's sections at a finer step, read by a tracker of their own.
//
// A long profile swept by the default step (about a hundredth of its point count) may
// have only two or three sections below the N* where its terms reach the noise, and a
// track needs three points linked within a fifth of their depth: then no track forms and
// no source is read, however plain the bodies. Asked only when the sweep's own sections
// name none: on a 2000-point default sweep the finer sections cost about a third of the
// sweep. The sweep's table and sections stay as
// they are; these sections are computed for the reading only.
#include "picks/source_picks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/profile_data.h"
#include "picks/reading_sweep.h"
#include "engine/section_data.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"

namespace quilmar {

namespace {

// Fewer sections than this before the noise cut are too few to follow a body through.
constexpr std::size_t kFewSections = 12;
// The finer step puts about this many sections below twice the last signal term.
constexpr int32_t kDenserSections = 24;
// A sweep stepping N* by less than this follows its tracks as closely as a finer one:
// its own sections are read, and the N* of its picks stay among the swept ones.
constexpr int32_t kCoarseSweepStep = 3;

}  // namespace

std::optional<std::vector<SourcePick>> SourceTracker::DenserPicks() const {
  const int32_t m = pointCount_;
  if (sections_ >= kFewSections || offered_.empty() || m < 8 ||
      anomaly_.size() < static_cast<std::size_t>(m) + 1 || shape_.DepthLevelCount < 3 ||
      depthLevels_.size() < static_cast<std::size_t>(shape_.DepthLevelCount) + 1) {
    return std::nullopt;
  }
  // Not past what the sweep itself went to: its last N* looked at or the first past the noise.
  const int32_t last = std::min<int32_t>(
      offered_.back(), static_cast<int32_t>(std::floor(2.0 * noise_.lastSignalTerm)) + 1);
  const int32_t first = 3;
  if (last <= first) return std::nullopt;
  const int32_t step = std::max(1, (last - first + kDenserSections - 1) / kDenserSections);
  // Only worth it when the sweep's own step was coarse, and coarser than this one.
  const int32_t sweptStep = offered_.size() >= 2 ? offered_[1] - offered_[0] : last;
  if (sweptStep < kCoarseSweepStep || step >= sweptStep) return std::nullopt;

  ProfileData profile;
  SectionData section;
  if (!PrepareReadingSweep(m, xMin_, xMax_, depthLevels_, anomaly_, shape_, profile, section)) {
    return std::nullopt;
  }
  section.ComputeThreads = threads_;

  SourceTracker tracker;
  tracker.denser_ = true;
  {
    // Given back before the picks are read: their hidden source's sweep takes it too.
    const SpareEngineCache spare(section);
    // Never past `last`: a step beyond it could pass the terms the points carry.
    for (int32_t nStar = first; nStar <= last; nStar += step) {
      const bool wanted = tracker.Wants(nStar);
      if (wanted) ComputeTngFieldWith(profile, section, nStar, {.sineSumsByTransform = true});
      tracker.Observe(profile, section, nStar);
      if (!wanted) break;
    }
    tracker.ObservePastTheNoise(profile, section);
  }
  return tracker.Picks();
}

}  // namespace quilmar
