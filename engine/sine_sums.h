// The sine sums of an anomaly for every term at once, by one real FFT: O(M log M)
// instead of a sine per point and term. For readings of the section that need not be the
// kernel's own bits (the noise of the series, the picks' further sweep).
#pragma once

#include <cstdint>
#include <vector>

namespace quilmar {

// S_n = sum over i = 2..M-1 of sin((i - 1) n pi / (M - 1)) V_i, for n = 1..M + 1, into
// sums[1..M + 1] (sums[0] = 0); V is indexed from 1. Equal to the direct sums within a
// few 1e-16 of sum |V_i|. Needs M >= 4: smaller profiles get every S_n = 0.
void InteriorSineSums(const std::vector<double>& values, int32_t pointCount,
                      std::vector<double>& sums);

}  // namespace quilmar
