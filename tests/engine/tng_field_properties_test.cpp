// What a section must satisfy whatever the kernel: where Gn peaks over a known source,
// the layout of GridRows and the header, blank sections, the series coefficients of a
// pure sine, the level normalisation, freedom from overflow, the same bits on any number
// of threads, invariance under the anomaly's units, and sine sums that follow the anomaly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tng_field.h"
#include "engine_test_support.h"
#include "kernel_outcome.h"
#include "tests/support/kernel_tolerance.h"

namespace quilmar {
namespace {

using testing_support::Kernel;
using testing_support::kKernelGnTolerance;
using testing_support::KernelOutcome;
using testing_support::LevelFinite;
using testing_support::LoadSyntheticProfile;
using testing_support::PrepareSection;
using testing_support::RunKernel;

constexpr double kSpacing = 10.0;  // metres

// A horizontal line mass at depth d below x0, in mGal up to a constant factor.
double LineMass(double x, double x0, double depth) {
  return 3.0 * depth * depth / ((x - x0) * (x - x0) + depth * depth);
}

void LoadLineMass(TngSession& session, int32_t m, double x0Fraction, double depthFraction) {
  const double length = (m - 1) * kSpacing;
  LoadSyntheticProfile(session, m, kSpacing, [&](int32_t i) {
    return LineMass((i - 1) * kSpacing, x0Fraction * length, depthFraction * length);
  });
}

const char* KernelName(Kernel kernel) { return kernel == Kernel::Fast ? "fast" : "literal"; }

// ---------------------------------------------------------------------------------------
// Over a buried line mass, a moderate N* puts the largest Gn above the mass, near its
// depth. Read back through the documented layout of GridRows, this also pins the layout:
// row c is point c + 1, entry K - k is level k.

struct SourceCase {
  const char* name;
  int32_t nStar;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class BuriedLineMass : public testing::TestWithParam<SourceCase> {};

TEST_P(BuriedLineMass, GnPeaksAboveTheMassNearItsDepth) {
  constexpr int32_t kPoints = 201;
  constexpr double kLength = (kPoints - 1) * kSpacing;
  constexpr double kX0 = 0.4 * kLength;
  constexpr double kDepth = 0.1 * kLength;
  TngSession session;
  LoadLineMass(session, kPoints, 0.4, 0.1);
  PrepareSection(session, 0.0, 0.3 * kLength);
  ASSERT_FALSE(HasFatalFailure());
  const int32_t levels = session.DepthLevelCount;
  ComputeTngField(session.Profile(), session.Section(), GetParam().nStar);

  int32_t bestRow = -1, bestEntry = -1;
  float best = -1.0f;
  for (int32_t row = 0; row < kPoints; ++row) {
    for (int32_t entry = 0; entry < levels; ++entry) {
      if (session.GridRows[row][entry] > best) {
        best = session.GridRows[row][entry];
        bestRow = row;
        bestEntry = entry;
      }
    }
  }
  const double x = session.XMin + bestRow * kSpacing;           // point bestRow + 1
  const int32_t level = levels - bestEntry;                     // entry K - k
  const double depth = -session.DepthLevels[level];
  EXPECT_NEAR(x, kX0, kSpacing);
  EXPECT_NEAR(depth, kDepth, 0.5 * kDepth);
  EXPECT_EQ(depth, session.GnMaxDepth);
  EXPECT_FLOAT_EQ(best, static_cast<float>(session.GnMax));
}

INSTANTIATE_TEST_SUITE_P(ModerateNStar, BuriedLineMass,
                         testing::Values(SourceCase{"N7", 7}, SourceCase{"N19", 19},
                                         SourceCase{"N31", 31}, SourceCase{"N46", 46}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// Levels above the surface are continued like those at the same depth below it, and the
// shallower of two equal maxima wins: with the section starting 590 m above the surface,
// the maximum lies at a level above it, and its depth is negative there.

TEST(GnMaxDepth, IsMinusZNegativeAboveTheSurface) {
  for (Kernel kernel : {Kernel::Fast, Kernel::Reference}) {
    TngSession session;
    LoadLineMass(session, 201, 0.4, 0.1);  // 2000 m, the mass 200 m deep
    PrepareSection(session, -590.0, 600.0);
    ASSERT_FALSE(HasFatalFailure());
    const KernelOutcome o = RunKernel(session.Profile(), session.Section(), kernel, 31);
    SCOPED_TRACE(KernelName(kernel));
    EXPECT_LT(o.gnMaxDepth, 0.0);
    // It is one of the levels, read as -z.
    bool atALevel = false;
    for (int32_t k = 1; k <= session.DepthLevelCount; ++k) {
      atALevel = atALevel || -session.DepthLevels[k] == o.gnMaxDepth;
    }
    EXPECT_TRUE(atALevel) << o.gnMaxDepth;
  }
}

// ---------------------------------------------------------------------------------------
// The header's y range is that of the levels, so that readers place every row at its
// level: ylo is the deepest level even when it lies below -h2. The identifier is not the
// kernel's to write.

TEST(SectionHeader, DeclaresTheLevelsItHoldsAndLeavesTheIdentifier) {
  for (Kernel kernel : {Kernel::Fast, Kernel::Reference}) {
    TngSession session;
    LoadLineMass(session, 11, 0.5, 0.2);  // spacing 10: levels 0, -10, -20, -30 for h2 = 25
    PrepareSection(session, 0.0, 25.0);
    ASSERT_FALSE(HasFatalFailure());
    std::memcpy(session.GridHeader.id, "none", 4);
    const KernelOutcome o = RunKernel(session.Profile(), session.Section(), kernel, 6);
    SCOPED_TRACE(KernelName(kernel));
    EXPECT_EQ(std::string(o.header.id, 4), "none");
    EXPECT_EQ(o.header.nx, 11);
    EXPECT_EQ(o.header.ny, 4);
    EXPECT_EQ(o.header.xlo, 0.0);
    EXPECT_EQ(o.header.xhi, 100.0);
    EXPECT_EQ(o.header.ylo, -30.0);
    EXPECT_EQ(o.header.yhi, -0.0);
    EXPECT_EQ(o.header.zlo, o.sectionMin);
    EXPECT_EQ(o.header.zhi, o.sectionMax);
    EXPECT_EQ(o.gnMax, o.sectionMax);
    EXPECT_LT(o.sectionMin, o.sectionMax);
  }
}

// ---------------------------------------------------------------------------------------
// Equal maxima at several levels: the shallowest wins. With one term the fast kernel's
// levels differ only by a common factor, which it divides out, so they tie exactly.

TEST(GnMaxTies, TheShallowestOfEqualMaximaGivesTheDepth) {
  TngSession session;
  LoadLineMass(session, 50, 0.5, 0.1);
  PrepareSection(session, 30.0, 200.0);
  ASSERT_FALSE(HasFatalFailure());
  const KernelOutcome o = RunKernel(session.Profile(), session.Section(), Kernel::Fast, 1);
  const std::size_t m = 50;
  ASSERT_GT(session.DepthLevelCount, 2);
  for (int32_t k = 2; k <= session.DepthLevelCount; ++k) {
    ASSERT_TRUE(std::equal(o.gn.begin(), o.gn.begin() + m, o.gn.begin() + (k - 1) * m)) << k;
  }
  EXPECT_EQ(o.gnMaxDepth, 30.0);
}

// ---------------------------------------------------------------------------------------
// A section with no value: every node holds the blank float, the extremes keep their
// start values and GnMaxDepth keeps whatever it held.

struct BlankCase {
  const char* name;
  bool zeroAnomaly;
  int32_t nStar;
};
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

class BlankSection : public testing::TestWithParam<BlankCase> {};

TEST_P(BlankSection, IsBlankEverywhereAndKeepsGnMaxDepth) {
  const BlankCase& c = GetParam();
  for (Kernel kernel : {Kernel::Fast, Kernel::Reference}) {
    SCOPED_TRACE(KernelName(kernel));
    TngSession session;
    LoadLineMass(session, 40, 0.3, 0.1);
    PrepareSection(session, 0.0, 80.0);
    ASSERT_FALSE(HasFatalFailure());
    if (c.zeroAnomaly) std::fill(session.ProfileValues.begin(), session.ProfileValues.end(), 0.0);
    InvalidateTngEngineCache(session);
    session.GnMaxDepth = 77.0;
    const KernelOutcome o = RunKernel(session.Profile(), session.Section(), kernel, c.nStar);
    for (float value : o.stored) ASSERT_EQ(std::bit_cast<uint32_t>(value), 0x7EFFFFEEu);
    EXPECT_EQ(o.gnMax, -1e38);
    EXPECT_EQ(o.gnMaxDepth, 77.0);
    EXPECT_EQ(o.header.zlo, 1e38);
    EXPECT_EQ(o.header.zhi, -1e38);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlankSection,
                         testing::Values(BlankCase{"NoTerms", false, 0},
                                         BlankCase{"ZeroAnomaly", true, 9},
                                         BlankCase{"ZeroAnomalyAllTerms", true, 41}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// The sine coefficients of one pure sine mode p of the profile: the discrete sine sums
// are orthogonal, so B_p = sigma_p^2 and every other B_n vanishes.

struct ModeCase {
  const char* name;
  int32_t pointCount;
  int32_t mode;
  int32_t nStar;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PureSineMode : public testing::TestWithParam<ModeCase> {};

TEST_P(PureSineMode, HasTheSmoothedCoefficientOfItsOwnTermOnly) {
  constexpr double kCoefficientTol = 1e-12;
  const ModeCase& c = GetParam();
  const int32_t m = c.pointCount;
  TngSession session;
  LoadSyntheticProfile(session, m, kSpacing, [](int32_t) { return 0.0; });
  for (int32_t i = 1; i <= m; ++i) {
    session.ProfileValues[i] = std::sin(std::numbers::pi * c.mode * (i - 1) / (m - 1));
  }
  for (int32_t n = 1; n <= c.nStar; ++n) {
    const double angle = n * std::numbers::pi / c.nStar;
    const double sigma = std::sin(angle) / angle;
    const double expected = n == c.mode ? sigma * sigma : 0.0;
    EXPECT_NEAR(SineCoefficient(session, n, c.nStar), expected, kCoefficientTol) << "n = " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PureSineMode,
    testing::Values(ModeCase{"FirstModeOf10", 10, 1, 9}, ModeCase{"ThirdModeOf50", 50, 3, 20},
                    ModeCase{"Mode40Of101", 101, 40, 60},
                    // sigma(N*) = sin(pi)/pi: the last term is practically absent.
                    ModeCase{"ModeAtNStar", 64, 12, 12}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// Each level is divided by the mean of its M values taken over M - 1, so the Gn of any
// level with a value sum to M - 1.

TEST(LevelNormalisation, GnOfEveryLevelSumsToMMinusOne) {
  constexpr int32_t kPoints = 60;
  for (Kernel kernel : {Kernel::Fast, Kernel::Reference}) {
    SCOPED_TRACE(KernelName(kernel));
    TngSession session;
    LoadLineMass(session, kPoints, 0.6, 0.08);
    PrepareSection(session, -30.0, 150.0);
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t nStar : {1, 5, 30, 61}) {
      const KernelOutcome o = RunKernel(session.Profile(), session.Section(), kernel, nStar);
      for (int32_t k = 1; k <= session.DepthLevelCount; ++k) {
        double sum = 0.0;
        for (int32_t j = 1; j <= kPoints; ++j) sum += o.Gn(kPoints, k, j);
        EXPECT_NEAR(sum, kPoints - 1, 1e-9 * kPoints) << "N* " << nStar << " level " << k;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Deep levels with many terms: the literal continuation factors overflow and leave inf
// or NaN; the fast kernel stays finite everywhere and equals the literal one wherever
// that one could still compute.

TEST(Overflow, FastKernelStaysFiniteWhereTheLiteralOneOverflows) {
  constexpr int32_t kPoints = 101;
  constexpr double kLength = (kPoints - 1) * kSpacing;
  TngSession session;
  LoadLineMass(session, kPoints, 0.45, 0.1);
  PrepareSection(session, 0.0, 3.0 * kLength);  // exp(n pi |z| / L) reaches exp(942)
  ASSERT_FALSE(HasFatalFailure());
  const int32_t levels = session.DepthLevelCount;
  for (int32_t nStar : {80, 100}) {
    SCOPED_TRACE("N* " + std::to_string(nStar));
    const KernelOutcome reference = RunKernel(session.Profile(), session.Section(), Kernel::Reference, nStar);
    const KernelOutcome fast = RunKernel(session.Profile(), session.Section(), Kernel::Fast, nStar);
    int finiteLevels = 0;
    for (int32_t k = 1; k <= levels; ++k) {
      for (int32_t j = 1; j <= kPoints; ++j) ASSERT_TRUE(std::isfinite(fast.Gn(kPoints, k, j)));
      if (!LevelFinite(reference, kPoints, k)) continue;
      ++finiteLevels;
      for (int32_t j = 1; j <= kPoints; ++j) {
        ASSERT_NEAR(fast.Gn(kPoints, k, j), reference.Gn(kPoints, k, j), kKernelGnTolerance)
            << "level " << k << " point " << j;
      }
    }
    // The fixture must show the fault: some levels lost, some kept.
    EXPECT_GT(finiteLevels, 0);
    EXPECT_LT(finiteLevels, levels);
    EXPECT_TRUE(std::isfinite(fast.gnMax));
    EXPECT_GT(fast.gnMax, 1.0);
    EXPECT_TRUE(std::isfinite(fast.sectionMin) && std::isfinite(fast.sectionMax));
  }
}

// ---------------------------------------------------------------------------------------
// One thread or many: the same bits in every output.

TEST(Threads, SectionIsTheSameBitsForAnyThreadCount) {
  constexpr int32_t kPoints = 500;
  TngSession session;
  LoadLineMass(session, kPoints, 0.3, 0.07);
  PrepareSection(session, 0.0, 0.2 * (kPoints - 1) * kSpacing);
  ASSERT_FALSE(HasFatalFailure());
  for (int32_t nStar : {3, 250, 499}) {
    const KernelOutcome serial = RunKernel(session.Profile(), session.Section(), Kernel::Fast, nStar, {.threads = 1});
    for (int32_t threads : {2, 3, 8}) {
      SCOPED_TRACE("N* " + std::to_string(nStar) + ", " + std::to_string(threads) + " threads");
      const KernelOutcome parallel =
          RunKernel(session.Profile(), session.Section(), Kernel::Fast, nStar, {.threads = threads, .forceParallel = true});
      ASSERT_EQ(parallel.gn.size(), serial.gn.size());
      EXPECT_EQ(std::memcmp(parallel.gn.data(), serial.gn.data(), serial.gn.size() * sizeof(double)), 0);
      EXPECT_EQ(std::memcmp(parallel.stored.data(), serial.stored.data(),
                            serial.stored.size() * sizeof(float)), 0);
      EXPECT_EQ(std::bit_cast<uint64_t>(parallel.gnMax), std::bit_cast<uint64_t>(serial.gnMax));
      EXPECT_EQ(parallel.gnMaxDepth, serial.gnMaxDepth);
      EXPECT_EQ(std::bit_cast<uint64_t>(parallel.sectionMin), std::bit_cast<uint64_t>(serial.sectionMin));
      EXPECT_EQ(std::bit_cast<uint64_t>(parallel.sectionMax), std::bit_cast<uint64_t>(serial.sectionMax));
    }
  }
}

TEST(Threads, SweepResultsAreTheSameForOneThreadAndEveryCore) {
  constexpr int32_t kPoints = 300;
  std::vector<double> results[2];
  for (int32_t threads : {1, 0}) {
    TngSession session;
    session.ComputeThreads = threads;
    LoadLineMass(session, kPoints, 0.55, 0.12);
    testing_support::RecordingSweepHost host;
    ASSERT_EQ(RunTngSweep(session, testing_support::Fields(0, 600, 1, 299, 3), '.', host).kind,
              SweepKind::Completed);
    std::vector<double>& r = results[threads == 0];
    r.insert(r.end(), session.GnMaxByN.begin(), session.GnMaxByN.end());
    r.insert(r.end(), session.DepthOfGnMaxByN.begin(), session.DepthOfGnMaxByN.end());
  }
  EXPECT_EQ(results[0], results[1]);
}

// ---------------------------------------------------------------------------------------
// Gn is a ratio: the units of the anomaly, however large or small, do not change it.

struct ScaleCase {
  const char* name;
  double factor;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class AnomalyUnits : public testing::TestWithParam<ScaleCase> {};

TEST_P(AnomalyUnits, DoNotChangeGn) {
  constexpr int32_t kPoints = 101;
  TngSession session;
  LoadLineMass(session, kPoints, 0.35, 0.09);
  PrepareSection(session, 0.0, 0.25 * (kPoints - 1) * kSpacing);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<KernelOutcome> unscaled;
  const std::vector<int32_t> nStars = {4, 37, 100};
  for (int32_t nStar : nStars) unscaled.push_back(RunKernel(session.Profile(), session.Section(), Kernel::Fast, nStar));
  for (double& v : session.ProfileValues) v *= GetParam().factor;
  InvalidateTngEngineCache(session);
  for (std::size_t c = 0; c < nStars.size(); ++c) {
    const KernelOutcome scaled = RunKernel(session.Profile(), session.Section(), Kernel::Fast, nStars[c]);
    for (std::size_t node = 0; node < scaled.gn.size(); ++node) {
      ASSERT_NEAR(scaled.gn[node], unscaled[c].gn[node], kKernelGnTolerance) << "N* " << nStars[c];
    }
    EXPECT_EQ(scaled.gnMaxDepth, unscaled[c].gnMaxDepth) << "N* " << nStars[c];
  }
}

INSTANTIATE_TEST_SUITE_P(Factors, AnomalyUnits,
                         testing::Values(ScaleCase{"Milli", 1e-3}, ScaleCase{"Large", 7.3e5},
                                         ScaleCase{"Tiny", 1e-200}, ScaleCase{"Huge", 1e200},
                                         ScaleCase{"Negated", -1.0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// Regression: sine sums kept from an earlier anomaly. The fast kernel keeps them between
// calls; a new anomaly written without telling it must still be used.

TEST(SineSumCache, FollowsAnAnomalyChangedBehindItsBack) {
  constexpr int32_t kPoints = 80;
  TngSession changed;
  LoadLineMass(changed, kPoints, 0.3, 0.1);
  PrepareSection(changed, 0.0, 150.0);
  TngSession fresh;
  LoadLineMass(fresh, kPoints, 0.7, 0.05);
  PrepareSection(fresh, 0.0, 150.0);
  ASSERT_FALSE(HasFatalFailure());

  RunKernel(changed.Profile(), changed.Section(), Kernel::Fast, 20);  // fills the cache for the first anomaly
  changed.ProfileValues = fresh.ProfileValues;
  const KernelOutcome afterChange = RunKernel(changed.Profile(), changed.Section(), Kernel::Fast, 20);
  const KernelOutcome expected = RunKernel(fresh.Profile(), fresh.Section(), Kernel::Fast, 20);
  EXPECT_EQ(afterChange.gn, expected.gn);
}

}  // namespace
}  // namespace quilmar
