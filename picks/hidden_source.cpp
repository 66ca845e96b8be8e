// The source a shallower one hides: the profile less the first source's fitted field,
// swept again over the N* the tracker looked at and read by a tracker of its own.
#include "picks/source_picks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/profile_data.h"
#include "picks/reading_sweep.h"
#include "engine/section_data.h"
#include "picks/source_picks_internal.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"

namespace quilmar {

namespace {

// A hidden source's fitted anomaly must peak above this many times the noise of a point
// and this share of the first one's.
constexpr double kHiddenAboveNoise = 5.0;
constexpr double kHiddenShareOfFirst = 0.15;
// The field taken away is fitted over this many depths either side of its source: wider,
// the flank of the hidden one bends the fit.
constexpr double kHiddenFitReach = 1.0;

}  // namespace

std::optional<SourcePick> SourceTracker::HiddenSource(const SourcePick& first) const {
  const int32_t m = pointCount_;
  if (offered_.empty() || m < 8 || anomaly_.size() < static_cast<std::size_t>(m) + 1 ||
      shape_.DepthLevelCount < 3 ||
      depthLevels_.size() < static_cast<std::size_t>(shape_.DepthLevelCount) + 1) {
    return std::nullopt;
  }
  const KindFit shallow = BestFit(anomaly_, first.distance, first.depth, kHiddenFitReach);
  // A deficit under a low as an excess under a high: Gn does not know the sign.
  if (!(shallow.misfit < HUGE_VAL) || !(std::fabs(shallow.peak) > 0)) return std::nullopt;

  // The profile less the first source's field, detrended again between its ends as the
  // sweep detrends the anomaly.
  std::vector<double> residual(anomaly_.size(), 0.0);
  for (int32_t i = 1; i <= m; ++i) {
    const double x = xMin_ + (i - 1) * columnStep_ - first.distance;
    const double field = shallow.amplitude * KindShape(x, shallow.depth, shallow.compact);
    residual[static_cast<std::size_t>(i)] = anomaly_[static_cast<std::size_t>(i)] - field;
  }
  const double start = residual[1];
  const double slope = (residual[static_cast<std::size_t>(m)] - start) / (m - 1);
  for (int32_t i = 1; i <= m; ++i) residual[static_cast<std::size_t>(i)] -= start + (i - 1) * slope;

  // Nothing clear of the first source stands out of the noise: no sweep is needed.
  const double pointNoise = noise_.termNoise * std::sqrt(0.5 * (m - 1));
  const double needed = std::max(kHiddenAboveNoise * pointNoise, kHiddenShareOfFirst * std::fabs(shallow.peak));
  bool standsOut = false;
  for (int32_t i = 1; i <= m && !standsOut; ++i) {
    const double x = xMin_ + (i - 1) * columnStep_;
    const bool clear = std::fabs(x - first.distance) >= kHiddenApartDepths * first.depth;
    standsOut = clear && std::fabs(residual[static_cast<std::size_t>(i)]) > needed;
  }
  if (!standsOut) return std::nullopt;

  ProfileData profile;
  SectionData section;
  if (!PrepareReadingSweep(m, xMin_, xMax_, depthLevels_, residual, shape_, profile, section)) {
    return std::nullopt;
  }

  SourceTracker tracker;
  tracker.looksForHidden_ = false;
  tracker.shown_ = first;
  {
    const SpareEngineCache spare(section);
    for (const int32_t nStar : offered_) {
      const bool wanted = tracker.Wants(nStar);
      // The sums by transform: these sections are read here and nowhere shown.
      if (wanted) ComputeTngFieldWith(profile, section, nStar, {.sineSumsByTransform = true});
      tracker.Observe(profile, section, nStar);
      if (!wanted) break;
    }
  }

  // The tracker passed over what lies near the first source; what it names must stand
  // above the noise and above what is left of the first one's field.
  for (const SourcePick& candidate : tracker.Picks()) {
    const KindFit own = BestFit(residual, candidate.distance, candidate.depth, kHiddenFitReach);
    if (!(std::fabs(own.peak) > kHiddenAboveNoise * pointNoise) ||
        !(std::fabs(own.peak) > kHiddenShareOfFirst * std::fabs(shallow.peak))) {
      continue;
    }
    SourcePick beside = candidate;
    beside.besideFirst = true;
    return beside;
  }
  return std::nullopt;
}

}  // namespace quilmar
