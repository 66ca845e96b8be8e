// What both field kernels share: the smoothed sine series of the detrended anomaly.
#include <cmath>
#include <numbers>

#include "core/profile_data.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"

namespace quilmar {

double TrapezoidSineSum(const std::vector<double>& values, int32_t pointCount, int32_t n) {
  const int32_t m = pointCount;
  double sumFromSecond = 0.0;  // i = 2..M
  double sumToLastButOne = 0.0;  // i = 1..M-1
  for (int32_t i = 1; i <= m; ++i) {
    // The angle is formed from the integer product, as the two sums always formed it.
    const double angle =
        static_cast<double>(static_cast<int64_t>(i - 1) * n) * std::numbers::pi / (m - 1);
    const double s = std::sin(angle) * values[i];
    if (i >= 2) sumFromSecond += s;
    if (i <= m - 1) sumToLastButOne += s;
  }
  return 0.5 * (sumFromSecond + sumToLastButOne);
}

double SmoothedSineCoefficient(double sineSum, int32_t n, int32_t nStar, int32_t pointCount) {
  const double c = n * std::numbers::pi / nStar;
  const double sigma = std::sin(c) / c;
  return 2 * sineSum * sigma * sigma / (pointCount - 1);
}

double SineCoefficient(const ProfileData& profile, int32_t n, int32_t nStar) {
  return SmoothedSineCoefficient(TrapezoidSineSum(profile.ProfileValues, profile.PointCount, n), n,
                                 nStar, profile.PointCount);
}

}  // namespace quilmar
