// The rules of browsing and probing the results, apart from the widgets that trigger them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/profile_data.h"
#include "display/section_raster.h"
#include "engine/section_data.h"
#include "engine/sweep_results.h"

namespace quilmar {

struct StepRuleResult {
  int32_t n;
  bool corrected;  // msg::kNCorrectedForStep is to be shown
};
// A remainder of n / step above 0 (the remainder has the sign of n) brings n down to
// step * (n / step), then to 1 at least. A step below 1 leaves n as it is.
StepRuleResult ApplyStepRule(int32_t n, int32_t step);

// The plain message that refuses a typed N* outside the last sweep's NFirst..NLast, where
// the section has no prepared levels and arrays ("N* must be between 1 and 99"), or
// nothing when n lies in the range.
std::optional<std::string> SweepRangeRefusal(const SweepResults& results, int32_t n);

// The navigator's next position from `position` by +step (up) or -step (down),
// wrapping past maximum to minimum and below minimum to maximum.
int32_t NavigatorNextPosition(int32_t position, bool up, int32_t minimum, int32_t maximum,
                              int32_t step);

enum class ResultChart { GnMax, Depth };
// The chart reading for a click at panel pixel (X, Y) on a chart, read back through the
// chart's geometry and scales: "N = " N "    GnMax = " value (or "    Depth for GnMax = "),
// N kept within NFirst..NLast. Empty when the chart has no point.
std::string ChartClickText(const SweepResults& results, ResultChart chart, int X, int Y,
                           int panelWidth, int panelHeight, char decimalSeparator);

// The probe's text for the pointer at (X, Y) over the image: "X=" ⌊x⌋ "     Z=" ⌊z⌋
// "     V=" value, x and z in metres; nothing when the pointer is above the picture
// (more than RasterRows rows above the panel's bottom edge).
std::optional<std::string> ProbeText(const ProfileData& profile, const SectionData& section,
                                     const SectionRaster& raster, int X, int Y,
                                     char decimalSeparator);

}  // namespace quilmar
