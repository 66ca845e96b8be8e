// Which forms the fast kernel takes: the programs keep the defaults, the benchmarks time
// the earlier forms against them by choosing others for their sections.
#pragma once

namespace quilmar {

// Measured plans are faster at most lengths; estimated ones need no cache (fft_plans.h).
enum class FftPlanKind {
  Measured,
  Estimated,
};

// How the fast kernel forms a level's sums: the faster way for the profile's length (a
// fixed rule on the length), or always one real FFT per level (the previous form, which
// the benchmarks time against it), or the chirp convolution wherever the profile is long
// enough for it (for the tests, at lengths where the rule would not take it).
enum class LevelTransformKind {
  Fastest,
  RealFft,
  Chirp,
};

struct KernelChoice {
  FftPlanKind plans = FftPlanKind::Measured;
  LevelTransformKind transform = LevelTransformKind::Fastest;
  // False: the sweep computes the extremes of one N* per call, not of several at once.
  bool sweptBatches = true;
};

}  // namespace quilmar
