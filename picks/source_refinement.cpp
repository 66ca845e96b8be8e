// Refining the sections' readings by a fit of simple bodies seeded by them.
#include "picks/source_refinement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "picks/body_fit.h"
#include "picks/pick_threads.h"

namespace quilmar {

namespace {

// The points fitted reach this many depths beyond the outermost sources.
constexpr double kWindowDepths = 5.0;
// A fitted depth stays within these shares of the sections' reading, its distance within
// that depth. The noise can pull the reading up to a third of the depth: up to twice it,
// fewer pairs with noise were both read right (on profiles of other seeds than the
// figures').
constexpr double kDepthLowShare = 0.5;
constexpr double kDepthHighShare = 3.0;
constexpr double kDistanceDepths = 1.0;
// At most this many sources are fitted together (2^n choices of kinds).
constexpr std::size_t kMaxFitted = 3;
// A source read beside the first must lower the squares by this many noise variances.
constexpr double kBesideDrop = 50.0;
// The range spans this many standard errors of the depth either side.
constexpr double kRangeErrors = 2.0;
// The other kind's depth joins the range when its squares lie within this many noise
// variances of the best.
constexpr double kKindTie = 16.0;
// Within this many, the profile cannot tell the kinds apart (two standard deviations of
// the squares' difference): the depth lies between the two, at their geometric mean.
constexpr double kKindsAlike = 4.0;
// A fit whose residual variance exceeds the noise's by this factor (well beyond the
// scatter of a variance over a hundred points) is of a body that is neither kind: its
// range also spans both kinds and the sections' reading.
constexpr double kOffModelVariance = 1.5;
// Over fewer points than this the fits of the choices of kinds run on one thread: each
// takes well under the tenth of a millisecond that waking helpers can cost.
constexpr int32_t kSerialFitPoints = 200;
// A fitted source nearer an end of the profile than this many of its depths stands where
// the detrending between the ends and the series' end effects shape the anomaly, not a
// body: the fit is off its model there, and the sections' reading is kept.
constexpr double kEndDepths = 1.0;
// The sign of the profile around a fitted body is taken over this many of its depths on
// either side.
constexpr double kSignReachDepths = 0.5;
// Below this share of the largest |anomaly| the noise is taken as that share: a profile
// written to a few decimals, or computed, leaves far less, and no model holds that well.
constexpr double kNoiseFloorShare = 1e-3;

struct Window {
  int32_t first = 1;
  int32_t last = 0;
};

Window WindowOf(const std::vector<SourcePick>& seeds, const RefinementProfile& profile) {
  const auto m = static_cast<int32_t>(profile.anomaly->size()) - 1;
  double from = HUGE_VAL, to = -HUGE_VAL;
  for (const SourcePick& s : seeds) {
    from = std::min(from, s.distance - kWindowDepths * s.depth);
    to = std::max(to, s.distance + kWindowDepths * s.depth);
  }
  Window w;
  w.first = std::max<int32_t>(1, static_cast<int32_t>(std::floor((from - profile.xMin) / profile.step)) + 1);
  w.last = std::min<int32_t>(m, static_cast<int32_t>(std::ceil((to - profile.xMin) / profile.step)) + 1);
  return w;
}

// Seeds fitted over one window.
struct FitSet {
  std::vector<SourcePick> seeds;
  Window window;
};

// Every choice of kinds for the seeds of every set, each set over its window; entry
// `kinds` of a set's fits has bit b set when body b is compact. Each fit is made apart,
// so sharing them all out at once among the threads changes none of them.
std::vector<std::vector<BodyFit>> FitEveryKind(const std::vector<FitSet>& sets,
                                               const RefinementProfile& profile) {
  struct Job {
    std::size_t set;
    std::size_t kinds;
    std::vector<BodyStart> starts;
  };
  std::vector<Job> jobs;
  std::vector<std::vector<BodyFit>> fits(sets.size());
  int32_t points = 0;
  for (std::size_t set = 0; set < sets.size(); ++set) {
    const std::vector<SourcePick>& seeds = sets[set].seeds;
    const std::size_t choices = std::size_t{1} << seeds.size();
    fits[set].resize(choices);
    points = std::max(points, sets[set].window.last - sets[set].window.first + 1);
    for (std::size_t kinds = 0; kinds < choices; ++kinds) {
      Job& job = jobs.emplace_back(Job{set, kinds, {}});
      for (std::size_t b = 0; b < seeds.size(); ++b) {
        const SourcePick& s = seeds[b];
        BodyStart start;
        start.compact = (kinds >> b) & 1u;
        start.distance = s.distance;
        start.depth = s.depth;
        start.distanceLow = s.distance - kDistanceDepths * s.depth;
        start.distanceHigh = s.distance + kDistanceDepths * s.depth;
        start.depthLow = kDepthLowShare * s.depth;
        start.depthHigh = kDepthHighShare * s.depth;
        job.starts.push_back(start);
      }
    }
  }
  const int32_t threads = points < kSerialFitPoints ? 1 : profile.threads;
  RunOnPickThreads(static_cast<int32_t>(jobs.size()), threads, [&](int32_t item, int32_t) {
    const Job& job = jobs[static_cast<std::size_t>(item)];
    const Window& w = sets[job.set].window;
    const FitSamples samples{profile.anomaly, profile.xMin, profile.step, w.first, w.last};
    fits[job.set][job.kinds] = FitBodies(samples, job.starts, profile.pointNoise);
  });
  return fits;
}

std::vector<BodyFit> FitEveryKind(const std::vector<SourcePick>& seeds, const Window& window,
                                  const RefinementProfile& profile) {
  return std::move(FitEveryKind({FitSet{seeds, window}}, profile).front());
}

std::size_t Best(const std::vector<BodyFit>& fits) {
  std::size_t best = fits.size();
  for (std::size_t k = 0; k < fits.size(); ++k) {
    if (fits[k].valid && (best == fits.size() || fits[k].squares < fits[best].squares)) best = k;
  }
  return best;
}

double Variance(const BodyFit& fit, std::size_t parameters, double pointNoise) {
  const double freedom = static_cast<double>(fit.points) - static_cast<double>(parameters);
  return std::max(pointNoise * pointNoise, fit.squares / std::max(freedom, 1.0));
}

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

// The seeds refined together; picks whose fit ends on a bound keep their reading.
std::vector<SourcePick> Refined(const std::vector<SourcePick>& seeds, const std::vector<BodyFit>& fits,
                                const RefinementProfile& profile) {
  std::vector<SourcePick> out = seeds;
  const std::size_t best = Best(fits);
  if (best == fits.size()) return out;
  const BodyFit& fit = fits[best];
  const double variance = Variance(fit, 3 * seeds.size() + 2, profile.pointNoise);
  const bool offModel = variance > kOffModelVariance * profile.pointNoise * profile.pointNoise;
  const double xMax =
      profile.xMin + static_cast<double>(profile.anomaly->size() - 2) * profile.step;
  for (std::size_t b = 0; b < seeds.size(); ++b) {
    const FittedBody& body = fit.bodies[b];
    SourcePick& pick = out[b];
    if (body.atBound || !SameSign(body, profile)) continue;
    const double fromEnd = std::min(body.distance - profile.xMin, xMax - body.distance);
    if (fromEnd < kEndDepths * body.depth) continue;
    pick.depth = body.depth;
    pick.distance = body.distance;
    double low = body.depth - kRangeErrors * body.depthSigma;
    double high = body.depth + kRangeErrors * body.depthSigma;
    // The other kind for this source, the rest as they are best.
    const std::size_t other = best ^ (std::size_t{1} << b);
    const bool otherHolds = fits[other].valid && !fits[other].bodies[b].atBound;
    if (otherHolds && (offModel || fits[other].squares <= fit.squares + kKindTie * variance)) {
      low = std::min(low, fits[other].bodies[b].depth);
      high = std::max(high, fits[other].bodies[b].depth);
    }
    if (otherHolds && fits[other].squares <= fit.squares + kKindsAlike * variance) {
      pick.depth = std::sqrt(body.depth * fits[other].bodies[b].depth);
      pick.distance = 0.5 * (body.distance + fits[other].bodies[b].distance);
    }
    if (offModel) {
      low = std::min(low, seeds[b].depth);
      high = std::max(high, seeds[b].depth);
    }
    pick.depthLow = std::max(0.0, low - profile.levelStep);
    pick.depthHigh = high + profile.levelStep;
  }
  return out;
}

}  // namespace

std::vector<SourcePick> RefineSources(const std::vector<SourcePick>& picks,
                                      const RefinementProfile& given) {
  std::vector<SourcePick> out = picks;
  for (SourcePick& p : out) {
    p.sectionDepth = p.depth;
    p.sectionDistance = p.distance;
  }
  if (out.empty() || !given.anomaly || given.anomaly->size() < 9 || !(given.step > 0)) {
    return out;
  }
  const std::size_t fitted = std::min(out.size(), kMaxFitted);
  std::vector<SourcePick> seeds(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(fitted));
  const Window window = WindowOf(seeds, given);
  double largest = 0;
  for (int32_t i = window.first; i <= window.last; ++i) {
    largest = std::max(largest, std::fabs((*given.anomaly)[static_cast<std::size_t>(i)]));
  }
  RefinementProfile profile = given;
  profile.pointNoise = std::max(given.pointNoise, kNoiseFloorShare * largest);
  // A source read beside the first stays when the fit needs it, which the fits of the
  // first alone tell; they are made at once with the others.
  const bool besideFirst = seeds.size() == 2 && seeds[1].besideFirst;
  const std::vector<SourcePick> alone{seeds.front()};
  std::vector<FitSet> sets{{seeds, window}};
  if (besideFirst) sets.push_back({alone, window});
  std::vector<std::vector<BodyFit>> made = FitEveryKind(sets, profile);
  std::vector<BodyFit> fits = std::move(made.front());

  if (besideFirst) {
    const std::size_t both = Best(fits);
    const std::vector<BodyFit>& aloneFits = made.back();
    const std::size_t one = Best(aloneFits);
    const bool needed =
        both < fits.size() &&
        (one == aloneFits.size() ||
         aloneFits[one].squares - fits[both].squares >
             kBesideDrop * Variance(fits[both], 3 * seeds.size() + 2, profile.pointNoise));
    if (!needed) {
      out.erase(out.begin() + 1);
      seeds = alone;
      fits = FitEveryKind(alone, WindowOf(alone, profile), profile);
    }
  }
  const std::vector<SourcePick> refined = Refined(seeds, fits, profile);
  std::copy(refined.begin(), refined.end(), out.begin());
  return out;
}

}  // namespace quilmar
