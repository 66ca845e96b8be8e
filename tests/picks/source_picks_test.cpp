// The source picks: bodies named where they lie with their depth inside the stated range,
// two bodies as two sources (a deeper one hidden by a shallower one too), what a pick says matching its own section, the session's
// section put back, the sweep followed as it runs giving the same picks, the noise
// measure, and profiles with nothing to find.
#include "picks/source_picks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/tng_field.h"
#include "picks/source_picks_internal.h"
#include "engine/tng_sweep.h"
#include "session/field_sweep.h"
#include "tests/engine/engine_test_support.h"

namespace quilmar {
namespace {

using testing_support::LoadSyntheticProfile;
using testing_support::RecordingSweepHost;

// A pick is right within this share of the true depth, in depth and in distance alike.
constexpr double kRightShareOfDepth = 0.15;

struct LineMass {
  double x;      // metres
  double depth;  // metres
  double amplitude = 1.0;  // mGal at its peak
  bool compact = false;    // a point mass (a sphere) instead of a line
};

// A unit normal number from the raw output of mt19937, which the standard fixes (its
// distributions it does not), so the noise is the same on every platform.
double UnitNormal(std::mt19937& engine) {
  const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967297.0;  // (0, 1]
  const double u2 = static_cast<double>(engine()) / 4294967296.0;
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.141592653589793 * u2);
}

// The anomaly of buried line masses (horizontal cylinders) or point masses (spheres) on
// an evenly spaced profile from 0 to 1000 m, plus Gaussian noise of standard deviation
// `noise` mGal.
void LoadLineMasses(TngSession& session, int32_t points, const std::vector<LineMass>& bodies,
                    double noise = 0, uint32_t seed = 1) {
  const double spacing = 1000.0 / (points - 1);
  std::mt19937 engine(seed);
  LoadSyntheticProfile(session, points, spacing, [&](int32_t i) {
    const double x = (i - 1) * spacing;
    double g = 0;
    for (const LineMass& b : bodies) {
      const double r2 = (x - b.x) * (x - b.x) + b.depth * b.depth;
      g += b.compact ? b.amplitude * std::pow(b.depth * b.depth / r2, 1.5)
                     : b.amplitude * b.depth * b.depth / r2;
    }
    return g + (noise > 0 ? noise * UnitNormal(engine) : 0.0);
  });
}

// The default sweep the window would run after the load, with h2 = 400 m.
void SweepDefault(TngSession& session, RecordingSweepHost& host) {
  const int32_t m = session.PointCount;
  const SweepFieldTexts fields{"0", "400", "1", std::to_string(m - 1),
                               std::to_string(std::max(1, (m + 49) / 100))};
  ASSERT_EQ(RunTngSweep(session, fields, '.', host).kind, SweepKind::Completed);
}

std::vector<SourcePick> PicksOf(TngSession& session) {
  return PickSources(session.Profile(), session.Section(), session.Results());
}

bool Right(const SourcePick& pick, const LineMass& body) {
  return std::fabs(pick.depth - body.depth) <= kRightShareOfDepth * body.depth &&
         std::fabs(pick.distance - body.x) <= kRightShareOfDepth * body.depth;
}

std::string Describe(const std::vector<SourcePick>& picks) {
  std::string text;
  for (const SourcePick& p : picks) {
    text += "[depth " + std::to_string(p.depth) + " (" + std::to_string(p.depthLow) + "-" +
            std::to_string(p.depthHigh) + "), x " + std::to_string(p.distance) + ", N* " +
            std::to_string(p.nStar) + ", Gn " + std::to_string(p.gn) + "] ";
  }
  return text.empty() ? "no source" : text;
}

struct SingleCase {
  const char* name;
  friend void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }
  int32_t points;
  LineMass body;
  double noise = 0;  // mGal, of a body whose anomaly peaks at 1 mGal
  uint32_t seed = 1;
};

