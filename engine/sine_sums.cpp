// The sine sums by one real-to-complex transform.
//
// With x_j = V_(j+1) for j = 1..M-2 and 0 elsewhere on P = 2 (M - 1) points, the DFT is
// X_n = sum_j x_j exp(-2 pi i j n / P), whose imaginary part is -S_n for n = 0..M-1.
// Beyond, sin(pi j (P - n) / (M - 1)) = -sin(pi j n / (M - 1)) gives S_M = -S_(M-2) and
// S_(M+1) = -S_(M-3).
#include "engine/sine_sums.h"

#include <fftw3.h>

#include <algorithm>

#include "engine/fft_plans.h"
#include "engine/level_transform.h"
#include "engine/tng_field_internal.h"

namespace quilmar {

void InteriorSineSums(const std::vector<double>& values, int32_t pointCount,
                      std::vector<double>& sums) {
  const int32_t m = pointCount;
  sums.assign(static_cast<std::size_t>(std::max(m, 0)) + 2, 0.0);
  if (m < 4 || values.size() < static_cast<std::size_t>(m) + 1) return;
  const int32_t length = 2 * (m - 1);
  const FftwRealBuffer input = AllocateReal(length);
  const FftwComplexBuffer output = AllocateComplex(m);
  std::fill(input.get(), input.get() + length, 0.0);
  std::copy(values.begin() + 2, values.begin() + m, input.get() + 1);
  // Done once per profile: measuring a plan would cost far more than it could save.
  fftw_execute_dft_r2c(RealToComplexPlan(length, FftPlanKind::Estimated), input.get(),
                       output.get());
  for (int32_t n = 1; n <= m - 1; ++n) sums[static_cast<std::size_t>(n)] = -output[n][1];
  sums[static_cast<std::size_t>(m)] = -sums[static_cast<std::size_t>(m) - 2];
  sums[static_cast<std::size_t>(m) + 1] = -sums[static_cast<std::size_t>(m) - 3];
}

}  // namespace quilmar
