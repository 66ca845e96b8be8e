// How closely the fast field kernel must agree with the literal one, and why.
//
// Both kernels use the same coefficients, bit for bit; they differ only in how a level's
// sums over the terms are formed (one FFT against N* direct sines and cosines), so the
// difference is rounding alone. Gn is of order 1 (a level's values sum to M - 1), which
// lets one absolute bound serve every node. The worst difference measured over the
// agreement tests' profiles, depth ranges and N* is 1.3e-12; the bound leaves a margin of
// about a thousand for other FFT plans and machines, and still catches every real fault:
// a lost or shifted term, level or point moves Gn by far more than 1e-6.
#pragma once

namespace quilmar::testing_support {

// Largest |Gn fast - Gn literal| allowed at any node; also the relative bound on a
// section's maximum and on the gap by which a level's maximum must beat the others
// before its depth is compared.
inline constexpr double kKernelGnTolerance = 1e-9;

}  // namespace quilmar::testing_support
