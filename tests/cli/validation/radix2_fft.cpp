// Iterative Cooley-Tukey transform: bit-reversed order, then butterflies of doubling span.
#include "radix2_fft.h"

#include <numbers>
#include <utility>

namespace quilmar::validation {

std::size_t PowerOfTwoAtLeast(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p *= 2;
  return p;
}

void Fft(std::vector<std::complex<double>>& values, bool inverse) {
  const std::size_t n = values.size();
  // j counts in bit-reversed order: a carry runs from the top bit downwards. For n = 8, i = 1, 2,
  // 3 give j = 4, 2, 6. Swapping only when i < j exchanges each pair once; without the test the
  // second visit would undo it.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  const double sign = inverse ? 1.0 : -1.0;
  for (std::size_t span = 2; span <= n; span *= 2) {
    // Each twiddle from its own angle, not by repeated products, which would drift.
    const std::size_t half = span / 2;
    std::vector<std::complex<double>> twiddle(half);
    for (std::size_t k = 0; k < half; ++k) {
      twiddle[k] = std::polar(
          1.0, sign * 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(span));
    }
    // Each pass joins neighbouring transforms of length `half` into one of length `span`. Both
    // inputs are copied first because the two results overwrite them.
    for (std::size_t start = 0; start < n; start += span) {
      for (std::size_t k = 0; k < half; ++k) {
        const std::complex<double> a = values[start + k];
        const std::complex<double> b = values[start + k + half] * twiddle[k];
        values[start + k] = a + b;
        values[start + k + half] = a - b;
      }
    }
  }
  if (inverse) {
    for (std::complex<double>& v : values) v /= static_cast<double>(n);
  }
}

}  // namespace quilmar::validation
