// The sweep over N*: parameter checks, detrend, depth levels, grid rows, the loop.
#include "engine/tng_sweep.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/number_text.h"
#include "engine/tng_field.h"

namespace quilmar {

namespace {

bool Refuse(SweepHost& host, std::string_view text) {
  host.ShowMessage(text);
  return false;
}

std::string NotANumber(std::string_view text) {
  std::string message(text);
  message += " Is not a number";
  return message;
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

bool RunTngSweep(TngSession& session, const SweepFieldTexts& fields, char decimalSeparator,
                 SweepHost& host) {
  const StopRequestScope stopRequest(session);
  session.ResultsReady = false;

  const std::optional<double> startDepth = ParseDouble(fields.startDepth, decimalSeparator);
  if (!startDepth) return Refuse(host, NotANumber(fields.startDepth));
  session.TopZ = -*startDepth;
  const std::optional<double> endDepth = ParseDouble(fields.endDepth, decimalSeparator);
  if (!endDepth) return Refuse(host, NotANumber(fields.endDepth));
  session.BottomZ = -*endDepth;
  if (!(std::fabs(session.TopZ) < std::fabs(session.BottomZ))) {
    return Refuse(host, "End depth must be greater than start depth");
  }

  const std::optional<int32_t> firstN = ParseInt32(fields.firstN);
  if (!firstN) return Refuse(host, NotANumber(fields.firstN));
  session.NFirst = *firstN;
  if (session.NFirst < 1) return Refuse(host, "Start number must be >= than 1");

  const std::optional<int32_t> lastN = ParseInt32(fields.lastN);
  if (!lastN) return Refuse(host, NotANumber(fields.lastN));
  session.NLast = std::min(*lastN, session.PointCount);
  if (!(session.NFirst < session.NLast)) {
    return Refuse(host, "End number must be greater than start number");
  }

  const std::optional<int32_t> step = ParseInt32(fields.step);
  if (!step) return Refuse(host, NotANumber(fields.step));
  session.NStep = *step;
  if (session.NLast - session.NFirst < session.NStep) {
    return Refuse(host, "Step number must be less than end number minus start number");
  }
  if (session.NStep < 1) return Refuse(host, "Step number must be >= than 1");
  if (!ProfileArraysReady(session)) return Refuse(host, "Load data first");
  const int32_t m = session.PointCount;

  session.SuppressNavigatorEvents = true;
  host.SetNavigatorRange(session.NFirst, session.NLast, session.NStep, session.NFirst);
  session.SuppressNavigatorEvents = false;
  host.BlankPanels();
  host.ResetProgress((session.NLast - session.NFirst) / session.NStep + 1, session.NStep);
  host.PumpEvents();
  ResetResults(session);
  host.DrawProfileChart(session.ProfileX, session.ProfileCba);

  session.PointSpacing = (session.XMax - session.XMin) / (m - 1);
  session.DepthStep = session.PointSpacing;
  constexpr char kDepthRangeTooSmall[] =
      "Depth difference must be greater average distance between profile points";
  if (!(std::fabs(session.BottomZ - session.TopZ) > session.DepthStep)) {
    return Refuse(host, kDepthRangeTooSmall);
  }
  RemoveLinearTrend(session);
  session.ProfileLength = session.XMax - session.XMin;
  if (!BuildDepthLevels(session)) {
    return Refuse(host, "Overstep max. number of depth levels (10000)");
  }
  // A start below the end (h1 = 10, h2 = -60 passes the magnitude check) gives one level:
  // no section, and a grid whose rows have no spacing.
  if (session.DepthLevelCount < 2) return Refuse(host, kDepthRangeTooSmall);
  if (!AllocGridBuffers(session, host)) {
    FreeProfileBuffers(session);
    return false;
  }

  // 64-bit so that the last step cannot wrap around.
  for (int64_t n = session.NFirst; n <= session.NLast; n += session.NStep) {
    ComputeTngField(session, static_cast<int32_t>(n));
    session.GnMaxByN.push_back(session.GnMax);
    session.SweptN.push_back(static_cast<double>(n));
    session.DepthOfGnMaxByN.push_back(-session.GnMaxDepth);
    host.AdvanceProgress();
    host.PumpEvents();
    if (session.StopRequested) return false;
  }

  session.ResultsReady = true;
  session.SuppressNavigatorEvents = true;
  session.NCurrent = DefaultShownN(m, session.NStep);
  host.SetNavigatorPosition(session.NCurrent);
  session.SuppressNavigatorEvents = false;
  host.DrawGnMaxChart(session.SweptN, session.GnMaxByN);
  host.DrawDepthChart(session.SweptN, session.DepthOfGnMaxByN);
  if (!ComputeTngField(session, session.NCurrent)) return false;
  host.ShowSection();
  host.PumpEvents();
  return true;
}

}  // namespace quilmar
