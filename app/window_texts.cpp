// Texts the window builds from values.
#include "app/window_texts.h"

#include <cmath>

#include "core/number_text.h"
#include "core/profile_spacing.h"

namespace quilmar {

std::string LastNCaption(int32_t pointCount) {
  return "End number of Fourier coeff. N*(max " +
         FormatInteger(static_cast<int64_t>(pointCount) - 1) + ")";
}

namespace {

// Metres to the decimetre, as the stations are surveyed.
std::string Metres(double value, char decimalSeparator) {
  return FormatGeneral(std::round(value * 10) / 10 + 0.0, decimalSeparator) + " m";
}

}  // namespace

std::string UnevenSpacingQuestion(const ProfileSpacing& s, char decimalSeparator) {
  const auto m = [decimalSeparator](double value) { return Metres(value, decimalSeparator); };
  return "The points of this profile are unevenly spaced (median gap " + m(s.medianGap) +
         ", largest " + m(s.largestGap) + "), but the calculation takes them as evenly "
         "spaced: point " + FormatInteger(s.largestShiftPoint) + " lies " + m(s.largestShift) +
         " from where it is placed, so distances and depths would not be true ones.\n\n"
         "Resample the profile to its median spacing of " + m(s.medianGap) +
         "? (No keeps the points as they are.)";
}

}  // namespace quilmar
