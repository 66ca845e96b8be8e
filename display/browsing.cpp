// The step rule, the navigator's wrap, the chart read-back and the image probe.
#include "display/browsing.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "display/charts.h"
#include "display/grid_image.h"

namespace quilmar {

// Rounds n down to a multiple of step, but never below 1. With step 5, 13 becomes 10 and 3 becomes
// 1, both flagged true; 10 comes back as it is, flagged false. The flag marks a remainder, so n =
// 1 is flagged too although its value stays 1.
StepRuleResult ApplyStepRule(int32_t n, int32_t step) {
  if (step < 1) return {n, false};  // no sweep has set a step
  if (n % step <= 0) return {n, false};
  return {std::max(step * (n / step), int32_t{1}), true};
}

std::optional<std::string> SweepRangeRefusal(const SweepResults& results, int32_t n) {
  if (n >= results.NFirst && n <= results.NLast) return std::nullopt;
  return "N* must be between " + FormatInteger(results.NFirst) + " and " +
         FormatInteger(results.NLast);
}

int32_t NavigatorNextPosition(int32_t position, bool up, int32_t minimum, int32_t maximum,
                              int32_t step) {
  // Summed in 64 bits so that a position near the int32_t limits cannot overflow before the range
  // tests. A wrap lands on the opposite limit and drops the excess: in 1..20 with step 5, up from
  // 18 gives 1.
  const int64_t next = int64_t{position} + (up ? int64_t{step} : -int64_t{step});
  if (next > maximum) return minimum;
  if (next < minimum) return maximum;
  return static_cast<int32_t>(next);
}

std::string ChartClickText(const SweepResults& results, ResultChart chart, int X, int Y,
                           int panelWidth, int panelHeight, char decimalSeparator) {
  const GrowableSequence& values =
      chart == ResultChart::GnMax ? results.GnMaxByN : results.DepthOfGnMaxByN;
  const ChartGeometry g = ChartGeometryFor(panelWidth, panelHeight);
  const ChartScales s = ChartScalesFor(results.SweptN, values, g);
  if (s.pointCount < 1) return {};

  // Nearest whole N to the click, kept as a double until it is known to be in range, since casting
  // NaN or a huge value to int32_t is undefined.
  const double n = std::floor(s.xmin + (X - g.x0) / s.sx + 0.5);
  int32_t clamped = results.NFirst;  // also for NaN
  if (n > results.NLast) {
    clamped = results.NLast;
  } else if (n >= results.NFirst) {
    clamped = static_cast<int32_t>(n);
  }
  // Read from the click's height, not from the series; pixel Y grows downwards, hence g.y0 - Y.
  const double value = s.ymin + (g.y0 - Y) / s.sy;
  const char* label = chart == ResultChart::GnMax ? "    GnMax = " : "    Depth for GnMax = ";
  return "N = " + FormatGeneral(clamped, decimalSeparator) + label +
         FormatGeneral(value, decimalSeparator);
}

// The image's rows are counted from the panel's bottom edge; a pixel's point lies one
// pixel below the row's top, at (ImageHeight - 1 - Y) pixels above ylo.
std::optional<std::string> ProbeText(const ProfileData& profile, const SectionData& section,
                                     const SectionRaster& raster, int X, int Y,
                                     char decimalSeparator) {
  const int64_t row = int64_t{raster.ImageHeight} - Y;
  // With ImageHeight 200 and RasterRows 150, Y = 50 is the topmost row answered.
  if (row > raster.RasterRows) return std::nullopt;
  const SurferGridHeader& h = section.GridHeader;
  const double x = X * raster.PixelSize + h.xlo;
  const double z = static_cast<double>(row) * raster.PixelSize + h.ylo - raster.PixelSize;
  const double v = SampleGrid(profile, section, x, z);
  // Only the printed coordinates are floored, so z = -12.3 shows as -13; the sample uses the
  // unrounded point.
  return "X=" + FormatGeneral(std::floor(x), decimalSeparator) +
         "     Z=" + FormatGeneral(std::floor(z), decimalSeparator) +
         "     V=" + FormatGeneral(v, decimalSeparator);
}

}  // namespace quilmar
