// A plain FFT-per-level implementation of the whole default sweep, written for the
// benchmarks as the straightforward form to measure the engine against.
//
// Same algorithm and results as the engine (detrend, depth levels, sine sums once per
// profile, one real FFT per level with the weights scaled against overflow, Gn, the
// section stored as floats), but with nothing tuned: FFTW's estimated plans, std::exp
// per term, std::hypot per node, a full section per N*, and its levels split evenly over
// OpenMP threads. It shares no code with the engine.
#pragma once

#include <cstdint>
#include <vector>

namespace quilmar::bench {

struct PrototypeSweep {
  std::vector<double> gnMax;     // one per swept N*
  std::vector<double> gnMaxDepth;
  int32_t levelCount = 0;
  int32_t shownN = 0;
  std::vector<std::vector<float>> section;  // of shownN: one row per point, deepest first
};

// x and cba indexed from 1 (entry 0 unused), as a loaded profile holds them.
PrototypeSweep RunPrototypeSweep(const std::vector<double>& x, const std::vector<double>& cba,
                                 double startDepth, double endDepth, int32_t firstN,
                                 int32_t lastN, int32_t step, int32_t threads);

}  // namespace quilmar::bench
