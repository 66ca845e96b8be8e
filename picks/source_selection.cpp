// Forward selection of the sections' readings by the fit of simple bodies.
#include "picks/source_selection.h"

#include <algorithm>
#include <cmath>

#include "picks/body_fit_projection.h"
#include "picks/pick_threads.h"
#include "picks/source_picks_internal.h"

namespace quilmar {

namespace {

// Longer profiles are fitted on every stride-th value: a few hundred points already
// average the noise out, and the fits of every reading and kind stay cheap.
constexpr int32_t kMostFittedPoints = 1200;
// A fitted depth stays within these shares of the sections' reading, its distance within
// that depth (the noise can pull a reading up to a third of the depth).
constexpr double kDepthLowShare = 0.5;
constexpr double kDepthHighShare = 5.0;
constexpr double kDistanceDepths = 2.0;
// A body weaker than this share of the strongest taken is not listed.
constexpr double kWeakestShare = 0.25;
// Two bodies closer than this share of the deeper one's depth are one.
constexpr double kSameBodyShare = 0.15;
// At most this many readings are tried, strongest first.
constexpr std::size_t kMostTried = 12;
// Fewer points than this and the profile is not fitted at all.
constexpr int32_t kFewestPoints = 9;

enum class Kind { Line, Compact, Contact };
constexpr Kind kKinds[] = {Kind::Line, Kind::Compact, Kind::Contact};

BodyStart StartFor(const SourcePick& reading, Kind kind) {
  BodyStart s;
  s.compact = kind == Kind::Compact;
  s.contact = kind == Kind::Contact;
  s.distance = reading.distance;
  s.depth = reading.depth;
  s.distanceLow = reading.distance - kDistanceDepths * reading.depth;
  s.distanceHigh = reading.distance + kDistanceDepths * reading.depth;
  s.depthLow = kDepthLowShare * reading.depth;
  s.depthHigh = kDepthHighShare * reading.depth;
  return s;
}

// The sum of squares the background alone leaves.
double BackgroundSquares(const std::vector<double>& values, int32_t count, bool quadratic) {
  const std::size_t columns = quadratic ? 3 : 2;
  std::vector<double> normal(columns * columns, 0.0), right(columns, 0.0);
  const double half = std::max(0.5 * (count - 1), 1e-9);
  auto basis = [&](int32_t i, double* b) {
    const double s = (i - 1 - 0.5 * (count - 1)) / half;
    b[0] = 1.0;
    b[1] = s;
    if (quadratic) b[2] = s * s;
  };
  double b[3];
  for (int32_t i = 1; i <= count; ++i) {
    basis(i, b);
    const double v = values[static_cast<std::size_t>(i)];
    for (std::size_t a = 0; a < columns; ++a) {
      right[a] += b[a] * v;
      for (std::size_t c = 0; c < columns; ++c) normal[a * columns + c] += b[a] * b[c];
    }
  }
  if (!SolveDense(normal, right, columns)) return HUGE_VAL;
  double squares = 0;
  for (int32_t i = 1; i <= count; ++i) {
    basis(i, b);
    double model = 0;
    for (std::size_t a = 0; a < columns; ++a) model += b[a] * right[a];
    const double r = values[static_cast<std::size_t>(i)] - model;
    squares += r * r;
  }
  return squares;
}

std::size_t Parameters(std::size_t bodies, bool quadratic) {
  return 3 * bodies + (quadratic ? 3 : 2);
}

double ValueVariance(double squares, int32_t points, std::size_t parameters, double noise) {
  const double freedom = static_cast<double>(points) - static_cast<double>(parameters);
  return std::max(noise * noise, squares / std::max(freedom, 1.0));
}

// True when the fitted body stands apart from every other and is not too weak beside them.
bool StandsApart(const BodyFit& fit, std::size_t added) {
  const FittedBody& b = fit.bodies[added];
  double strongest = 0;
  for (const FittedBody& o : fit.bodies) strongest = std::max(strongest, std::fabs(o.peak));
  if (std::fabs(b.peak) < kWeakestShare * strongest) return false;
  for (std::size_t o = 0; o < fit.bodies.size(); ++o) {
    if (o == added) continue;
    const FittedBody& other = fit.bodies[o];
    const double reach = kSameBodyShare * std::max(b.depth, other.depth);
    if (std::fabs(b.distance - other.distance) <= reach &&
        std::fabs(b.depth - other.depth) <= reach) {
      return false;
    }
  }
  return true;
}

// One selection with a background of the given order.
struct Selected {
  std::vector<std::size_t> taken;
  std::vector<BodyStart> starts;
  BodyFit fit;
  double squares = HUGE_VAL;
};

// The next fit starts every body where this one left it.
void StartWhereFitted(std::vector<BodyStart>& starts, const BodyFit& fit) {
  for (std::size_t b = 0; b < starts.size(); ++b) {
    starts[b].distance = fit.bodies[b].distance;
    starts[b].depth = fit.bodies[b].depth;
  }
}

bool Holds(const BodyFit& fit) {
  return fit.valid && std::none_of(fit.bodies.begin(), fit.bodies.end(),
                                   [](const FittedBody& b) { return b.atBound; });
}

// A contact's anomaly reaches across the profile and, with a free sign, mimics the
// imbalance of bodies on either side: it is taken only where it fits better than the
// bumps by this many variances of a value.
constexpr double kContactPenalty = 16.0;
// Up to this many bodies, every choice of kinds is tried once they are all taken.
constexpr std::size_t kEveryKindUpTo = 3;

Kind KindOf(const BodyStart& s) {
  return s.contact ? Kind::Contact : s.compact ? Kind::Compact : Kind::Line;
}

void SetKind(BodyStart& s, Kind kind) {
  s.compact = kind == Kind::Compact;
  s.contact = kind == Kind::Contact;
  s.throwShare = 0;
}

// The squares of a fit, each contact in it charged its penalty.
double Score(const BodyFit& fit, const std::vector<BodyStart>& starts, int32_t count,
             bool quadratic, double noise) {
  const auto contacts = static_cast<double>(
      std::count_if(starts.begin(), starts.end(), [](const BodyStart& s) { return s.contact; }));
  const double variance =
      ValueVariance(fit.squares, count, Parameters(starts.size(), quadratic), noise);
  return fit.squares + kContactPenalty * contacts * variance;
}

// A body's kind was chosen when it was taken, beside fewer others: with all of them taken,
// their kinds are tried again (every choice for a few bodies, one body at a time for
// more), and the fit that holds with the least score is kept.
void ReviseKinds(Selected& chosen, const std::vector<SourcePick>& readings,
                 const FitSamples& samples, double noise, int32_t threads, bool everyChoice) {
  const std::size_t bodies = chosen.starts.size();
  if (bodies == 0) return;
  std::vector<std::vector<BodyStart>> choices;
  if (everyChoice && bodies <= kEveryKindUpTo) {
    // From where the last fit left the bodies, and from the sections' readings: a body
    // taken first is pulled towards the others' fields, and may not come back.
    std::vector<BodyStart> read;
    for (const std::size_t r : chosen.taken) read.push_back(StartFor(readings[r], Kind::Line));
    std::size_t all = 1;
    for (std::size_t b = 0; b < bodies; ++b) all *= std::size(kKinds);
    for (const std::vector<BodyStart>* from : {&chosen.starts, &read}) {
      for (std::size_t code = 0; code < all; ++code) {
        std::vector<BodyStart> starts = *from;
        std::size_t rest = code;
        bool same = from == &chosen.starts;
        for (std::size_t b = 0; b < bodies; ++b) {
          const Kind kind = kKinds[rest % std::size(kKinds)];
          rest /= std::size(kKinds);
          if (kind != KindOf(chosen.starts[b])) same = false;
          SetKind(starts[b], kind);
        }
        if (!same) choices.push_back(std::move(starts));
      }
    }
  } else {
    for (std::size_t b = 0; b + 1 < bodies; ++b) {
      for (const Kind kind : kKinds) {
        if (kind == KindOf(chosen.starts[b])) continue;
        std::vector<BodyStart> starts = chosen.starts;
        SetKind(starts[b], kind);
        choices.push_back(std::move(starts));
      }
    }
  }
  std::vector<BodyFit> fits(choices.size());
  RunOnPickThreads(static_cast<int32_t>(choices.size()), threads, [&](int32_t item, int32_t) {
    const auto i = static_cast<std::size_t>(item);
    fits[i] = FitBodies(samples, choices[i], noise);
  });
  const int32_t count = samples.last;
  double best = Score(chosen.fit, chosen.starts, count, samples.quadratic, noise);
  bool bestHolds = Holds(chosen.fit);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (!fits[i].valid) continue;
    const bool holds = Holds(fits[i]);
    const double score = Score(fits[i], choices[i], count, samples.quadratic, noise);
    if ((holds && !bestHolds) || (holds == bestHolds && score < best)) {
      best = score;
      bestHolds = holds;
      chosen.squares = fits[i].squares;
      chosen.fit = fits[i];
      chosen.starts = choices[i];
    }
  }
  StartWhereFitted(chosen.starts, chosen.fit);
}

Selected SelectWith(const std::vector<SourcePick>& readings, const SourceSelection& base,
                    bool quadratic, int32_t threads) {
  Selected chosen;
  chosen.squares = BackgroundSquares(base.values, base.count, quadratic);
  if (!(chosen.squares < HUGE_VAL)) return chosen;
  const FitSamples samples{&base.values, base.xMin, base.step, 1, base.count, quadratic};
  struct Job {
    std::size_t reading;
    std::vector<BodyStart> starts;
    BodyFit fit;
  };
  while (chosen.taken.size() < kMostSources) {
    std::vector<Job> jobs;
    for (std::size_t r = 0; r < readings.size(); ++r) {
      if (std::find(chosen.taken.begin(), chosen.taken.end(), r) != chosen.taken.end()) continue;
      for (const Kind kind : kKinds) {
        Job& job = jobs.emplace_back();
        job.reading = r;
        job.starts = chosen.starts;
        job.starts.push_back(StartFor(readings[r], kind));
      }
    }
    if (jobs.empty()) break;
    RunOnPickThreads(static_cast<int32_t>(jobs.size()), threads, [&](int32_t item, int32_t) {
      Job& job = jobs[static_cast<std::size_t>(item)];
      job.fit = FitBodies(samples, job.starts, base.noise);
    });
    // A fit that leaves a body on its bound wants that body elsewhere: a fit that holds
    // every body inside is taken before it, whatever its squares.
    const Job* best = nullptr;
    bool bestHolds = false;
    double bestScore = HUGE_VAL;
    for (const Job& job : jobs) {
      if (!job.fit.valid || !StandsApart(job.fit, job.starts.size() - 1)) continue;
      const bool holds = Holds(job.fit);
      const double score = Score(job.fit, job.starts, base.count, quadratic, base.noise);
      if (!best || (holds && !bestHolds) || (holds == bestHolds && score < bestScore)) {
        best = &job;
        bestHolds = holds;
        bestScore = score;
      }
    }
    if (!best) break;
    const double variance = ValueVariance(best->fit.squares, base.count,
                                          Parameters(best->starts.size(), quadratic), base.noise);
    if (!(chosen.squares - best->fit.squares > kSignificance * variance)) break;
    chosen.taken.push_back(best->reading);
    chosen.squares = best->fit.squares;
    chosen.fit = best->fit;
    chosen.starts = best->starts;
    StartWhereFitted(chosen.starts, chosen.fit);
    ReviseKinds(chosen, readings, samples, base.noise, threads, false);
  }
  ReviseKinds(chosen, readings, samples, base.noise, threads, true);
  return chosen;
}

}  // namespace

