// The sweep over N*: detrend, depth levels, grid rows, the loop.
#include "engine/tng_sweep.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "engine/tng_field.h"

namespace quilmar {

namespace {

SweepOutcome Refuse(SweepObserver& observer, SweepKind kind, std::string_view text) {
  observer.ShowMessage(text);
  return {kind, std::string(text), {}};
}

// The per-profile arrays exist and fit the current profile (a failed load or a failed
// grid allocation leaves them absent).
bool ProfileArraysReady(const ProfileData& profile) {
  const std::size_t perPoint = static_cast<std::size_t>(profile.PointCount) + 2;
  const std::size_t levels = static_cast<std::size_t>(profile.MaxPoints) + 1;
  return profile.ProfileBuffersAllocated && profile.MaxPoints >= 1 &&
         profile.ProfileValues.size() >= perPoint && profile.SeriesA.size() >= perPoint &&
         profile.SeriesB.size() >= perPoint && profile.DecayFactors.size() >= perPoint &&
         profile.GnRow.size() >= perPoint && profile.GradientRow.size() >= perPoint &&
         profile.DepthLevels.size() >= levels && profile.ProfileX.size() >= perPoint - 1 &&
         profile.ProfileCba.size() >= perPoint - 1;
}

// The line through the first and the last point is removed, so the anomaly is zero at
// both ends, where the sine series is zero too.
void RemoveLinearTrend(ProfileData& profile, SectionData& section) {
  const int32_t m = profile.PointCount;
  const GrowableSequence& cba = profile.ProfileCba;
  section.TrendSlope = (cba[m] - cba[1]) / (m - 1);
  for (int32_t i = 1; i <= m; ++i) {
    profile.ProfileValues[i] = (cba[i] - cba[1]) - (i - 1) * section.TrendSlope;
  }
  InvalidateTngEngineCache(section);
}

// Levels from TopZ downward by DepthStep, each from the one above it, until the first at
// or below BottomZ. False when that takes more than MaxPoints levels.
bool BuildDepthLevels(ProfileData& profile, SectionData& section) {
  std::vector<double>& levels = profile.DepthLevels;
  levels[0] = 0.0;
  section.DepthLevelCount = 1;
  levels[1] = section.TopZ;
  while (levels[section.DepthLevelCount] > section.BottomZ) {
    ++section.DepthLevelCount;
    if (section.DepthLevelCount > profile.MaxPoints) return false;
    levels[section.DepthLevelCount] = levels[section.DepthLevelCount - 1] - section.DepthStep;
  }
  return true;
}

void ResetResults(SweepResults& results) {
  for (GrowableSequence* sequence :
       {&results.GnMaxByN, &results.SweptN, &results.DepthOfGnMaxByN}) {
    sequence->clear();
    sequence->push_back(0.0);
  }
}

}  // namespace

SweepOutcome RunSweep(SweepWork work, const SweepParams& params, SweepObserver& observer) {
  ProfileData& profile = work.profile;
  SectionData& section = work.section;
  SweepResults& results = work.results;

  section.TopZ = -params.startDepth;
  section.BottomZ = -params.endDepth;
  results.NFirst = params.firstN;
  results.NLast = SweptLastN(params.lastN, profile.PointCount);
  results.NStep = params.step;
  if (std::optional<SweepOutcome> refused = CheckSweepParams(params, profile.PointCount)) {
    observer.ShowMessage(refused->message);
    return *refused;
  }
  section.ComputeThreads = params.threads;
  if (!ProfileArraysReady(profile)) {
    return Refuse(observer, SweepKind::NoProfile, msg::kLoadDataFirst);
  }
  const int32_t m = profile.PointCount;

  ResetResults(results);
  observer.SweepStarting(results, (results.NLast - results.NFirst) / results.NStep + 1);

  section.PointSpacing = (profile.XMax - profile.XMin) / (m - 1);
  section.DepthStep = section.PointSpacing;
  if (!(std::fabs(section.BottomZ - section.TopZ) > section.DepthStep)) {
    return Refuse(observer, SweepKind::DepthRangeTooSmall, msg::kDepthRangeTooSmall);
  }
  RemoveLinearTrend(profile, section);
  section.ProfileLength = profile.XMax - profile.XMin;
  if (!BuildDepthLevels(profile, section)) {
    return Refuse(observer, SweepKind::TooManyLevels, msg::kTooManyLevels);
  }
  // A start below the end (h1 = 10, h2 = -60 passes the magnitude check) gives one level:
  // no section, and a grid whose rows have no spacing.
  if (section.DepthLevelCount < 2) {
    return Refuse(observer, SweepKind::DepthRangeTooSmall, msg::kDepthRangeTooSmall);
  }
  if (!AllocGridBuffers(section, profile.PointCount, observer)) {
    FreeProfileBuffers(profile);
    return {SweepKind::OutOfMemory, std::string(msg::kLowMemoryForGrids), {}};
  }

  // Unless the observer reads them, a swept N* needs only its extremes, and the engine
  // may compute several N* ahead at a time; each is still recorded and reported on its
  // own, in order. Its section is formed when the sweep stops there, since a stopped
  // sweep leaves the section of its last N*.
  const bool sectionsRead = observer.ReadsSweptSections();
  std::vector<SweptExtremes> computed;
  // 64-bit so that the last step cannot wrap around.
  for (int64_t n = results.NFirst; n <= results.NLast;) {
    if (sectionsRead) {
      ComputeTngField(profile, section, static_cast<int32_t>(n));
      computed.assign(1, {static_cast<int32_t>(n), section.GnMax, section.GnMaxDepth,
                          section.SectionMin, section.SectionMax});
    } else {
      const auto left = static_cast<int32_t>((results.NLast - n) / results.NStep + 1);
      ComputeSweptExtremes(profile, section, static_cast<int32_t>(n), results.NStep, left,
                           computed);
    }
    for (const SweptExtremes& e : computed) {
      // The section's figures are those of the N* reported, as if it were the last computed.
      section.GnMax = e.gnMax;
      section.GnMaxDepth = e.gnMaxDepth;
      section.SectionMin = e.sectionMin;
      section.SectionMax = e.sectionMax;
      FillSectionHeader(section, profile);
      results.GnMaxByN.push_back(e.gnMax);
      results.SweptN.push_back(static_cast<double>(e.nStar));
      results.DepthOfGnMaxByN.push_back(-e.gnMaxDepth);
      observer.AdvanceProgress();
      if (observer.StopRequested()) {
        if (!sectionsRead) ComputeTngField(profile, section, e.nStar);
        return {SweepKind::Stopped, {}, {}};
      }
      n += results.NStep;
    }
  }

  results.NCurrent = DefaultShownN(m, results.NStep);
  ComputeTngField(profile, section, results.NCurrent);
  return {SweepKind::Completed, {}, {}};
}

}  // namespace quilmar
