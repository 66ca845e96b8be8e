// Synthetic profiles and the default sweep of the benchmark programs.
#include "bench_profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/profile_reader.h"

namespace quilmar::bench {

// Makes repeatable input for the benchmarks: a profile from a formula and a fixed-seed generator,
// and the default sweep over it, both as field texts and as a list of N*. DefaultSweepFields works
// from a loaded profile, so LoadBenchProfile comes first. A message from the sweep ends the
// process, so a refused sweep is not timed.
void SilentSweepHost::ShowMessage(std::string_view text) {
  // A refusal means the benchmark itself is wrong.
  std::fprintf(stderr, "sweep refused: %.*s\n", static_cast<int>(text.size()), text.data());
  std::abort();
}

void LoadBenchProfile(ProfileData& profile, int32_t pointCount) {
  constexpr double kSpacing = 10.0;
  const double length = (pointCount - 1) * kSpacing;
  profile.MaxPoints = kMaxPoints;
  profile.ProfileX.assign(1, 0.0);
  profile.ProfileCba.assign(1, 0.0);
  std::mt19937 noise(12345);
  for (int32_t i = 1; i <= pointCount; ++i) {
    const double x = (i - 1) * kSpacing;
    // d1 is a half-width: with 101 points the first peak adds 5.0 at x = 350 and 2.5 at 270 and
    // 430.
    const double d1 = 0.08 * length, x1 = 0.35 * length;
    const double d2 = 0.03 * length, x2 = 0.7 * length;
    const double cba = 5.0 * d1 * d1 / ((x - x1) * (x - x1) + d1 * d1) +
                       2.0 * d2 * d2 / ((x - x2) * (x - x2) + d2 * d2) + 40.0 - 0.001 * x +
                       0.01 * (static_cast<double>(noise()) / 4294967296.0 - 0.5);
    profile.ProfileX.push_back(x);
    profile.ProfileCba.push_back(cba);
  }
  profile.PointCount = pointCount;
  profile.XMin = 0.0;
  profile.XMax = length;
  SilentSweepHost host;
  if (!AllocProfileBuffers(profile, host)) std::abort();
}

SweepFieldTexts DefaultSweepFields(const ProfileData& profile) {
  const ProfileDefaults defaults = DefaultsForProfile(profile, '.');
  return {"0", defaults.endDepthText, "1", defaults.lastNText, defaults.stepText};
}

std::vector<int32_t> DefaultSweepNStars(int32_t pointCount) {
  // 2000 points give 2049 / 100 = 20, so N* runs 1, 21, up to 1981. Below 51 points the quotient
  // is 0, and without the floor of 1 the loop would not end.
  const int32_t step = std::max(1, (pointCount + 49) / 100);
  std::vector<int32_t> nStars;
  for (int32_t n = 1; n <= pointCount - 1; n += step) nStars.push_back(n);
  return nStars;
}

}  // namespace quilmar::bench
