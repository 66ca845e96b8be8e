// The first interior maximum of a series.
#include "picks/first_interior_maximum.h"

#include <algorithm>
#include <cmath>

namespace quilmar {

namespace {

// A maximum must stand out by this much of its value on both sides.
constexpr double kProminence = 0.01;

// a is below b by more than `within` of the larger; false when either is NaN.
bool Below(double a, double b, double within) {
  return b - a > within * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

std::optional<std::size_t> FirstInteriorMaximumOf(std::span<const double> values,
                                                  std::size_t from, double equalWithin) {
  const auto count = static_cast<std::ptrdiff_t>(values.size());
  // How far the series falls from entry s, towards `direction`, before it rises above
  // entry s again or ends; zero when it rises at once.
  auto fall = [&](std::ptrdiff_t s, std::ptrdiff_t direction) {
    const double peak = values[static_cast<std::size_t>(s)];
    double lowest = peak;
    for (std::ptrdiff_t i = s + direction;
         i >= 0 && i < count && !Below(peak, values[static_cast<std::size_t>(i)], equalWithin);
         i += direction) {
      lowest = std::min(lowest, values[static_cast<std::size_t>(i)]);
    }
    return peak - lowest;
  };
  for (auto s = static_cast<std::ptrdiff_t>(std::max<std::size_t>(from, 1)); s + 1 < count; ++s) {
    const double value = values[static_cast<std::size_t>(s)];
    if (!Below(values[static_cast<std::size_t>(s - 1)], value, equalWithin)) continue;  // s starts no rise
    const double needed = kProminence * std::fabs(value);
    if (fall(s, -1) >= needed && fall(s, +1) >= needed) return static_cast<std::size_t>(s);
  }
  return std::nullopt;
}

}  // namespace quilmar
