// The literal field kernel: every cosine, sine and continuation factor evaluated
// directly, sums in increasing index order, no guard against overflow.
//
// Slow (about 2 K M N* trigonometric calls) and kept as the oracle of the fast kernel
// and the baseline of the benchmarks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/profile_data.h"
#include "engine/section_data.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"

namespace quilmar {

// Forms the series coefficients once for this N*, then works level by level: the series summed at
// each point goes into GradientRow, its ratio to the level's mean into GnRow, and that row into
// the section. Both rows are overwritten at each level, while the extremes are reset on entry and
// run across all levels. Of the options only gnProbe is read. With nStar = 0 the sums are empty,
// so every node comes out blank.
void ComputeTngFieldReferenceWith(ProfileData& profile, SectionData& section, int32_t nStar,
                                  const TngKernelOptions& options) {
  constexpr double kPi = std::numbers::pi;
  const int32_t m = profile.PointCount;
  const int32_t levelCount = section.DepthLevelCount;
  const double length = section.ProfileLength;
  const double delta = kPi / (m - 1);
  std::vector<double>& seriesA = profile.SeriesA;
  std::vector<double>& seriesB = profile.SeriesB;
  std::vector<double>& decay = profile.DecayFactors;
  std::vector<double>& gradient = profile.GradientRow;
  std::vector<double>& gnRow = profile.GnRow;

  for (int32_t n = 1; n <= nStar; ++n) seriesB[n] = SineCoefficient(profile, n, nStar);
  for (int32_t n = 1; n <= nStar; ++n) seriesA[n] = n * kPi * seriesB[n] / length;

  section.SectionMin = 1e38;
  section.SectionMax = -1e38;
  section.GnMax = -1e38;
  if (options.gnProbe) options.gnProbe->assign(static_cast<std::size_t>(levelCount) * m, 0.0);

  for (int32_t k = 1; k <= levelCount; ++k) {
    const double depth = std::fabs(profile.DepthLevels[k]);
    // Grows with depth and with n: at a depth of L/10, term 50 is multiplied by exp(5 pi), about
    // 6.6e6.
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
    // M values over M - 1, so a uniform gradient with M = 101 gives Gn = 100/101, not 1.
    const double mean = sum / (m - 1);

    for (int32_t j = 1; j <= m; ++j) {
      // Avoids 0/0, and the continue keeps the blank value out of the extremes.
      if (mean == 0.0) {
        gnRow[j] = kBlankValue;
        continue;
      }
      const double g = gradient[j] / mean;
      gnRow[j] = g;
      // Strict, so equal maxima keep the shallowest level's depth.
      if (g > section.GnMax) {
        section.GnMax = g;
        section.GnMaxDepth = -profile.DepthLevels[k];
      }
      if (g < section.SectionMin) section.SectionMin = g;
      if (g > section.SectionMax) section.SectionMax = g;
    }
    for (int32_t j = 1; j <= m; ++j) {
      // Entries run from the deepest level up: with 5 levels, k = 1 goes to entry 4 and k = 5 to
      // entry 0.
      section.GridRows[j - 1][levelCount - k] = static_cast<float>(gnRow[j]);
    }
    if (options.gnProbe) {
      std::copy(gnRow.begin() + 1, gnRow.begin() + 1 + m,
                options.gnProbe->begin() + static_cast<std::size_t>(k - 1) * m);
    }
  }

  FillSectionHeader(section, profile);
}

void ComputeTngFieldReference(ProfileData& profile, SectionData& section, int32_t nStar) {
  ComputeTngFieldReferenceWith(profile, section, nStar, {});
}

}  // namespace quilmar
