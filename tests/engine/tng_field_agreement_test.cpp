// The fast kernel against the literal one, node by node, over profiles of several sizes
// and shapes, several depth ranges and the N* of a sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "kernel_outcome.h"
#include "tests/support/kernel_tolerance.h"

namespace quilmar {
namespace {

using testing_support::Kernel;
using testing_support::kKernelGnTolerance;
using testing_support::KernelOutcome;
using testing_support::LevelFinite;
using testing_support::LevelMaximum;
using testing_support::RunKernel;

constexpr double kSpacing = 12.5;  // metres between points

enum class Shape { Smooth, Noise, Constant, Step };

double ProfileValue(Shape shape, int32_t i, int32_t m) {
  const double length = (m - 1) * kSpacing;
  const double x = (i - 1) * kSpacing;
  switch (shape) {
    case Shape::Smooth: {
      // Two buried line masses of different depth, plus a gentle regional slope.
      const double d1 = 0.12 * length, x1 = 0.37 * length;
      const double d2 = 0.05 * length, x2 = 0.81 * length;
      return 4.0 * d1 * d1 / ((x - x1) * (x - x1) + d1 * d1) +
             1.5 * d2 * d2 / ((x - x2) * (x - x2) + d2 * d2) + 0.002 * x;
    }
    case Shape::Noise: {
      std::mt19937 generator(static_cast<uint32_t>(1000 * m + i));
      return static_cast<double>(generator()) / 4294967296.0 - 0.5;
    }
    case Shape::Constant:
      return 3.7;
    case Shape::Step:
      return i <= m / 2 ? 0.0 : 2.5;
  }
  return 0.0;
}

struct DepthRange {
  const char* name;
  double startFraction;  // h1 / L
  double endFraction;    // h2 / L
};

constexpr DepthRange kDefaultDepths{"Default", 0.0, 0.2};
constexpr DepthRange kAboveSurface{"AboveSurface", -0.05, 0.1};
constexpr DepthRange kDeep{"Deep", 0.3, 0.6};  // the literal kernel overflows at 500 points

struct AgreementCase {
  const char* name;
  Shape shape;
  int32_t pointCount;
  std::vector<DepthRange> depths;
  std::vector<int32_t> nStars;  // empty: every N* from 0 to M + 1
};
void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

bool WithinOneUlp(float a, float b) {
  const int64_t ia = std::bit_cast<int32_t>(a);
  const int64_t ib = std::bit_cast<int32_t>(b);
  return (ia < 0) == (ib < 0) && std::llabs(ia - ib) <= 1;
}

// Checks one section. Levels that the literal kernel could not compute (inf or NaN)
// are skipped, and so are then the section's extremes.
void CompareSections(const KernelOutcome& fast, const KernelOutcome& reference, int32_t m,
                     int32_t levels, int32_t nStar, const std::string& where) {
  int overflowedLevels = 0;
  for (int32_t k = 1; k <= levels; ++k) {
    for (int32_t j = 1; j <= m; ++j) {
      ASSERT_TRUE(std::isfinite(fast.Gn(m, k, j))) << where << " level " << k << " point " << j;
    }
    if (!LevelFinite(reference, m, k)) {
      ++overflowedLevels;
      continue;
    }
    for (int32_t j = 1; j <= m; ++j) {
      const double r = reference.Gn(m, k, j);
      const double f = fast.Gn(m, k, j);
      const std::size_t node = static_cast<std::size_t>(k - 1) * m + (j - 1);
      if (r == kBlankValue) {
        ASSERT_EQ(f, kBlankValue) << where << " level " << k << " point " << j;
        continue;
      }
      ASSERT_NEAR(f, r, kKernelGnTolerance) << where << " level " << k << " point " << j;
      ASSERT_TRUE(WithinOneUlp(fast.stored[node], reference.stored[node]))
          << where << " level " << k << " point " << j << ": " << fast.stored[node] << " vs "
          << reference.stored[node];
    }
  }
  if (overflowedLevels > 0) return;

  const bool anyValue = reference.sectionMax > -1e38;
  if (anyValue) {
    EXPECT_NEAR(fast.gnMax, reference.gnMax, kKernelGnTolerance * reference.gnMax) << where;
    EXPECT_NEAR(fast.sectionMax, reference.sectionMax, kKernelGnTolerance * reference.sectionMax)
        << where;
    EXPECT_NEAR(fast.sectionMin, reference.sectionMin, kKernelGnTolerance) << where;
  } else {
    EXPECT_EQ(fast.gnMax, -1e38) << where;
    EXPECT_EQ(fast.sectionMin, 1e38) << where;
    EXPECT_EQ(fast.sectionMax, -1e38) << where;
  }
  EXPECT_EQ(fast.header.zlo, fast.sectionMin) << where;
  EXPECT_EQ(fast.header.zhi, fast.sectionMax) << where;

  // At N* = 1 and 2 every node is (M - 1)/M up to rounding: the level is rounding's choice.
  if (anyValue && nStar >= 3) {
    std::vector<double> maxima;
    for (int32_t k = 1; k <= levels; ++k) maxima.push_back(LevelMaximum(reference, m, k));
    const auto best = std::max_element(maxima.begin(), maxima.end());
    double runnerUp = -1e38;
    for (auto it = maxima.begin(); it != maxima.end(); ++it) {
      if (it != best) runnerUp = std::max(runnerUp, *it);
    }
    if (*best > runnerUp * (1 + kKernelGnTolerance)) {
      EXPECT_EQ(fast.gnMaxDepth, reference.gnMaxDepth) << where;
    }
  }
}

class FieldAgreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(FieldAgreement, FastMatchesLiteralKernelWhereverItIsFinite) {
  const AgreementCase& c = GetParam();
  const int32_t m = c.pointCount;
  const double length = (m - 1) * kSpacing;
  for (const DepthRange& range : c.depths) {
    TngSession session;
    testing_support::LoadSyntheticProfile(session, m, kSpacing,
                                          [&](int32_t i) { return ProfileValue(c.shape, i, m); });
    const double h1 = range.startFraction * length;
    // Small profiles have a spacing wider than the range: keep at least two levels.
    const double h2 = std::max(range.endFraction * length, h1 + 1.5 * kSpacing);
    testing_support::PrepareSection(session, h1, h2);
    if (HasFatalFailure()) return;

    std::vector<int32_t> nStars = c.nStars;
    if (nStars.empty()) {
      for (int32_t n = 0; n <= m + 1; ++n) nStars.push_back(n);
    }
    for (int32_t nStar : nStars) {
      const std::string where = std::string(range.name) + " N*=" + std::to_string(nStar);
      session.GnMaxDepth = 4321.0;  // a call with an all-blank section keeps it
      const KernelOutcome reference = RunKernel(session.Profile(), session.Section(), Kernel::Reference, nStar);
      // Measured and estimated FFT plans round differently, and so do the two ways of
      // forming a level's sums (whichever a length would take); all must agree.
      for (const FftPlanKind plans : {FftPlanKind::Measured, FftPlanKind::Estimated}) {
        for (const LevelTransformKind transform :
             {LevelTransformKind::RealFft, LevelTransformKind::Chirp}) {
          const std::string how =
              where + (plans == FftPlanKind::Measured ? " measured" : " estimated") +
              (transform == LevelTransformKind::Chirp ? " chirp" : " real FFT");
          session.GnMaxDepth = 4321.0;
          const KernelOutcome fast = RunKernel(session.Profile(), session.Section(), Kernel::Fast,
                                               nStar, {.plans = plans, .transform = transform});
          CompareSections(fast, reference, m, session.DepthLevelCount, nStar, how);
          if (HasFatalFailure()) return;
          if (reference.sectionMax == -1e38) {
            EXPECT_EQ(fast.gnMaxDepth, 4321.0) << how;
          }
        }
      }
    }
  }
}

const std::vector<DepthRange> kAllDepths = {kDefaultDepths, kAboveSurface, kDeep};
// At 500 points a subset of the sweep's N* keeps the literal kernel quick; it includes
// the last terms (M - 1, M, and M + 1 which folds onto the transform's wrap-around).
const std::vector<int32_t> kLargeNStars = {2, 97, 498, 500, 501};

INSTANTIATE_TEST_SUITE_P(
    Profiles, FieldAgreement,
    testing::Values(
        AgreementCase{"Smooth3", Shape::Smooth, 3, kAllDepths, {}},
        AgreementCase{"Smooth10", Shape::Smooth, 10, kAllDepths, {}},
        AgreementCase{"Smooth101", Shape::Smooth, 101, kAllDepths, {}},
        AgreementCase{"Smooth500", Shape::Smooth, 500, {kDefaultDepths, kDeep}, kLargeNStars},
        AgreementCase{"Noise3", Shape::Noise, 3, kAllDepths, {}},
        AgreementCase{"Noise10", Shape::Noise, 10, kAllDepths, {}},
        AgreementCase{"Noise101", Shape::Noise, 101, kAllDepths, {}},
        AgreementCase{"Noise500", Shape::Noise, 500, {kDefaultDepths, kDeep}, kLargeNStars},
        AgreementCase{"Constant10", Shape::Constant, 10, kAllDepths, {}},
        AgreementCase{"Constant101", Shape::Constant, 101, {kDefaultDepths}, {}},
        AgreementCase{"Step10", Shape::Step, 10, kAllDepths, {}},
        AgreementCase{"Step101", Shape::Step, 101, kAllDepths, {}},
        AgreementCase{"Step500", Shape::Step, 500, {kDefaultDepths}, kLargeNStars}),
    [](const testing::TestParamInfo<AgreementCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
