// The sine sums by transform against the direct sums, and the kernel that uses them
// against the kernel's own sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/sine_sums.h"
#include "engine/tng_field.h"
#include "engine_test_support.h"
#include "kernel_outcome.h"
#include "tests/support/kernel_tolerance.h"

namespace quilmar {
namespace {

using testing_support::Kernel;
using testing_support::KernelOutcome;
using testing_support::LoadSyntheticProfile;
using testing_support::PrepareSection;
using testing_support::RunKernel;

// A body, an offset and a rough alternating part, so that low and high terms all count.
double Anomaly(int32_t i, int32_t m) {
  const double x = static_cast<double>(i - 1) / (m - 1);
  return 40.0 / (1.0 + 90.0 * (x - 0.37) * (x - 0.37)) + 5.0 + ((i * 7919) % 13 - 6) * 0.3;
}

std::vector<double> Values(int32_t m) {
  std::vector<double> values(static_cast<std::size_t>(m) + 2, 0.0);
  for (int32_t i = 1; i <= m; ++i) values[static_cast<std::size_t>(i)] = Anomaly(i, m);
  return values;
}

// Every term the kernel can use, the two beyond M - 1 included; odd and even transform
// lengths, and the smallest profile the transform takes.
TEST(InteriorSineSums, MatchTheDirectSumsForEveryTerm) {
  for (const int32_t m : {4, 5, 8, 101, 1000, 2001}) {
    SCOPED_TRACE("M = " + std::to_string(m));
    const std::vector<double> values = Values(m);
    std::vector<double> sums;
    InteriorSineSums(values, m, sums);
    ASSERT_EQ(sums.size(), static_cast<std::size_t>(m) + 2);
    EXPECT_EQ(sums[0], 0.0);
    double scale = 0;
    for (int32_t i = 1; i <= m; ++i) scale += std::fabs(values[static_cast<std::size_t>(i)]);
    for (int32_t n = 1; n <= m + 1; ++n) {
      double direct = 0;
      for (int32_t i = 2; i < m; ++i) {
        const double angle = std::numbers::pi * (i - 1) * n / (m - 1);
        direct += std::sin(angle) * values[static_cast<std::size_t>(i)];
      }
      ASSERT_NEAR(sums[static_cast<std::size_t>(n)], direct, 1e-13 * scale) << "n = " << n;
    }
  }
}

TEST(InteriorSineSums, ProfilesTooShortGiveZeroSums) {
  for (const int32_t m : {0, 2, 3}) {
    std::vector<double> sums = {9.0};
    InteriorSineSums(Values(m), m, sums);
    EXPECT_EQ(sums, std::vector<double>(static_cast<std::size_t>(m) + 2, 0.0)) << "M = " << m;
  }
}

// The kernel on the transform's sums gives the same Gn as on its own, to the kernels'
// tolerance, up to N* = M + 1; and a section that switches between the two ways on one
// anomaly gets each way's own sums, not the ones kept from the other. With few terms the
// two ways may round alike on some machine's FFT, so only the sweep as a whole must
// show the transform's last bits somewhere.
TEST(SineSumsByTransform, GiveTheKernelsGnAndAreNotKeptForTheDirectWay) {
  constexpr int32_t kPoints = 301;
  constexpr double kSpacing = 10.0;
  TngSession session;
  LoadSyntheticProfile(session, kPoints, kSpacing, [](int32_t i) { return Anomaly(i, kPoints); });
  PrepareSection(session, 0.0, 0.2 * (kPoints - 1) * kSpacing);
  ASSERT_FALSE(HasFatalFailure());
  const auto sameBits = [](const KernelOutcome& a, const KernelOutcome& b) {
    return a.gn.size() == b.gn.size() &&
           std::memcmp(a.gn.data(), b.gn.data(), a.gn.size() * sizeof(double)) == 0;
  };
  ProfileData& profile = session.Profile();
  SectionData& section = session.Section();
  bool transformSeen = false;
  for (const int32_t nStar : {3, 40, 150, kPoints + 1}) {
    SCOPED_TRACE("N* " + std::to_string(nStar));
    InvalidateTngEngineCache(section);
    const KernelOutcome direct = RunKernel(profile, section, Kernel::Fast, nStar);
    const KernelOutcome transformed =
        RunKernel(profile, section, Kernel::Fast, nStar, {.sineSumsByTransform = true});
    ASSERT_EQ(transformed.gn.size(), direct.gn.size());
    transformSeen = transformSeen || !sameBits(transformed, direct);
    for (std::size_t node = 0; node < direct.gn.size(); ++node) {
      ASSERT_NEAR(transformed.gn[node], direct.gn[node], testing_support::kKernelGnTolerance)
          << "node " << node;
    }
    EXPECT_TRUE(sameBits(RunKernel(profile, section, Kernel::Fast, nStar), direct))
        << "the transform's sums were kept for the direct way";
  }
  EXPECT_TRUE(transformSeen) << "the transform's sums were not used";
}

}  // namespace
}  // namespace quilmar