class SingleBody : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleBody, IsNamedOnceWhereItLiesWithItsDepthInTheRange) {
  const SingleCase& c = GetParam();
  TngSession session;
  LoadLineMasses(session, c.points, {c.body}, c.noise, c.seed);
  RecordingSweepHost host;
  SweepDefault(session, host);
  const std::vector<SourcePick> picks = PicksOf(session);
  ASSERT_EQ(picks.size(), 1u) << Describe(picks);
  const SourcePick& pick = picks.front();
  EXPECT_TRUE(Right(pick, c.body)) << Describe(picks) << ", the sections read "
                                   << pick.sectionDepth << " m at " << pick.sectionDistance;
  EXPECT_LE(pick.depthLow, c.body.depth) << Describe(picks);
  EXPECT_GE(pick.depthHigh, c.body.depth) << Describe(picks);
  EXPECT_LE(pick.depthLow, pick.depth);
  EXPECT_GE(pick.depthHigh, pick.depth);
  // Read at one of the swept N*.
  bool swept = false;
  for (std::size_t s = 1; s < session.SweptN.size(); ++s) swept |= session.SweptN[s] == pick.nStar;
  EXPECT_TRUE(swept) << pick.nStar;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SingleBody,
    testing::Values(SingleCase{"Clean100mOn101", 101, {500, 100}},
                    SingleCase{"Clean170mOn201", 201, {430, 170}},
                    SingleCase{"Clean210mOffCentre", 101, {640, 210}},
                    SingleCase{"Clean85mShallowOn201", 201, {350, 85}},
                    // Noise stops the series before these tracks peak: read at their
                    // peaks, or at the last clean term, they lie too shallow or too deep.
                    SingleCase{"Noise1PercentOver140mOn101", 101, {520, 140}, 0.01, 7},
                    SingleCase{"Noise2PercentOver120mOn201", 201, {450, 120}, 0.02, 10},
                    SingleCase{"NoiseHalfPercentOver160mOn201", 201, {330, 160}, 0.005, 12},
                    // Compact sources the noise cuts short: read as line sources, or
                    // halfway between the two kinds, they lie too shallow.
                    SingleCase{"CompactNoise1PercentOver90mOn201", 201, {350, 90, 1.0, true}, 0.01, 39},
                    SingleCase{"CompactNoise1PercentOver190mOn201", 201, {530, 190, 1.0, true}, 0.01, 43},
                    SingleCase{"CompactNoise2PercentOver125mOn101", 101, {470, 125, 1.0, true}, 0.02, 44},
                    // Deep compact sources left of the centre: the sections alone read them
                    // 16-17 % too shallow.
                    SingleCase{"CompactClean220mAt326On101", 101, {326, 220, 1.0, true}},
                    SingleCase{"CompactClean207mAt300On201", 201, {300, 207, 1.0, true}}),
    [](const testing::TestParamInfo<SingleCase>& param) { return std::string(param.param.name); });

TEST(SourcePicks, TwoBodiesApartAreTwoSourcesStrongestFirst) {
  TngSession session;
  const LineMass left{300, 100}, right{700, 120, 0.8};
  LoadLineMasses(session, 101, {left, right});
  RecordingSweepHost host;
  SweepDefault(session, host);
  const std::vector<SourcePick> picks = PicksOf(session);
  ASSERT_EQ(picks.size(), 2u) << Describe(picks);
  EXPECT_GE(picks[0].gn, picks[1].gn);
  const bool inOrder = Right(picks[0], left) && Right(picks[1], right);
  const bool swapped = Right(picks[0], right) && Right(picks[1], left);
  EXPECT_TRUE(inOrder || swapped) << Describe(picks);
}

// A crowded profile where the fit keeps a section's reading, and that reading lies
// between two swept N*, moved towards a neighbour whose depth is far from the peak's: the
// range given must still hold the depth given.
TEST(SourcePicks, EveryDepthLiesInItsOwnRange) {
  TngSession session;
  LoadLineMasses(session, 101,
                 {{378, 67, 0.78}, {923, 42, 1.14, true}, {72, 266, 0.9, true}, {768, 42, 0.81}},
                 0.005, 2126);
  RecordingSweepHost host;
  SweepDefault(session, host);
  const std::vector<SourcePick> picks = PicksOf(session);
  ASSERT_FALSE(picks.empty());
  for (const SourcePick& pick : picks) {
    EXPECT_LE(pick.depthLow, pick.depth) << Describe(picks);
    EXPECT_GE(pick.depthHigh, pick.depth) << Describe(picks);
  }
}

