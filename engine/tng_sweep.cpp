// The sweep over N*: parameter checks, detrend, depth levels, grid rows, the loop.
#include "engine/tng_sweep.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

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
bool ProfileArraysReady(const TngSession& session) {
  const std::size_t perPoint = static_cast<std::size_t>(session.PointCount) + 2;
  const std::size_t levels = static_cast<std::size_t>(session.MaxPoints) + 1;
  return session.ProfileBuffersAllocated && session.MaxPoints >= 1 &&
         session.ProfileValues.size() >= perPoint && session.SeriesA.size() >= perPoint &&
         session.SeriesB.size() >= perPoint && session.DecayFactors.size() >= perPoint &&
         session.GnRow.size() >= perPoint && session.GradientRow.size() >= perPoint &&
         session.DepthLevels.size() >= levels && session.ProfileX.size() >= perPoint - 1 &&
         session.ProfileCba.size() >= perPoint - 1;
}

// The line through the first and the last point is removed, so the anomaly is zero at
// both ends, where the sine series is zero too.
void RemoveLinearTrend(TngSession& session) {
  const int32_t m = session.PointCount;
  const GrowableSequence& cba = session.ProfileCba;
  session.TrendSlope = (cba[m] - cba[1]) / (m - 1);
  for (int32_t i = 1; i <= m; ++i) {
    session.ProfileValues[i] = (cba[i] - cba[1]) - (i - 1) * session.TrendSlope;
  }
  InvalidateTngEngineCache(session);
}

// Levels from TopZ downward by DepthStep, each from the one above it, until the first at
// or below BottomZ. False when that takes more than MaxPoints levels.
bool BuildDepthLevels(TngSession& session) {
  std::vector<double>& levels = session.DepthLevels;
  levels[0] = 0.0;
  session.DepthLevelCount = 1;
  levels[1] = session.TopZ;
  while (levels[session.DepthLevelCount] > session.BottomZ) {
    ++session.DepthLevelCount;
    if (session.DepthLevelCount > session.MaxPoints) return false;
    levels[session.DepthLevelCount] = levels[session.DepthLevelCount - 1] - session.DepthStep;
  }
  return true;
}

// A stop request belongs to the sweep it was made in: whichever way the sweep returns, the
// next one starts without it (a Stop confirmed before a refusal would otherwise end it).
class StopRequestScope {
 public:
  explicit StopRequestScope(TngSession& session) : session_(session) {}
  ~StopRequestScope() { session_.StopRequested = false; }
  StopRequestScope(const StopRequestScope&) = delete;
  StopRequestScope& operator=(const StopRequestScope&) = delete;

 private:
  TngSession& session_;
};

void ResetResults(TngSession& session) {
  for (GrowableSequence* sequence : {&session.GnMaxByN, &session.SweptN, &session.DepthOfGnMaxByN}) {
    sequence->clear();
    sequence->push_back(0.0);
  }
}

}  // namespace

