// The readings of a profile whose bodies lie below the sweep's sections: sections of the
// same profile reaching further down, read by a tracker of their own.
//
// The sweep's end depth is the user's (a fifth of the profile by default), and a body
// near or below it has no closed maximum there: its Gn rises to the section's bottom. When
// the sections name nothing, or their deepest reading lies in the lowest part of the
// section, the picks compute sections down to kDeeperFactor times as deep (at most
// kDeepestShare of the profile's length), with as many levels as the sweep's, and offer
// their readings to the fit beside the sweep's own. The sweep's table, sections and grids
// stay as they are; the sources read there say so (SourcePick::readBelowSweepTo).
#include "picks/source_picks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/profile_data.h"
#include "engine/section_data.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"
#include "picks/reading_sweep.h"

namespace quilmar {

namespace {

// A reading deeper than this share of the section's bottom may be a body below it.
constexpr double kDeepReadingShare = 0.6;
// The further sections reach this many times the sweep's end depth, and no deeper than
// this share of the profile's length (a body deeper still leaves too little of its curve
// on the profile to be read).
constexpr double kDeeperFactor = 3.0;
constexpr double kDeepestShare = 0.75;
// About this many sections up to twice the last signal term.
constexpr int32_t kDeeperSections = 24;

}  // namespace

std::optional<std::vector<SourcePick>> SourceTracker::DeeperPicks(
    const std::vector<SourcePick>& listed) const {
  const int32_t m = pointCount_;
  const int32_t levels = shape_.DepthLevelCount;
  if (offered_.empty() || m < 8 || anomaly_.size() < static_cast<std::size_t>(m) + 1 ||
      levels < 3 || !(profileLength_ > 0)) {
    return std::nullopt;
  }
  const double top = -shape_.TopZ, bottom = -shape_.BottomZ;
  double deepest = 0;
  for (const SourcePick& p : listed) deepest = std::max(deepest, p.depth);
  if (!listed.empty() && deepest < kDeepReadingShare * bottom) return std::nullopt;
  const double deeper = std::min(kDeeperFactor * bottom, kDeepestShare * profileLength_);
  if (!(deeper > 1.2 * bottom)) return std::nullopt;

  SectionShape shape = shape_;
  shape.BottomZ = -deeper;
  shape.DepthStep = (deeper - top) / (levels - 1);
  std::vector<double> depthLevels(static_cast<std::size_t>(levels) + 1, 0.0);
  for (int32_t k = 1; k <= levels; ++k) {
    depthLevels[static_cast<std::size_t>(k)] = -(top + (k - 1) * shape.DepthStep);
  }
  ProfileData profile;
  SectionData section;
  if (!PrepareReadingSweep(m, xMin_, xMax_, depthLevels, anomaly_, shape, profile, section)) {
    return std::nullopt;
  }
  section.ComputeThreads = threads_;

  // Not past what the sweep went to, nor past the terms the points carry.
  const int32_t last = std::min<int32_t>(
      {offered_.back(), static_cast<int32_t>(std::floor(2.0 * noise_.lastSignalTerm)) + 1, m - 1});
  const int32_t first = 3;
  if (last <= first) return std::nullopt;
  const int32_t step = std::max(1, (last - first + kDeeperSections - 1) / kDeeperSections);
  SourceTracker tracker;
  tracker.denser_ = true;           // no finer sections of these
  tracker.looksForHidden_ = false;  // the readings only: the fit is this tracker's
  {
    const SpareEngineCache spare(section);
    for (int32_t nStar = first; nStar <= last; nStar += step) {
      const bool wanted = tracker.Wants(nStar);
      if (wanted) ComputeTngFieldWith(profile, section, nStar, {.sineSumsByTransform = true});
      tracker.Observe(profile, section, nStar);
      if (!wanted) break;
    }
    tracker.ObservePastTheNoise(profile, section);
  }
  std::vector<SourcePick> read = tracker.Picks();
  for (SourcePick& p : read) p.readBelowSweepTo = deeper;
  return read;
}

}  // namespace quilmar
