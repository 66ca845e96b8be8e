// Texts the window builds from values.
#include "app/window_texts.h"

#include <cmath>
#include <cstdio>

#include "core/number_text.h"
#include "core/profile_spacing.h"

namespace quilmar {

std::string LastNCaption(int32_t pointCount) {
  // Widened to 64 bits before the subtraction, so that no `pointCount` can overflow; 100 points
  // give 99.
  return "End number of Fourier coeff. N*(max " +
         FormatInteger(static_cast<int64_t>(pointCount) - 1) + ")";
}

namespace {

// Metres to the decimetre, as the stations are surveyed.
std::string Metres(double value, char decimalSeparator) {
  // 12.34 becomes 123.4, rounds to 123 and gives 12.3. Adding 0.0 turns a negative zero into a
  // plain one: -0.04 rounds to -0.0 and would otherwise keep its sign.
  return FormatGeneral(std::round(value * 10) / 10 + 0.0, decimalSeparator) + " m";
}

}  // namespace

std::string UnevenSpacingQuestion(const ProfileSpacing& s, char decimalSeparator) {
  const auto m = [decimalSeparator](double value) { return Metres(value, decimalSeparator); };
  // The median gap appears twice, as a finding and as the spacing offered; both go through `m`, so
  // the two read alike.
  return "The points of this profile are unevenly spaced (median gap " + m(s.medianGap) +
         ", largest " + m(s.largestGap) + "), but the calculation takes them as evenly "
         "spaced: point " + FormatInteger(s.largestShiftPoint) + " lies " + m(s.largestShift) +
         " from where it is placed, so distances and depths would not be true ones.\n\n"
         "Resample the profile to its median spacing of " + m(s.medianGap) +
         "? (No keeps the points as they are.)";
}

std::string SectionViewTitle(int32_t nStar, const std::string& profileFileName) {
  std::string title = "Gn for N* = " + std::to_string(nStar);
  if (!profileFileName.empty()) title += "  -  " + profileFileName;
  return title;
}

std::string SourceMarkLabel(std::size_t number, double depth, double depthLow,
                            double depthHigh, int32_t nStar, std::string_view kind) {
  char label[96];
  // Whole metres, so 119.6 shows as 120. snprintf cuts an overlong text to the buffer and still
  // terminates it.
  std::snprintf(label, sizeof label, "S%zu: %.0f m (%.0f-%.0f), N* %d", number, depth, depthLow,
                depthHigh, static_cast<int>(nStar));
  std::string text = label;
  // Appended outside the fixed buffer, so a long kind is not cut.
  if (!kind.empty()) text.append(", ").append(kind);
  return text;
}

}  // namespace quilmar
