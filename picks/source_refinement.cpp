// The readings the profile needs, placed by the fit of simple bodies that took them.
#include "picks/source_refinement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "picks/body_fit.h"
#include "picks/pick_threads.h"
#include "picks/source_selection.h"

namespace quilmar {

namespace {

// The range spans this many standard errors of the depth either side.
constexpr double kRangeErrors = 2.0;
// The other kind's depth joins the range when its squares lie within this many noise
// variances of the best.
constexpr double kKindTie = 16.0;
// Within this many, the profile cannot tell a line from a compact source apart (two
// standard deviations of the squares' difference): the depth lies between the two, at
// their geometric mean.
constexpr double kKindsAlike = 4.0;
// A fit whose residual variance exceeds the noise's by this factor (well beyond the
// scatter of a variance over a hundred points) is of a body that is none of the kinds:
// its range also spans the other kinds and the sections' reading.
constexpr double kOffModelVariance = 1.5;
// A fit whose residual variance lies this many of its own standard deviations above the
// noise's leaves a shape, not noise; the depth's range then spans this share of it either
// side, the error of taking a body for the nearest simple kind (measured on prisms and
// sheets of the evaluation set, whose centres lay within it).
constexpr double kMisfitDeviations = 3.0;
constexpr double kModelErrorShare = 0.12;
// A fitted source nearer an end of the profile than this many of its depths stands where
// the detrending between the ends and the series' end effects shape the anomaly, not a
// body: the fit is off its model there, and the sections' reading is kept.
constexpr double kEndDepths = 1.0;
// The sign of the profile around a fitted body is taken over this many of its depths on
// either side.
constexpr double kSignReachDepths = 0.5;
// The throws tried for a contact, as shares of its centre depth (0, a thin sheet, is the
// selection's own).
constexpr double kContactThrows[] = {0.5, 1.0, 1.5, 1.9};
// The blocks tried for a line or compact source the fit leaves far off its model, as
// (width, height) shares of the block's centre depth.
struct PrismShape {
  double width;
  double height;
};
constexpr PrismShape kPrismShapes[] = {{0.6, 0.5}, {1.0, 0.5}, {1.5, 0.5},
                                       {0.6, 1.0}, {1.0, 1.0}, {1.5, 1.0}};

// True when the body's anomaly has the sign of the profile around it: a mass excess under
// a high, a deficit under a low. Gn says nothing of the sign; a fitted body of the other
// sign only balances its neighbours' fields.
bool SameSign(const FittedBody& body, const RefinementProfile& profile) {
  const auto m = static_cast<int32_t>(profile.anomaly->size()) - 1;
  const double reach = kSignReachDepths * body.depth;
  const auto from = std::max<int32_t>(
      1, static_cast<int32_t>(std::ceil((body.distance - reach - profile.xMin) / profile.step)) + 1);
  const auto to = std::min<int32_t>(
      m, static_cast<int32_t>(std::floor((body.distance + reach - profile.xMin) / profile.step)) + 1);
  double sum = 0;
  for (int32_t i = from; i <= to; ++i) sum += (*profile.anomaly)[static_cast<std::size_t>(i)];
  return (body.peak > 0 && sum > 0) || (body.peak < 0 && sum < 0);
}

SourceKind KindOf(const BodyStart& start) {
  if (start.contact) return SourceKind::Contact;
  return start.compact ? SourceKind::Compact : SourceKind::Cylinder;
}

// The fits the placing asks for beside the selection's: each body as each other kind,
// and each contact at each throw.
struct Refits {
  std::vector<std::vector<BodyFit>> asOther;  // [body][0, 1]: the two other kinds
  std::vector<BodyFit> byThrow;               // [body * throws + t], contacts only
  std::vector<BodyFit> asPrism;               // [body * shapes + s], the others
};

Refits FitAlternatives(const SourceSelection& selection, int32_t threads) {
  const std::size_t bodies = selection.starts.size();
  constexpr std::size_t throws = std::size(kContactThrows);
  Refits refits;
  refits.asOther.assign(bodies, std::vector<BodyFit>(2));
  refits.byThrow.assign(bodies * throws, BodyFit{});
  constexpr std::size_t shapes = std::size(kPrismShapes);
  refits.asPrism.assign(bodies * shapes, BodyFit{});
  struct Job {
    std::vector<BodyStart> starts;
    BodyFit* into;
  };
  std::vector<Job> jobs;
  for (std::size_t b = 0; b < bodies; ++b) {
    const BodyStart& own = selection.starts[b];
    int other = 0;
    for (const SourceKind kind : {SourceKind::Cylinder, SourceKind::Compact, SourceKind::Contact}) {
      if (kind == KindOf(own)) continue;
      std::vector<BodyStart> starts = selection.starts;
      starts[b].compact = kind == SourceKind::Compact;
      starts[b].contact = kind == SourceKind::Contact;
      starts[b].throwShare = 0;
      jobs.push_back({std::move(starts), &refits.asOther[b][static_cast<std::size_t>(other++)]});
    }
    if (!own.contact) {
      for (std::size_t k = 0; k < shapes; ++k) {
        std::vector<BodyStart> starts = selection.starts;
        starts[b].compact = false;
        starts[b].contact = true;
        starts[b].widthShare = kPrismShapes[k].width;
        starts[b].throwShare = kPrismShapes[k].height;
        jobs.push_back({std::move(starts), &refits.asPrism[b * shapes + k]});
      }
      continue;
    }
    for (std::size_t t = 0; t < throws; ++t) {
      std::vector<BodyStart> starts = selection.starts;
      starts[b].throwShare = kContactThrows[t];
      jobs.push_back({std::move(starts), &refits.byThrow[b * throws + t]});
    }
  }
  const FitSamples samples = selection.Samples();
  RunOnPickThreads(static_cast<int32_t>(jobs.size()), threads, [&](int32_t item, int32_t) {
    Job& job = jobs[static_cast<std::size_t>(item)];
    *job.into = FitBodies(samples, job.starts, selection.noise, FitTolerance{1e-8});
  });
  return refits;
}

// The reading of body b placed by the selection's fit, or kept where the fit cannot say;
// none for a body the sections did not read (nStar 0), which has no reading to keep.
std::optional<SourcePick> Placed(const SourcePick& reading, std::size_t b,
                                 const SourceSelection& selection, const Refits& refits,
                                 const RefinementProfile& profile) {
  SourcePick pick = reading;
  const BodyFit& fit = selection.fit;
  const FittedBody& body = fit.bodies[b];
  const std::size_t parameters = Parameters(fit.bodies.size(), selection.quadratic);
  const double variance = ValueVariance(fit.squares, fit.points, parameters, selection.noise);
  const double noiseVariance = selection.noise * selection.noise;
  const bool offModel = variance > kOffModelVariance * noiseVariance;
  // Beyond the scatter a variance of this many points has (three standard deviations),
  // the residual is the body's shape, not noise: its depth carries a model error.
  const bool misfit =
      variance > noiseVariance * (1 + kMisfitDeviations * std::sqrt(2.0 / std::max(fit.points, 1)));
  pick.kind = offModel ? SourceKind::None : KindOf(selection.starts[b]);

  const double xMax =
      profile.xMin + static_cast<double>(profile.anomaly->size() - 2) * profile.step;
  const double fromEnd = std::min(body.distance - profile.xMin, xMax - body.distance);
  if (body.atBound || (!body.contact && !SameSign(body, profile)) ||
      fromEnd < kEndDepths * body.depth) {
    if (reading.nStar == 0) return std::nullopt;
    return pick;
  }
  pick.depth = body.depth;
  pick.distance = body.distance;
  double low = body.depth - kRangeErrors * body.depthSigma;
  double high = body.depth + kRangeErrors * body.depthSigma;
  for (const BodyFit& other : refits.asOther[b]) {
    const bool holds = other.valid && !other.bodies[b].atBound;
    if (!holds) continue;
    const FittedBody& as = other.bodies[b];
    if (offModel || other.squares <= fit.squares + kKindTie * variance) {
      low = std::min(low, as.depth);
      high = std::max(high, as.depth);
    }
    const bool lineAndCompact = !as.contact && !body.contact;
    if (lineAndCompact && other.squares <= fit.squares + kKindsAlike * variance) {
      pick.depth = std::sqrt(body.depth * as.depth);
      pick.distance = 0.5 * (body.distance + as.distance);
    }
  }
  if (body.contact) {
    // The throw that fits best gives the slab's top and bottom at the edge.
    double squares = fit.squares, share = 0, depth = body.depth, distance = body.distance;
    constexpr std::size_t throws = std::size(kContactThrows);
    for (std::size_t t = 0; t < throws; ++t) {
      const BodyFit& f = refits.byThrow[b * throws + t];
      if (f.valid && !f.bodies[b].atBound && f.squares < squares) {
        squares = f.squares;
        share = kContactThrows[t];
        depth = f.bodies[b].depth;
        distance = f.bodies[b].distance;
      }
    }
    pick.depth = depth;
    pick.distance = distance;
    pick.top = depth * (1 - 0.5 * share);
    pick.bottom = depth * (1 + 0.5 * share);
    low = std::min(low, pick.top);
    high = std::max(high, pick.bottom);
  }
  if (offModel && !body.contact) {
    // Far off a line or compact source: a block may fit where they do not.
    constexpr std::size_t shapes = std::size(kPrismShapes);
    const BodyFit* best = nullptr;
    std::size_t bestShape = 0;
    for (std::size_t k = 0; k < shapes; ++k) {
      const BodyFit& f = refits.asPrism[b * shapes + k];
      if (!f.valid || f.bodies[b].atBound) continue;
      if (!best || f.squares < best->squares) {
        best = &f;
        bestShape = k;
      }
    }
    if (best && best->squares + kSignificance * variance < fit.squares) {
      const FittedBody& block = best->bodies[b];
      pick.kind = SourceKind::Prism;
      pick.depth = block.depth;
      pick.distance = block.distance;
      pick.top = block.depth * (1 - 0.5 * kPrismShapes[bestShape].height);
      pick.bottom = block.depth * (1 + 0.5 * kPrismShapes[bestShape].height);
      low = block.depth - kRangeErrors * block.depthSigma;
      high = block.depth + kRangeErrors * block.depthSigma;
      const double blockVariance =
          ValueVariance(best->squares, best->points, parameters, selection.noise);
      for (std::size_t k = 0; k < shapes; ++k) {
        const BodyFit& f = refits.asPrism[b * shapes + k];
        if (!f.valid || f.bodies[b].atBound) continue;
        if (f.squares <= best->squares + kKindTie * blockVariance) {
          low = std::min(low, f.bodies[b].depth);
          high = std::max(high, f.bodies[b].depth);
        }
      }
      // No block of these shares need be the body either: the range reaches to where the
      // simple kind and the sections put it.
      low = std::min({low, (1 - kModelErrorShare) * pick.depth, body.depth, reading.depth});
      high = std::max({high, (1 + kModelErrorShare) * pick.depth, body.depth, reading.depth});
      pick.depthLow = std::max(0.0, low - profile.levelStep);
      pick.depthHigh = high + profile.levelStep;
      return pick;
    }
  }
  if (offModel) {
    low = std::min(low, reading.depth);
    high = std::max(high, reading.depth);
  }
  low = std::min(low, pick.depth);
  high = std::max(high, pick.depth);
  if (misfit) {
    low = std::min(low, (1 - kModelErrorShare) * pick.depth);
    high = std::max(high, (1 + kModelErrorShare) * pick.depth);
  }
  pick.depthLow = std::max(0.0, low - profile.levelStep);
  pick.depthHigh = high + profile.levelStep;
  return pick;
}

}  // namespace

std::vector<SourcePick> RefineSources(const std::vector<SourcePick>& picks,
                                      const RefinementProfile& profile) {
  std::vector<SourcePick> out = picks;
  for (SourcePick& p : out) {
    p.sectionDepth = p.depth;
    p.sectionDistance = p.distance;
  }
  if (out.empty() || !profile.anomaly || profile.anomaly->size() < 9 || !(profile.step > 0)) {
    return out;
  }
  const SourceSelection selection = SelectSources(out, profile);
  const Refits refits = FitAlternatives(selection, profile.threads);
  std::vector<SourcePick> listed;
  for (std::size_t b = 0; b < selection.taken.size(); ++b) {
    if (const std::optional<SourcePick> placed =
            Placed(selection.readings[selection.taken[b]], b, selection, refits, profile)) {
      listed.push_back(*placed);
    }
  }
  return listed;
}

}  // namespace quilmar