SourceSelection SelectSources(const std::vector<SourcePick>& candidates,
                              const RefinementProfile& profile) {
  SourceSelection selection;
  if (candidates.empty() || !profile.anomaly || !(profile.step > 0)) return selection;
  const auto m = static_cast<int32_t>(profile.anomaly->size()) - 1;
  if (m < kFewestPoints) return selection;
  const int32_t stride = (m + kMostFittedPoints - 1) / kMostFittedPoints;
  selection.count = (m - 1) / stride + 1;
  selection.values.assign(static_cast<std::size_t>(selection.count) + 1, 0.0);
  double largest = 0;
  for (int32_t i = 1; i <= selection.count; ++i) {
    const double v = (*profile.anomaly)[static_cast<std::size_t>(1 + (i - 1) * stride)];
    selection.values[static_cast<std::size_t>(i)] = v;
    largest = std::max(largest, std::fabs(v));
  }
  selection.xMin = profile.xMin;
  selection.step = profile.step * stride;
  selection.noise = std::max(profile.pointNoise, kNoiseFloorShare * largest);

  const std::vector<SourcePick> readings(
      candidates.begin(),
      candidates.begin() + static_cast<std::ptrdiff_t>(std::min(candidates.size(), kMostTried)));
  const Selected first = SelectWith(readings, selection, false, profile.threads);
  const Selected second = SelectWith(readings, selection, true, profile.threads);
  // The order of the background by the Bayesian information criterion, both measured
  // against the variance of the better fit.
  const double n = selection.count;
  const double variance = std::min(
      ValueVariance(first.squares, selection.count, Parameters(first.taken.size(), false),
                    selection.noise),
      ValueVariance(second.squares, selection.count, Parameters(second.taken.size(), true),
                    selection.noise));
  auto criterion = [&](const Selected& s, bool quadratic) {
    return s.squares / variance +
           std::log(n) * static_cast<double>(Parameters(s.taken.size(), quadratic));
  };
  const bool quadratic = criterion(second, true) < criterion(first, false);
  const Selected& kept = quadratic ? second : first;
  selection.quadratic = quadratic;
  selection.taken = kept.taken;
  selection.starts = kept.starts;
  selection.fit = kept.fit;
  return selection;
}

}  // namespace quilmar
