// What the reading of the picks and the sweep for a hidden source share.
#pragma once

#include <cmath>

namespace quilmar {

// A source hidden by another is read only this many depths (the deeper one's) away from it
// along the profile.
inline constexpr double kHiddenApartDepths = 1.5;

// No profile is taken as cleaner than this share of its largest |detrended anomaly| per
// value: data written to a few decimals, or computed, leave far less, and no simple model
// holds that well; read against the last digits, the sources would change with them.
inline constexpr double kNoiseFloorShare = 1e-3;
// Nor cleaner than this share of the rise of the trend the sweep takes away between the
// profile's ends: the digits a file rounds its values to, far below any survey's noise.
inline constexpr double kTrendFloorShare = 1e-5;

// The shape k(x) of a kind's anomaly at x from a source at (0, depth): depth / r^2 for a
// line source, depth / r^3 for a compact one.
inline double KindShape(double x, double depth, bool compact) {
  const double r2 = x * x + depth * depth;
  return compact ? depth / (r2 * std::sqrt(r2)) : depth / r2;
}

}  // namespace quilmar