// A long profile's default step of N* may leave only two or three sections before the
// noise, too few to follow a body through: the picks are read from finer sections of
// the same profile, and their N* need not be swept ones.
TEST(SourcePicks, ACoarseSweepIsReadFromFinerSectionsBeforeTheNoise) {
  struct Case {
    const char* name;
    LineMass body;
    double noise;
    uint32_t seed;
    int32_t step;
  };
  const Case cases[] = {
      {"noise 2 %, step 8", {450, 120}, 0.02, 10, 8},
      {"noise 1 %, step 12", {560, 150}, 0.01, 21, 12},
      {"noise 0.5 %, step 6", {380, 100}, 0.005, 22, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TngSession session;
    LoadLineMasses(session, 201, {c.body}, c.noise, c.seed);
    RecordingSweepHost host;
    const SweepFieldTexts fields{"0", "400", "1", "200", std::to_string(c.step)};
    ASSERT_EQ(RunTngSweep(session, fields, '.', host).kind, SweepKind::Completed);
    const std::vector<SourcePick> picks = PicksOf(session);
    ASSERT_EQ(picks.size(), 1u) << Describe(picks);
    EXPECT_TRUE(Right(picks.front(), c.body)) << Describe(picks);
    EXPECT_LE(picks.front().depthLow, c.body.depth) << Describe(picks);
    EXPECT_GE(picks.front().depthHigh, c.body.depth) << Describe(picks);
  }
}

// A shallower body's series outweighs a deeper one's field on every level below it, so
// the deeper one has a weak maximum of its own in the sweep's sections, or none; then it
// is read from the profile with the shallower one's field taken away. Either way both
// are named.
struct HiddenCase {
  const char* name;
  friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }
  int32_t points;
  LineMass shallow;
  LineMass deep;
};

class HiddenBody : public testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenBody, IsNamedBesideTheShallowerOne) {
  const HiddenCase& c = GetParam();
  TngSession session;
  LoadLineMasses(session, c.points, {c.shallow, c.deep});
  RecordingSweepHost host;
  SweepDefault(session, host);
  const std::vector<SourcePick> picks = PicksOf(session);
  ASSERT_EQ(picks.size(), 2u) << Describe(picks);
  EXPECT_TRUE(Right(picks[0], c.shallow)) << Describe(picks);
  EXPECT_FALSE(picks[0].besideFirst);
  EXPECT_TRUE(Right(picks[1], c.deep)) << Describe(picks);
  EXPECT_LE(picks[1].depthLow, c.deep.depth) << Describe(picks);
  EXPECT_GE(picks[1].depthHigh, c.deep.depth) << Describe(picks);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, HiddenBody,
    testing::Values(HiddenCase{"LineMassesOn101", 101, {682, 90}, {181, 111, 0.81}},
                    HiddenCase{"PointMassesOn201", 201, {300, 85, 1.0, true}, {700, 130, 0.43, true}},
                    HiddenCase{"PointMassBesideLineMassOn201", 201, {720, 85, 1.0, true}, {300, 110, 0.7}},
                    // Deficits under lows: Gn is the same as the excesses', and so are the
                    // sources.
                    HiddenCase{"LineDeficitsOn101", 101, {682, 90, -1.0}, {181, 111, -0.81}},
                    HiddenCase{"PointDeficitsOn201", 201, {300, 85, -1.0, true}, {700, 130, -0.43, true}}),
    [](const testing::TestParamInfo<HiddenCase>& param) { return std::string(param.param.name); });

// What the sections read of a pick is what the section of its N* shows: a closed maximum
// of that Gn at that place, within one node. A clean profile is read as one the noise
// floor cuts short, so the depth read lies above that maximum, never below it.
TEST(SourcePicks, APickIsAMaximumOfTheSectionOfItsNStar) {
  TngSession session;
  LoadLineMasses(session, 101, {{450, 130}});
  RecordingSweepHost host;
  SweepDefault(session, host);
  const std::vector<SourcePick> picks = PicksOf(session);
  ASSERT_FALSE(picks.empty());
  const SourcePick& pick = picks.front();
  ComputeTngField(session.Profile(), session.Section(), pick.nStar);
  const int32_t point =
      static_cast<int32_t>(std::lround(pick.sectionDistance / session.PointSpacing)) + 1;
  float node = 0;
  for (int32_t k = 1; k <= session.DepthLevelCount; ++k) {
    if (-session.DepthLevels[k] < pick.sectionDepth - session.Section().DepthStep) continue;
    node = std::max(node, session.GridRows[point - 1][session.DepthLevelCount - k]);
  }
  EXPECT_EQ(node, static_cast<float>(pick.gn)) << "point " << point;
}

