// Pieces shared by the two field kernels, and the knobs the tests and benchmarks use.
//
// Both kernels build the series coefficients with the same two functions below, so
// their B_n and A_n are the same doubles; they differ only in how a level's sums over
// the terms are formed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/kernel_choice.h"

namespace quilmar {

struct ProfileData;
struct SectionData;

// T_n = 0.5 * (sum_{i=2..M} s_i + sum_{i=1..M-1} s_i), s_i = sin((i - 1) n pi / (M - 1)) V_i:
// the trapezoid sine sum of the anomaly V (indexed from 1) for term n. Does not depend
// on N*. mGal.
double TrapezoidSineSum(const std::vector<double>& values, int32_t pointCount, int32_t n);

// B_n = 2 T_n sigma^2 / (M - 1), sigma = sin(c)/c, c = n pi / N*. mGal.
double SmoothedSineCoefficient(double sineSum, int32_t n, int32_t nStar, int32_t pointCount);

// Optional controls of one call of either kernel.
struct TngKernelOptions {
  // Threads for the levels; 0 takes the section's ComputeThreads (0 there: the CPUs).
  int32_t threads = 0;
  // Run the levels in parallel even where the section is too small to gain from it.
  bool forceParallel = false;
  // When set, receives Gn of every node before it is narrowed to float: entry
  // (k - 1) * M + (j - 1) is level k, point j; blank nodes hold kBlankValue.
  std::vector<double>* gnProbe = nullptr;
  // False: the fast kernel leaves GridRows (and the probe) untouched and gives only what
  // a sweep records: the extremes, GnMax and its depth, the header and the last level's
  // work arrays, the same bits as a full call.
  bool keepSection = true;
  // Unset: the section's choice (SectionData::Kernel), measured unless changed.
  std::optional<FftPlanKind> plans = std::nullopt;
  // True: the sine sums of the anomaly by one FFT (sine_sums.h), not by a sine per point
  // and term; close to the literal kernel's, not the same bits. For sections that are
  // read and never shown or saved.
  bool sineSumsByTransform = false;
  // Unset: the section's choice (SectionData::Kernel), the fastest unless changed.
  std::optional<LevelTransformKind> transform = std::nullopt;
};

void ComputeTngFieldWith(ProfileData& profile, SectionData& section, int32_t nStar,
                         const TngKernelOptions& options);
void ComputeTngFieldReferenceWith(ProfileData& profile, SectionData& section, int32_t nStar,
                                  const TngKernelOptions& options);

}  // namespace quilmar
