// A plain radix-2 FFT for the Euler peer's derivatives: its own, so that the peer shares
// no plans or state with the engine's transforms and runs on any number of threads.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace quilmar::validation {

// The smallest power of two not below n (1 for n = 0).
std::size_t PowerOfTwoAtLeast(std::size_t n);

// In place: X_k = sum_j x_j exp(-2 pi i j k / n), or with `inverse` the sum with +i
// divided by n. The length must be a power of two.
void Fft(std::vector<std::complex<double>>& values, bool inverse);

}  // namespace quilmar::validation