TEST(SourcePicks, PickingAfterTheSweepPutsBackTheShownSection) {
  TngSession session;
  LoadLineMasses(session, 101, {{520, 150}});
  RecordingSweepHost host;
  SweepDefault(session, host);
  const std::size_t bytes = sizeof(float) * session.DepthLevelCount;  // the written entries
  std::vector<std::vector<float>> before;
  for (int32_t j = 0; j < session.PointCount; ++j) {
    before.emplace_back(session.GridRows[j].get(), session.GridRows[j].get() + bytes / sizeof(float));
  }
  const double gnMax = session.GnMax, gnMaxDepth = session.GnMaxDepth;
  ASSERT_FALSE(PicksOf(session).empty());
  for (int32_t j = 0; j < session.PointCount; ++j) {
    ASSERT_EQ(std::memcmp(before[j].data(), session.GridRows[j].get(), bytes), 0) << "row " << j;
  }
  EXPECT_EQ(session.GnMax, gnMax);
  EXPECT_EQ(session.GnMaxDepth, gnMaxDepth);
}

// A host that hands each section to a tracker as the sweep makes it, as the batch tool's.
class ObservingHost : public RecordingSweepHost {
 public:
  ObservingHost(const ProfileData& profile, const SectionData& section,
                const SweepResults& results)
      : profile_(profile), section_(section), results_(results) {}
  void StartProgress(int32_t stepCount, int32_t nStep) override {
    tracker.Reset();
    RecordingSweepHost::StartProgress(stepCount, nStep);
  }
  void AdvanceProgress() override {
    tracker.Observe(profile_, section_, static_cast<int32_t>(results_.SweptN.back()));
    RecordingSweepHost::AdvanceProgress();
  }
  SourceTracker tracker;

 private:
  const ProfileData& profile_;
  const SectionData& section_;
  const SweepResults& results_;
};

bool SamePicks(const std::vector<SourcePick>& a, const std::vector<SourcePick>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].depth != b[i].depth || a[i].distance != b[i].distance || a[i].nStar != b[i].nStar ||
        a[i].gn != b[i].gn || a[i].depthLow != b[i].depthLow || a[i].depthHigh != b[i].depthHigh) {
      return false;
    }
  }
  return true;
}

TEST(SourcePicks, FollowingTheSweepAsItRunsGivesThePicksOfPickingAfterIt) {
  TngSession session;
  LoadLineMasses(session, 201, {{280, 90}, {690, 140, 0.7}}, 0.005, 7);
  ObservingHost host(session.Profile(), session.Section(), session.Results());
  SweepDefault(session, host);
  const std::vector<SourcePick> followed = host.tracker.Picks();
  const std::vector<SourcePick> after = PicksOf(session);
  EXPECT_FALSE(followed.empty());
  EXPECT_TRUE(SamePicks(followed, after)) << Describe(followed) << " / " << Describe(after);
}

// A tracker reused for a second sweep knows only the second profile's body.
TEST(SourcePicks, ResetForgetsTheLastSweep) {
  TngSession session;
  ObservingHost host(session.Profile(), session.Section(), session.Results());
  LoadLineMasses(session, 101, {{300, 120}});
  SweepDefault(session, host);
  LoadLineMasses(session, 101, {{700, 120}});
  SweepDefault(session, host);
  const std::vector<SourcePick> picks = host.tracker.Picks();
  ASSERT_EQ(picks.size(), 1u) << Describe(picks);
  EXPECT_TRUE(Right(picks.front(), {700, 120})) << Describe(picks);
}

