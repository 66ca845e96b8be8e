// The literal field kernel: every cosine, sine and continuation factor evaluated
// directly, sums in increasing index order, no guard against overflow.
//
// Slow (about 2 K M N* trigonometric calls) and kept as the oracle of the fast kernel
// and the baseline of the benchmarks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/tng_session.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"

namespace quilmar {

bool ComputeTngFieldReferenceWith(TngSession& session, int32_t nStar,
                                  const TngKernelOptions& options) {
  constexpr double kPi = std::numbers::pi;
  const int32_t m = session.PointCount;
  const int32_t levelCount = session.DepthLevelCount;
  const double length = session.ProfileLength;
  const double delta = kPi / (m - 1);
  std::vector<double>& seriesA = session.SeriesA;
  std::vector<double>& seriesB = session.SeriesB;
  std::vector<double>& decay = session.DecayFactors;
  std::vector<double>& gradient = session.GradientRow;
  std::vector<double>& gnRow = session.GnRow;

  for (int32_t n = 1; n <= nStar; ++n) seriesB[n] = SineCoefficient(session, n, nStar);
  for (int32_t n = 1; n <= nStar; ++n) seriesA[n] = n * kPi * seriesB[n] / length;

  session.SectionMin = 1e38;
  session.SectionMax = -1e38;
  session.GnMax = -1e38;
  if (options.gnProbe) options.gnProbe->assign(static_cast<std::size_t>(levelCount) * m, 0.0);

  for (int32_t k = 1; k <= levelCount; ++k) {
    const double depth = std::fabs(session.DepthLevels[k]);
    for (int32_t n = 1; n <= nStar; ++n) decay[n] = std::exp(depth * (n * kPi) / length);

    double sum = 0.0;
    for (int32_t j = 1; j <= m; ++j) {
      const double phi = (j - 1) * delta;
      double c = 0.0;
      double s = 0.0;
      for (int32_t n = 1; n <= nStar; ++n) c += std::cos(n * phi) * seriesA[n] * decay[n];
      for (int32_t n = 1; n <= nStar; ++n) s += std::sin(n * phi) * seriesA[n] * decay[n];
      gradient[j] = std::hypot(c, s);
      sum += gradient[j];
    }
    const double mean = sum / (m - 1);

    for (int32_t j = 1; j <= m; ++j) {
      if (mean == 0.0) {
        gnRow[j] = kBlankValue;
        continue;
      }
      const double g = gradient[j] / mean;
      gnRow[j] = g;
      if (g > session.GnMax) {
        session.GnMax = g;
        session.GnMaxDepth = -session.DepthLevels[k];
      }
      if (g < session.SectionMin) session.SectionMin = g;
      if (g > session.SectionMax) session.SectionMax = g;
    }
    for (int32_t j = 1; j <= m; ++j) {
      session.GridRows[j - 1][levelCount - k] = static_cast<float>(gnRow[j]);
    }
    if (options.gnProbe) {
      std::copy(gnRow.begin() + 1, gnRow.begin() + 1 + m,
                options.gnProbe->begin() + static_cast<std::size_t>(k - 1) * m);
    }
  }

  FillSectionHeader(session);
  return true;
}

bool ComputeTngFieldReference(TngSession& session, int32_t nStar) {
  return ComputeTngFieldReferenceWith(session, nStar, {});
}

}  // namespace quilmar