int32_t DefaultShownN(int32_t pointCount, int32_t step) {
  if (step < 1) return 0;
  return static_cast<int32_t>(std::floor(0.75 * pointCount / step)) * step;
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

SweepOutcome RunTngSweep(TngSession& session, const SweepFieldTexts& fields, char decimalSeparator,
                         SweepHost& host) {
  const StopRequestScope stopRequest(session);
  session.ResultsReady = false;

  const std::optional<double> startDepth = ParseDouble(fields.startDepth, decimalSeparator);
  if (!startDepth) return RefuseNotANumber(host, fields.startDepth);
  session.TopZ = -*startDepth;
  const std::optional<double> endDepth = ParseDouble(fields.endDepth, decimalSeparator);
  if (!endDepth) return RefuseNotANumber(host, fields.endDepth);
  session.BottomZ = -*endDepth;
  if (!(std::fabs(session.TopZ) < std::fabs(session.BottomZ))) {
    return Refuse(host, SweepKind::EndDepthNotDeeper, msg::kEndDepthNotDeeper);
  }

  const std::optional<int32_t> firstN = ParseInt32(fields.firstN);
  if (!firstN) return RefuseNotANumber(host, fields.firstN);
  session.NFirst = *firstN;
  if (session.NFirst < 1) {
    return Refuse(host, SweepKind::FirstNTooSmall, msg::kStartNumberTooSmall);
  }

  const std::optional<int32_t> lastN = ParseInt32(fields.lastN);
  if (!lastN) return RefuseNotANumber(host, fields.lastN);
  session.NLast = std::min(*lastN, session.PointCount);
  if (!(session.NFirst < session.NLast)) {
    return Refuse(host, SweepKind::LastNNotAboveFirst, msg::kEndNumberNotGreater);
  }

  const std::optional<int32_t> step = ParseInt32(fields.step);
  if (!step) return RefuseNotANumber(host, fields.step);
  session.NStep = *step;
  if (session.NLast - session.NFirst < session.NStep) {
    return Refuse(host, SweepKind::StepTooLarge, msg::kStepTooLarge);
  }
  if (session.NStep < 1) return Refuse(host, SweepKind::StepTooSmall, msg::kStepTooSmall);
  if (!ProfileArraysReady(session)) {
    return Refuse(host, SweepKind::NoProfile, msg::kLoadDataFirst);
  }
  const int32_t m = session.PointCount;

  session.SuppressNavigatorEvents = true;
  host.ShowSweptRange(session.NFirst, session.NLast, session.NStep, session.NFirst);
  session.SuppressNavigatorEvents = false;
  host.ClearPictures();
  host.StartProgress((session.NLast - session.NFirst) / session.NStep + 1, session.NStep);
  host.HandlePendingEvents();
  ResetResults(session);
  host.ShowProfile(session.ProfileX, session.ProfileCba);

  session.PointSpacing = (session.XMax - session.XMin) / (m - 1);
  session.DepthStep = session.PointSpacing;
  if (!(std::fabs(session.BottomZ - session.TopZ) > session.DepthStep)) {
    return Refuse(host, SweepKind::DepthRangeTooSmall, msg::kDepthRangeTooSmall);
  }
  RemoveLinearTrend(session);
  session.ProfileLength = session.XMax - session.XMin;
  if (!BuildDepthLevels(session)) {
    return Refuse(host, SweepKind::TooManyLevels, msg::kTooManyLevels);
  }
  // A start below the end (h1 = 10, h2 = -60 passes the magnitude check) gives one level:
  // no section, and a grid whose rows have no spacing.
  if (session.DepthLevelCount < 2) {
    return Refuse(host, SweepKind::DepthRangeTooSmall, msg::kDepthRangeTooSmall);
  }
  if (!AllocGridBuffers(session, host)) {
    FreeProfileBuffers(session);
    return {SweepKind::OutOfMemory, std::string(msg::kLowMemoryForGrids), {}};
  }

  // Unless the host reads them, a swept N* needs only its extremes; its section is formed
  // when the sweep stops there, since a stopped sweep leaves the section of its last N*.
  const bool sectionsRead = host.ReadsSweptSections();
  // 64-bit so that the last step cannot wrap around.
  for (int64_t n = session.NFirst; n <= session.NLast; n += session.NStep) {
    if (sectionsRead) {
      ComputeTngField(session, static_cast<int32_t>(n));
    } else {
      ComputeTngFieldExtremes(session, static_cast<int32_t>(n));
    }
    session.GnMaxByN.push_back(session.GnMax);
    session.SweptN.push_back(static_cast<double>(n));
    session.DepthOfGnMaxByN.push_back(-session.GnMaxDepth);
    host.AdvanceProgress();
    host.HandlePendingEvents();
    if (session.StopRequested) {
      if (!sectionsRead) ComputeTngField(session, static_cast<int32_t>(n));
      return {SweepKind::Stopped, {}, {}};
    }
  }

  session.ResultsReady = true;
  session.SuppressNavigatorEvents = true;
  session.NCurrent = DefaultShownN(m, session.NStep);
  host.ShowCurrentN(session.NCurrent);
  session.SuppressNavigatorEvents = false;
  host.ShowGnMaxByN(session.SweptN, session.GnMaxByN);
  host.ShowDepthByN(session.SweptN, session.DepthOfGnMaxByN);
  if (!ComputeTngField(session, session.NCurrent)) return {SweepKind::SectionFailed, {}, {}};
  host.ShowSection();
  host.HandlePendingEvents();
  return {SweepKind::Completed, {}, {}};
}

}  // namespace quilmar
