// The trend the sweep removes: the line through the first and the last point, so that a
// purely linear profile leaves nothing and a trend added to a body changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tng_field.h"
#include "engine_test_support.h"
#include "kernel_outcome.h"
#include "tests/support/kernel_tolerance.h"

namespace quilmar {
namespace {

using testing_support::Fields;
using testing_support::Kernel;
using testing_support::kKernelGnTolerance;
using testing_support::LoadSyntheticProfile;
using testing_support::RecordingSweepHost;
using testing_support::RunKernel;

constexpr int32_t kPoints = 101;
constexpr double kSpacing = 10.0;

// Regression: a slope taken to the last point but one, divided by M - 1, leaves a ramp
// that ends in a jump at the last point; the series turns the jump into a strong false
// source there (Gn about 17 at N* = 40). Values exact in binary make the mended detrend
// exactly zero, hence a blank section for every N*.
TEST(Detrend, PurelyLinearProfileLeavesABlankSectionForEveryN) {
  TngSession session;
  LoadSyntheticProfile(session, kPoints, kSpacing, [](int32_t i) { return 0.5 * (i - 1); });
  RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(session, Fields(0, 200, 1, 100, 1), '.', host).kind, SweepKind::Completed);
  EXPECT_EQ(session.TrendSlope, 0.5);
  for (int32_t i = 1; i <= kPoints; ++i) ASSERT_EQ(session.ProfileValues[i], 0.0) << i;
  ASSERT_EQ(session.GnMaxByN.size(), 101u);
  for (std::size_t s = 1; s < session.GnMaxByN.size(); ++s) {
    EXPECT_EQ(session.GnMaxByN[s], -1e38) << "N* " << session.SweptN[s];
  }
  EXPECT_EQ(session.SectionMax, -1e38);
}

// Adding any number rounds the anomaly's last bits, and high N* magnify those (at N* near
// M the change reaches 1e-8 whatever the kernel), so the comparison stops at N* = M / 2.
TEST(Detrend, LinearTrendAddedToABodyLeavesTheSectionUnchanged) {
  constexpr double kLength = (kPoints - 1) * kSpacing;
  const auto body = [](int32_t i) {
    const double x = (i - 1) * kSpacing, d = 0.08 * kLength, x0 = 0.62 * kLength;
    return 1.8 * d * d / ((x - x0) * (x - x0) + d * d);
  };
  TngSession plain;
  LoadSyntheticProfile(plain, kPoints, kSpacing, body);
  TngSession trended;
  LoadSyntheticProfile(trended, kPoints, kSpacing,
                       [&](int32_t i) { return body(i) + 20.0 - 0.07 * (i - 1); });
  RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(plain, Fields(0, 250, 1, 50, 7), '.', host).kind, SweepKind::Completed);
  ASSERT_EQ(RunTngSweep(trended, Fields(0, 250, 1, 50, 7), '.', host).kind, SweepKind::Completed);

  ASSERT_EQ(plain.GnMaxByN.size(), trended.GnMaxByN.size());
  for (std::size_t s = 1; s < plain.GnMaxByN.size(); ++s) {
    EXPECT_NEAR(trended.GnMaxByN[s], plain.GnMaxByN[s], kKernelGnTolerance)
        << "N* " << plain.SweptN[s];
  }
  for (int32_t nStar : {3, 25, 50}) {
    const auto a = RunKernel(plain.Profile(), plain.Section(), Kernel::Fast, nStar);
    const auto b = RunKernel(trended.Profile(), trended.Section(), Kernel::Fast, nStar);
    for (std::size_t node = 0; node < a.gn.size(); ++node) {
      ASSERT_NEAR(b.gn[node], a.gn[node], kKernelGnTolerance) << "N* " << nStar << " node " << node;
    }
  }
}

}  // namespace
}  // namespace quilmar
