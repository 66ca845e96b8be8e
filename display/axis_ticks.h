// Round tick values for the axes of report figures: steps of 1, 2 or 5 times a power of
// ten, labelled with as many decimals as the step needs. No Qt.
#pragma once

#include <string>
#include <vector>

namespace quilmar {

struct AxisTicks {
  std::vector<double> values;  // ascending, all within the range
  int decimals = 0;            // for the labels
};

// About `wanted` (at least 2) ticks over [from, to] (either order); none for a range that
// is empty or not finite.
AxisTicks RoundTicks(double from, double to, int wanted);

// The label of a tick: `decimals` decimals, '.' as the mark, never "-0".
std::string TickLabel(double value, int decimals);

}  // namespace quilmar
