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
constexpr int32_t kMostFittedPoints = 800;
// A fitted depth stays within these shares of the sections' reading, its distance within
// that depth (the noise can pull a reading up to a third of the depth).
constexpr double kDepthLowShare = 0.5;
constexpr double kDepthHighShare = 5.0;
constexpr double kDistanceDepths = 2.0;
// The fits that choose between readings and kinds stop sooner than the one listed.
constexpr FitTolerance kChoosing{1e-8};
// A body's anomaly must peak above this many times the noise of a value.
constexpr double kPeakAboveNoise = 5.0;
// A body weaker than this share of the strongest taken is not listed.
constexpr double kWeakestShare = 0.25;
// Bodies closer along the profile than this many depths (the deeper one's) are one.
constexpr double kApartDepths = 0.5;
// A body at the largest residual stands at least this many depths from the others.
constexpr double kResidualApartDepths = 1.0;
// At most this many readings are tried, strongest first.
constexpr std::size_t kMostTried = 8;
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

// Where the fit so far leaves most unexplained: a reading at the largest |residual|
// (smoothed over a hundredth of the profile), its depth the half width of that bump at
// half its height, the way a line source's anomaly is as wide as the source is deep. It
// names what the sections miss (a third body, one by an end), and the fit decides on it
// as on any reading; its N* and Gn are given later, from the sections' nearest maximum.
SourcePick ResidualReading(const std::vector<double>& residual, double xMin, double step) {
  const auto count = static_cast<std::ptrdiff_t>(residual.size());
  const std::ptrdiff_t half = std::max<std::ptrdiff_t>(1, count / 200);
  std::vector<double> smooth(residual.size(), 0.0);
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, i - half);
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(count - 1, i + half);
    double sum = 0;
    for (std::ptrdiff_t j = from; j <= to; ++j) sum += residual[static_cast<std::size_t>(j)];
    smooth[static_cast<std::size_t>(i)] = sum / static_cast<double>(to - from + 1);
  }
  // Not at the ends, where the detrending between them and any misfit of the background
  // leave most residual, and no body can be told from them.
  const std::ptrdiff_t margin = std::max<std::ptrdiff_t>(1, count / 20);
  if (count <= 2 * margin + 2) return {};
  std::ptrdiff_t peak = margin;
  for (std::ptrdiff_t i = margin; i < count - margin; ++i) {
    if (std::fabs(smooth[static_cast<std::size_t>(i)]) > std::fabs(smooth[static_cast<std::size_t>(peak)])) peak = i;
  }
  const double level = 0.5 * smooth[static_cast<std::size_t>(peak)];
  auto above = [&](std::ptrdiff_t i) {
    const double v = smooth[static_cast<std::size_t>(i)];
    return level > 0 ? v > level : v < level;
  };
  std::ptrdiff_t left = peak, right = peak;
  while (left > 0 && above(left - 1)) --left;
  while (right + 1 < count && above(right + 1)) ++right;
  const bool leftOpen = left == 0, rightOpen = right == count - 1;
  double width = 0;
  if (!leftOpen && !rightOpen) {
    width = 0.5 * static_cast<double>(right - left);
  } else if (!leftOpen) {
    width = static_cast<double>(peak - left);
  } else if (!rightOpen) {
    width = static_cast<double>(right - peak);
  } else {
    width = 0.5 * static_cast<double>(count);
  }
  SourcePick reading;
  reading.distance = xMin + static_cast<double>(peak) * step;
  reading.depth = std::max(width, 2.0) * step;
  reading.depthLow = 0.5 * reading.depth;
  reading.depthHigh = 2 * reading.depth;
  return reading;
}

// The sum of squares the background alone leaves, and its residual (from value 1).
double BackgroundSquares(const std::vector<double>& values, int32_t count, bool quadratic,
                         std::vector<double>& residual) {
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
  residual.assign(static_cast<std::size_t>(count), 0.0);
  for (int32_t i = 1; i <= count; ++i) {
    basis(i, b);
    double model = 0;
    for (std::size_t a = 0; a < columns; ++a) model += b[a] * right[a];
    const double r = values[static_cast<std::size_t>(i)] - model;
    residual[static_cast<std::size_t>(i - 1)] = r;
    squares += r * r;
  }
  return squares;
}


// True when the fitted body stands apart from every other, is not too weak beside them,
// and rises clear of the noise of a value: a file's last digit, rounded off a trend, leaves
// a sawtooth that a fit of many points can find significant, yet no body under it.
// Two bodies within half a depth (the deeper one's) of each other along the profile are
// one body that no simple kind fits, its top and its bottom read apart: the profile cannot
// tell stacked bodies apart. A body the sections did not read must stand a whole depth
// apart: closer, it only mends the shape of its neighbour.
bool StandsApart(const BodyFit& fit, std::size_t added, bool fromResidual, double noise) {
  const FittedBody& b = fit.bodies[added];
  if (!(std::fabs(b.peak) > kPeakAboveNoise * noise)) return false;
  double strongest = 0;
  for (const FittedBody& o : fit.bodies) strongest = std::max(strongest, std::fabs(o.peak));
  if (std::fabs(b.peak) < kWeakestShare * strongest) return false;
  for (std::size_t o = 0; o < fit.bodies.size(); ++o) {
    if (o == added) continue;
    const FittedBody& other = fit.bodies[o];
    const double deeper = std::max(b.depth, other.depth);
    const double apart = fromResidual ? kResidualApartDepths : kApartDepths;
    if (std::fabs(b.distance - other.distance) < apart * deeper) return false;
  }
  return true;
}