// The pass over a large section's rows is shared among the kernel's threads, that of the
// sweep beside the first source too: the picks are those of one thread, bit for bit; and
// two profiles picked at once on two threads, which share the pass's helpers and the
// further sweep's buffers, get their own picks.
std::vector<SourcePick> PicksOfLargePair(int32_t threads, bool mirrored) {
  constexpr int32_t kPoints = 801;  // with h2 = 400 m, enough nodes to share the pass
  const LineMass shallow{682, 90}, deep{181, 111, 0.4};
  const auto place = [&](LineMass b) {
    if (mirrored) b.x = 1000 - b.x;
    return b;
  };
  TngSession session;
  session.ComputeThreads = threads;
  LoadLineMasses(session, kPoints, {place(shallow), place(deep)});
  RecordingSweepHost host;
  SweepDefault(session, host);
  return PicksOf(session);
}

TEST(SourcePicks, AreTheSameOnAnyNumberOfThreadsAndForTwoProfilesAtOnce) {
  const std::vector<SourcePick> serial = PicksOfLargePair(1, false);
  ASSERT_EQ(serial.size(), 2u) << Describe(serial);
  EXPECT_TRUE(serial[1].besideFirst) << "the sweep beside the first source did not run";
  for (const int32_t threads : {3, 8}) {
    const std::vector<SourcePick> shared = PicksOfLargePair(threads, false);
    EXPECT_TRUE(SamePicks(shared, serial) && shared[1].besideFirst)
        << threads << " threads: " << Describe(shared) << " / " << Describe(serial);
  }

  const std::vector<SourcePick> mirroredAlone = PicksOfLargePair(3, true);
  std::vector<SourcePick> atOnce[2];
  std::thread other([&] { atOnce[1] = PicksOfLargePair(3, true); });
  atOnce[0] = PicksOfLargePair(3, false);
  other.join();
  EXPECT_TRUE(SamePicks(atOnce[0], serial)) << Describe(atOnce[0]) << " / " << Describe(serial);
  EXPECT_TRUE(SamePicks(atOnce[1], mirroredAlone))
      << Describe(atOnce[1]) << " / " << Describe(mirroredAlone);
}

TEST(SourcePicks, NothingToFindGivesNoSource) {
  struct Empty {
    const char* name;
    int32_t points;
    std::function<double(int32_t)> cba;
    const char* h2 = "15";
  };
  const Empty cases[] = {
      {"flat", 101, [](int32_t) { return 3.0; }},
      {"a straight trend", 101, [](int32_t i) { return 0.02 * i; }},
      {"three points", 3, [](int32_t i) { return i == 2 ? 1.0 : 0.0; }},
      // A trend written to six decimals leaves only its last digit once the trend is taken
      // away.
      {"a trend to six decimals", 1201, [](int32_t i) { return std::round(3e5 + 1234.5 * i) * 1e-6; },
       "2400"},
      // A regional of second order under noise: the fit's background takes the curve.
      {"a curved regional under noise", 801, [](int32_t i) {
         static std::mt19937 engine(11);
         const double u = (i - 401) / 400.0;
         return 0.5 + 0.3 * u - 0.8 * u * u + 0.01 * UnitNormal(engine);
       },
       "1600"},
  };
  for (const Empty& c : cases) {
    TngSession session;
    LoadSyntheticProfile(session, c.points, 10.0, c.cba);
    RecordingSweepHost host;
    const SweepFieldTexts fields{"0", c.h2, "1", std::to_string(c.points - 1),
                                 std::to_string(std::max(1, (c.points + 49) / 100))};
    ASSERT_EQ(RunTngSweep(session, fields, '.', host).kind, SweepKind::Completed) << c.name;
    EXPECT_TRUE(PicksOf(session).empty()) << c.name;
  }
}

