// Round tick steps for figure axes.
#include "display/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <system_error>

namespace quilmar {

AxisTicks RoundTicks(double from, double to, int wanted) {
  AxisTicks ticks;
  const double low = std::min(from, to);
  const double high = std::max(from, to);
  const double span = high - low;
  if (!std::isfinite(span) || !(span > 0)) return ticks;
  const double rough = span / std::max(wanted, 2);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * power;
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough * (1 - 1e-9)) {
      step = factor * power;
      break;
    }
  }
  // Counted in whole steps so that rounding never adds or loses a tick at either end.
  const double first = std::ceil(low / step - 1e-9);
  const double last = std::floor(high / step + 1e-9);
  for (double k = first; k <= last; ++k) ticks.values.push_back(k * step);
  ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  return ticks;
}

std::string TickLabel(double value, int decimals) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                     std::clamp(decimals, 0, 20));
  if (written.ec != std::errc()) return {};
  std::string label(text, written.ptr);
  // A tick at zero reached from below prints as "-0" or "-0.00".
  if (label.find_first_not_of("-0.") == std::string::npos && label[0] == '-') label.erase(0, 1);
  return label;
}

}  // namespace quilmar