// One selection with a background of the given order.
struct Selected {
  std::vector<SourcePick> offered;  // the readings tried: the sections', then the residual's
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
    fits[i] = FitBodies(samples, choices[i], noise, kChoosing);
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

Selected SelectWith(const std::vector<SourcePick>& sections, const SourceSelection& base,
                    bool quadratic, int32_t threads) {
  Selected chosen;
  chosen.offered = sections;
  const std::vector<SourcePick>& readings = chosen.offered;
  std::vector<double> residual;
  chosen.squares = BackgroundSquares(base.values, base.count, quadratic, residual);
  if (!(chosen.squares < HUGE_VAL)) return chosen;
  const FitSamples samples{&base.values, base.xMin, base.step, 1, base.count, quadratic};
  struct Job {
    std::size_t reading;
    std::vector<BodyStart> starts;
    BodyFit fit;
  };
  while (chosen.taken.size() < kMostSources) {
    const SourcePick seed = ResidualReading(
        chosen.taken.empty() ? residual : chosen.fit.residual, base.xMin, base.step);
    if (seed.depth > 0) chosen.offered.push_back(seed);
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
      job.fit = FitBodies(samples, job.starts, base.noise, kChoosing);
    });
    // A fit that leaves a body on its bound wants that body elsewhere: a fit that holds
    // every body inside is taken before it, whatever its squares. The sections' readings
    // and the residual's are ranked apart.
    struct Ranked {
      const Job* job = nullptr;
      bool holds = false;
      double score = HUGE_VAL;
    };
    Ranked ranked[2];  // the sections' best, the residual's best
    for (const Job& job : jobs) {
      const bool fromResidual = readings[job.reading].nStar == 0;
      if (!job.fit.valid ||
          !StandsApart(job.fit, job.starts.size() - 1, fromResidual, base.noise)) {
        continue;
      }
      Ranked& best = ranked[fromResidual ? 1 : 0];
      const bool holds = Holds(job.fit);
      const double score = Score(job.fit, job.starts, base.count, quadratic, base.noise);
      if (!best.job || (holds && !best.holds) || (holds == best.holds && score < best.score)) {
        best = {&job, holds, score};
      }
    }
    // A body where the sections read none is taken over theirs only when it explains
    // clearly more.
    const Ranked& sectionsBest = ranked[0];
    const Ranked& residualBest = ranked[1];
    const Job* best = sectionsBest.job;
    if (residualBest.job) {
      const double variance =
          ValueVariance(residualBest.job->fit.squares, base.count,
                        Parameters(residualBest.job->starts.size(), quadratic), base.noise);
      if (!best || (residualBest.holds && !sectionsBest.holds) ||
          (residualBest.holds == sectionsBest.holds &&
           residualBest.score + kSignificance * variance < sectionsBest.score)) {
        best = residualBest.job;
      }
    }
    if (!best) break;
    const double variance = ValueVariance(best->fit.squares, base.count,
                                          Parameters(best->starts.size(), quadratic), base.noise);
    // The fall as the whole profile would show it: each value fitted stands for `stride`.
    const double fall = (chosen.squares - best->fit.squares) * base.stride;
    if (!(fall > kSignificance * variance)) break;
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

std::size_t Parameters(std::size_t bodies, bool quadratic) {
  return 3 * bodies + (quadratic ? 3 : 2);
}

double ValueVariance(double squares, int32_t points, std::size_t parameters, double noise) {
  const double freedom = static_cast<double>(points) - static_cast<double>(parameters);
  return std::max(noise * noise, squares / std::max(freedom, 1.0));
}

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
  selection.stride = stride;
  selection.noise = std::max(profile.pointNoise, kNoiseFloorShare * largest);

  const std::vector<SourcePick> readings(
      candidates.begin(),
      candidates.begin() + static_cast<std::ptrdiff_t>(std::min(candidates.size(), kMostTried)));
  const Selected first = SelectWith(readings, selection, false, profile.threads);
  const Selected second = SelectWith(readings, selection, true, profile.threads);
  // The order of the background by the Bayesian information criterion, both measured
  // against the variance of the better fit.
  const double n = static_cast<double>(selection.count) * selection.stride;
  const double variance = std::min(
      ValueVariance(first.squares, selection.count, Parameters(first.taken.size(), false),
                    selection.noise),
      ValueVariance(second.squares, selection.count, Parameters(second.taken.size(), true),
                    selection.noise));
  auto criterion = [&](const Selected& s, bool quadratic) {
    return s.squares * selection.stride / variance +
           std::log(n) * static_cast<double>(Parameters(s.taken.size(), quadratic));
  };
  const bool quadratic = criterion(second, true) < criterion(first, false);
  const Selected& kept = quadratic ? second : first;
  selection.quadratic = quadratic;
  selection.readings = kept.offered;
  selection.taken = kept.taken;
  selection.starts = kept.starts;
  selection.fit = kept.fit;
  // The fit listed, searched to the end from where the choosing left it.
  if (!selection.starts.empty()) {
    const BodyFit listed = FitBodies(selection.Samples(), selection.starts, selection.noise);
    if (listed.valid && listed.squares <= selection.fit.squares) selection.fit = listed;
  }
  return selection;
}

}  // namespace quilmar