// The noise of one raw coefficient of M points of Gaussian noise sigma is
// sigma * sqrt(2 / (M - 1)); a clean body's terms stay above it longer than a noisy one's,
// down to the floor no profile is taken as cleaner than.
TEST(SeriesNoise, MeasuresTheNoiseOfTheTermsAndWhereTheSignalEnds) {
  constexpr double kSigma = 0.01;
  TngSession noisy;
  LoadLineMasses(noisy, 201, {{500, 120}}, kSigma, 31);
  TngSession clean;
  LoadLineMasses(clean, 201, {{500, 120}});
  RecordingSweepHost host;
  SweepDefault(noisy, host);
  SweepDefault(clean, host);
  const SeriesNoise withNoise = EstimateSeriesNoise(noisy.Profile());
  const SeriesNoise without = EstimateSeriesNoise(clean.Profile());
  EXPECT_NEAR(withNoise.termNoise, kSigma * std::sqrt(2.0 / 200), 0.25 * kSigma * std::sqrt(0.01));
  double largest = 0;
  for (int32_t i = 1; i <= clean.PointCount; ++i) {
    largest = std::max(largest, std::fabs(clean.ProfileValues[static_cast<std::size_t>(i)]));
  }
  EXPECT_DOUBLE_EQ(without.termNoise, kNoiseFloorShare * largest / std::sqrt(0.5 * 200));
  EXPECT_LT(without.termNoise, 0.2 * withNoise.termNoise);
  EXPECT_GT(withNoise.lastSignalTerm, 3);
  EXPECT_GT(without.lastSignalTerm, withNoise.lastSignalTerm);

  TngSession tiny;
  LoadSyntheticProfile(tiny, 5, 10.0, [](int32_t i) { return 1.0 * i * i; });
  SweepDefault(tiny, host);
  const SeriesNoise none = EstimateSeriesNoise(tiny.Profile());
  EXPECT_EQ(none.termNoise, 0.0);
  EXPECT_EQ(none.lastSignalTerm, 4);
}

// The finer sections of a coarse sweep stop at their last N*, short of where the noise
// cuts the sections looked at: told that the sweep went on past it, the tracker reads a
// track still rising there as one the noise broke off (a clean line mass on 10000 points,
// N* stepped by 100, was named by none).
TEST(SourcePicks, ATrackStillRisingWhereTheFinerSectionsStopIsRead) {
  TngSession session;
  const double spacing = 2.0;
  LoadSyntheticProfile(session, 10000, spacing, [&](int32_t i) {
    const double x = (i - 1) * spacing, depth = 600;
    return 2.0 * depth * depth / ((x - 8000) * (x - 8000) + depth * depth) + 1e-5 * x;
  });
  RecordingSweepHost host;
  const SweepFieldTexts fields{"0", "1500", "1", "9999", "100"};
  ASSERT_EQ(RunTngSweep(session, fields, '.', host).kind, SweepKind::Completed);
  const std::vector<SourcePick> picks = PicksOf(session);
  ASSERT_EQ(picks.size(), 1u) << Describe(picks);
  EXPECT_TRUE(Right(picks[0], {8000, 600})) << Describe(picks);
}

// The last digits of a clean profile are not data: written to 3, 4 or 6 decimals it
// names the same sources (a file of 6 decimals once named 20 shallow ones beside the
// body, 4 decimals none).
TEST(SourcePicks, TheLastDigitsOfACleanProfileChangeNothing) {
  std::vector<std::vector<SourcePick>> lists;
  for (const double unit : {1e-3, 1e-4, 1e-6}) {
    TngSession session;
    const double spacing = 12000.0 / 2435;
    LoadSyntheticProfile(session, 2436, spacing, [&](int32_t i) {
      const double x = (i - 1) * spacing, depth = 478;
      const double g = 0.8 * depth * depth / ((x - 5000) * (x - 5000) + depth * depth) + 1e-4 * x;
      return std::round(g / unit) * unit;
    });
    RecordingSweepHost host;
    const SweepFieldTexts fields{"0", "2400", "1", "2435", "24"};
    ASSERT_EQ(RunTngSweep(session, fields, '.', host).kind, SweepKind::Completed);
    lists.push_back(PicksOf(session));
  }
  for (const std::vector<SourcePick>& picks : lists) {
    ASSERT_EQ(picks.size(), 1u) << Describe(picks);
    EXPECT_NEAR(picks[0].depth, 478, 0.05 * 478) << Describe(picks);
    EXPECT_NEAR(picks[0].distance, 5000, 0.05 * 478) << Describe(picks);
    EXPECT_EQ(picks[0].nStar, lists[0][0].nStar) << Describe(picks);
    EXPECT_EQ(picks[0].kind, SourceKind::Cylinder) << Describe(picks);
  }
}

}  // namespace
}  // namespace quilmar
