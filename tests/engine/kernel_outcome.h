// Runs one field kernel and keeps everything a call leaves behind, so that two kernels
// (or two runs of one) can be compared node by node.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tng_field_internal.h"
#include "session/tng_session.h"

namespace quilmar::testing_support {

struct KernelOutcome {
  std::vector<double> gn;     // before narrowing: (k - 1) * M + (j - 1)
  std::vector<float> stored;  // GridRows, same order: level k, point j
  double gnMax = 0;
  double gnMaxDepth = 0;
  double sectionMin = 0;
  double sectionMax = 0;
  SurferGridHeader header{};

  double Gn(int32_t pointCount, int32_t k, int32_t j) const {
    return gn[static_cast<std::size_t>(k - 1) * pointCount + (j - 1)];
  }
};

enum class Kernel { Fast, Reference };

inline KernelOutcome RunKernel(ProfileData& profile, SectionData& section, Kernel kernel,
                               int32_t nStar, TngKernelOptions options = {}) {
  KernelOutcome outcome;
  options.gnProbe = &outcome.gn;
  if (kernel == Kernel::Fast) {
    ComputeTngFieldWith(profile, section, nStar, options);
  } else {
    ComputeTngFieldReferenceWith(profile, section, nStar, options);
  }
  const int32_t m = profile.PointCount;
  const int32_t levels = section.DepthLevelCount;
  for (int32_t k = 1; k <= levels; ++k) {
    for (int32_t j = 1; j <= m; ++j) outcome.stored.push_back(section.GridRows[j - 1][levels - k]);
  }
  outcome.gnMax = section.GnMax;
  outcome.gnMaxDepth = section.GnMaxDepth;
  outcome.sectionMin = section.SectionMin;
  outcome.sectionMax = section.SectionMax;
  outcome.header = section.GridHeader;
  return outcome;
}

// True when every node of level k is finite (a blank level counts as finite).
inline bool LevelFinite(const KernelOutcome& o, int32_t pointCount, int32_t k) {
  for (int32_t j = 1; j <= pointCount; ++j) {
    if (!std::isfinite(o.Gn(pointCount, k, j))) return false;
  }
  return true;
}

// Largest Gn of level k (-1e38 for a blank or non-finite level).
inline double LevelMaximum(const KernelOutcome& o, int32_t pointCount, int32_t k) {
  double largest = -1e38;
  for (int32_t j = 1; j <= pointCount; ++j) {
    const double g = o.Gn(pointCount, k, j);
    if (g != kBlankValue && g > largest) largest = g;
  }
  return largest;
}

}  // namespace quilmar::testing_support
