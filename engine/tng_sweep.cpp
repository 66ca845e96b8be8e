// The sweep over N*: parameter checks, detrend, depth levels, grid rows, the loop.
#include "engine/tng_sweep.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/number_text.h"
#include "engine/tng_field.h"

namespace quilmar {

namespace {

SweepOutcome Refuse(SweepHost& host, SweepKind kind, std::string_view text) {
  host.ShowMessage(text);
  return {kind, std::string(text), {}};
}

SweepOutcome RefuseNotANumber(SweepHost& host, std::string_view typed) {
  return Refuse(host, SweepKind::NotANumber, msg::NotANumber(typed));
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

// A stop request belongs to the sweep it was made in: whichever way the sweep returns, the
// next one starts without it (a Stop confirmed before a refusal would otherwise end it).
class StopRequestScope {
 public:
  explicit StopRequestScope(SessionFlags& flags) : flags_(flags) {}
  ~StopRequestScope() { flags_.StopRequested = false; }
  StopRequestScope(const StopRequestScope&) = delete;
  StopRequestScope& operator=(const StopRequestScope&) = delete;

 private:
  SessionFlags& flags_;
};

void ResetResults(SweepResults& results) {
  for (GrowableSequence* sequence :
       {&results.GnMaxByN, &results.SweptN, &results.DepthOfGnMaxByN}) {
    sequence->clear();
    sequence->push_back(0.0);
  }
}

// N2 beyond the profile is cut to its point count: the series has no more terms.
int32_t SweptLastN(int32_t typedLastN, int32_t pointCount) { return std::min(typedLastN, pointCount); }

}  // namespace

int32_t DefaultShownN(int32_t pointCount, int32_t step) {
  if (step < 1) return 0;
  return static_cast<int32_t>(std::floor(0.75 * pointCount / step)) * step;
}

std::optional<PlannedSweep> PlanSweep(const ProfileData& profile, const SweepFieldTexts& fields) {
  const std::optional<int32_t> firstN = ParseInt32(fields.firstN);
  const std::optional<int32_t> lastN = ParseInt32(fields.lastN);
  const std::optional<int32_t> step = ParseInt32(fields.step);
  if (!firstN || !lastN || !step) return std::nullopt;
  PlannedSweep plan{*firstN, SweptLastN(*lastN, profile.PointCount), *step, 0};
  if (plan.firstN < 1 || !(plan.firstN < plan.lastN) || plan.lastN - plan.firstN < plan.step ||
      plan.step < 1) {
    return std::nullopt;
  }
  plan.shownN = DefaultShownN(profile.PointCount, plan.step);
  return plan;
}

bool IsRefusal(SweepKind kind) {
  switch (kind) {
    case SweepKind::Completed:
    case SweepKind::OutOfMemory:
    case SweepKind::Stopped:
    case SweepKind::SectionFailed:
      return false;
    default:
      return true;
  }
}

SweepOutcome RunTngSweep(SweepParts parts, const SweepFieldTexts& fields, char decimalSeparator,
                         SweepHost& host) {
  ProfileData& profile = parts.profile;
  SectionData& section = parts.section;
  SweepResults& results = parts.results;
  SessionFlags& flags = parts.flags;
  const StopRequestScope stopRequest(flags);
  flags.ResultsReady = false;

  const std::optional<double> startDepth = ParseDouble(fields.startDepth, decimalSeparator);
  if (!startDepth) return RefuseNotANumber(host, fields.startDepth);
  section.TopZ = -*startDepth;
  const std::optional<double> endDepth = ParseDouble(fields.endDepth, decimalSeparator);
  if (!endDepth) return RefuseNotANumber(host, fields.endDepth);
  section.BottomZ = -*endDepth;
  if (!(std::fabs(section.TopZ) < std::fabs(section.BottomZ))) {
    return Refuse(host, SweepKind::EndDepthNotDeeper, msg::kEndDepthNotDeeper);
  }

  const std::optional<int32_t> firstN = ParseInt32(fields.firstN);
  if (!firstN) return RefuseNotANumber(host, fields.firstN);
  results.NFirst = *firstN;
  if (results.NFirst < 1) {
    return Refuse(host, SweepKind::FirstNTooSmall, msg::kStartNumberTooSmall);
  }

  const std::optional<int32_t> lastN = ParseInt32(fields.lastN);
  if (!lastN) return RefuseNotANumber(host, fields.lastN);
  results.NLast = SweptLastN(*lastN, profile.PointCount);
  if (!(results.NFirst < results.NLast)) {
    return Refuse(host, SweepKind::LastNNotAboveFirst, msg::kEndNumberNotGreater);
  }

  const std::optional<int32_t> step = ParseInt32(fields.step);
  if (!step) return RefuseNotANumber(host, fields.step);
  results.NStep = *step;
  if (results.NLast - results.NFirst < results.NStep) {
    return Refuse(host, SweepKind::StepTooLarge, msg::kStepTooLarge);
  }
  if (results.NStep < 1) return Refuse(host, SweepKind::StepTooSmall, msg::kStepTooSmall);
  if (!ProfileArraysReady(profile)) {
    return Refuse(host, SweepKind::NoProfile, msg::kLoadDataFirst);
  }
  const int32_t m = profile.PointCount;

  flags.SuppressNavigatorEvents = true;
  host.ShowSweptRange(results.NFirst, results.NLast, results.NStep, results.NFirst);
  flags.SuppressNavigatorEvents = false;
  host.ClearPictures();
  host.StartProgress((results.NLast - results.NFirst) / results.NStep + 1, results.NStep);
  host.HandlePendingEvents();
  ResetResults(results);
  host.ShowProfile(profile.ProfileX, profile.ProfileCba);

  section.PointSpacing = (profile.XMax - profile.XMin) / (m - 1);
  section.DepthStep = section.PointSpacing;
  if (!(std::fabs(section.BottomZ - section.TopZ) > section.DepthStep)) {
    return Refuse(host, SweepKind::DepthRangeTooSmall, msg::kDepthRangeTooSmall);
  }
  RemoveLinearTrend(profile, section);
  section.ProfileLength = profile.XMax - profile.XMin;
  if (!BuildDepthLevels(profile, section)) {
    return Refuse(host, SweepKind::TooManyLevels, msg::kTooManyLevels);
  }
  // A start below the end (h1 = 10, h2 = -60 passes the magnitude check) gives one level:
  // no section, and a grid whose rows have no spacing.
  if (section.DepthLevelCount < 2) {
    return Refuse(host, SweepKind::DepthRangeTooSmall, msg::kDepthRangeTooSmall);
  }
  if (!AllocGridBuffers(section, profile.PointCount, host)) {
    FreeProfileBuffers(profile);
    return {SweepKind::OutOfMemory, std::string(msg::kLowMemoryForGrids), {}};
  }

  // Unless the host reads them, a swept N* needs only its extremes, and the engine may
  // compute several N* ahead at a time; each is still recorded and reported on its own,
  // in order. Its section is formed when the sweep stops there, since a stopped sweep
  // leaves the section of its last N*.
  const bool sectionsRead = host.ReadsSweptSections();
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
      host.AdvanceProgress();
      host.HandlePendingEvents();
      if (flags.StopRequested) {
        if (!sectionsRead) ComputeTngField(profile, section, e.nStar);
        return {SweepKind::Stopped, {}, {}};
      }
      n += results.NStep;
    }
  }

  flags.ResultsReady = true;
  flags.SuppressNavigatorEvents = true;
  results.NCurrent = DefaultShownN(m, results.NStep);
  host.ShowCurrentN(results.NCurrent);
  flags.SuppressNavigatorEvents = false;
  host.ShowGnMaxByN(results.SweptN, results.GnMaxByN);
  host.ShowDepthByN(results.SweptN, results.DepthOfGnMaxByN);
  if (!ComputeTngField(profile, section, results.NCurrent))
    return {SweepKind::SectionFailed, {}, {}};
  host.ShowSection();
  host.HandlePendingEvents();
  return {SweepKind::Completed, {}, {}};
}

}  // namespace quilmar
