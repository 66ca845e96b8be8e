// What the fast field kernel keeps from one call to the next: the sine sums of the
// anomaly (they do not depend on N*), and its work buffers, so that a sweep allocates
// once and not per N*, level or node.
//
// No FFT type appears here; the workspace is defined beside the transforms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quilmar {

// The transform plan and the per-thread buffers, owned through this base.
struct TngEngineWorkspace {
  virtual ~TngEngineWorkspace() = default;
};

// Largest and smallest Gn of one level; -1e38 and +1e38 for a blank level.
struct TngLevelExtremes {
  double largest = -1e38;
  double smallest = 1e38;
};

struct TngEngineCache {
  // T_n for n = 1..M + 1 (index 0 unused), valid while sineSumsValid and the anomaly
  // still equals sineSumsSource (ProfileValues[1..M] when they were computed).
  bool sineSumsValid = false;
  bool sineSumsByTransform = false;  // by one FFT, not a sine per point and term
  std::vector<double> sineSums;
  std::vector<double> sineSumsSource;
  // A_n divided by the largest |A_n| of the call, n = 1 up to the last non-zero A_n;
  // the entries beyond it are left from earlier calls.
  std::vector<double> amplitudes;
  // Extremes of every level of the last call, index k - 1 for level k.
  std::vector<TngLevelExtremes> levelExtremes;
  std::unique_ptr<TngEngineWorkspace> workspace;
};

}  // namespace quilmar
