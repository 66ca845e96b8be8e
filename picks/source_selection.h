// Which of the sections' readings the profile needs, and of what kind each is.
//
// The sections name more maxima than there are bodies: noise, the last digits of a file,
// a regional's curve and the series' own side lobes all make them. A reading is listed
// only when a simple body there explains the profile beyond its noise. The readings are
// taken one at a time, each fitted with those taken before it over the whole profile:
// at each step every reading left is tried as a line source, a compact source and a
// contact, and the one that lowers the sum of squares most is taken when the fall exceeds
// kSignificance times the variance of a value (the noise of the series, or the
// residual's where that is larger: an F-test of one more body, made against a level that
// the best of many tries at pure noise stays below). A reading that duplicates one taken,
// or whose body is weaker than a quarter of the strongest, is passed over; at most five
// are taken.
//
// The regional: the sweep takes a straight line between the profile's ends away, and a
// regional of second order leaves a curve that the sections read as deep bodies. The
// selection is made twice, with a background of first and of second order, and the
// order the data choose (the smaller Bayesian information criterion) is kept.
//
// Units: metres, depth positive down; values in the profile's unit (mGal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picks/body_fit.h"
#include "picks/source_picks.h"
#include "picks/source_refinement.h"

namespace quilmar {

// The fall of the squares, in variances of a value, that one more body must bring.
inline constexpr double kSignificance = 50.0;
// At most this many sources are listed.
inline constexpr std::size_t kMostSources = 5;

struct SourceSelection {
  bool quadratic = false;               // the background of second order was chosen
  // The readings tried: the sections' first, then those at the largest residual each
  // step left (nStar 0: not read from a section).
  std::vector<SourcePick> readings;
  std::vector<std::size_t> taken;       // readings listed, in the order they were taken
  std::vector<BodyStart> starts;        // their bodies as last fitted, kinds chosen
  BodyFit fit;                          // all of them together
  double noise = 0;                     // standard deviation of a value, floor included
  // The points fitted: the profile, every stride-th value when it is long (1-based).
  std::vector<double> values;
  double xMin = 0;
  double step = 0;
  int32_t count = 0;
  int32_t stride = 1;  // the profile's values per value fitted

  FitSamples Samples() const { return {&values, xMin, step, 1, count, quadratic}; }
};

// The parameters a fit of `bodies` bodies has (a place and an amplitude each) with its
// background of first or second order.
std::size_t Parameters(std::size_t bodies, bool quadratic);

// The variance of one value a fit's squares give over `points` values less `parameters`,
// at least the noise's.
double ValueVariance(double squares, int32_t points, std::size_t parameters, double noise);

// `candidates` strongest first; `profile.pointNoise` the series' noise of a value. The
// noise floor (kNoiseFloorShare of the largest |value|) is applied here.
SourceSelection SelectSources(const std::vector<SourcePick>& candidates,
                              const RefinementProfile& profile);

}  // namespace quilmar
