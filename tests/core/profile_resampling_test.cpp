// Resampling onto an even axis: the order, the averaging of repeated readings, the axis
// rule, and the refusals.
#include "core/profile_resampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "session/tng_session.h"
#include "tests/support/fresh_session.h"
#include "tests/support/recording_message_sink.h"

namespace quilmar {
namespace {

// Checks the resampling code at two levels. The parameterized and plain tests call ResamplePoints
// on bare x/cba pairs, comparing the points written on success and the outcome returned on
// refusal. The fixture tests call ResampleLoadedProfile on a session holding a small profile,
// where arrays, point count, flags, summary and messages must change together on success and the
// profile must stay put on refusal. Session arrays carry a placeholder at index 0, so their points
// start at index 1, unlike the bare pairs.
struct ResampleCase {
  const char* name;
  ProfilePoints stations;
  double step;
  ProfilePoints expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ResampleCase; a failing case then prints its name instead of raw bytes.
void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.name; }

class Resample : public testing::TestWithParam<ResampleCase> {};

// Linear interpolation of a few mGal: its rounding alone.
constexpr double kInterpolationRounding = 1e-12;

TEST_P(Resample, SortsAveragesAndInterpolatesOntoTheStatedAxis) {
  const ResampleCase& c = GetParam();
  ProfilePoints out;
  ASSERT_EQ(ResamplePoints(c.stations, c.step, out), ResampleOutcome::Resampled);
  ASSERT_EQ(out.x.size(), c.expected.x.size());
  ASSERT_EQ(out.cba.size(), c.expected.x.size());
  for (std::size_t k = 0; k < out.x.size(); ++k) {
    EXPECT_EQ(out.x[k], c.expected.x[k]) << "point " << k;
    EXPECT_NEAR(out.cba[k], c.expected.cba[k], kInterpolationRounding) << "point " << k;
  }
}

// In the first case 15 m lies a quarter of the way from 10 m to 30 m, so its value is 7.5. In the
// last, floor(5 / 8) is 0: a step longer than the profile is no refusal but leaves the first
// station alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resample,
    testing::Values(
        ResampleCase{"Interpolated", {{0, 10, 30}, {0, 10, 0}}, 5,
                     {{0, 5, 10, 15, 20, 25, 30}, {0, 5, 10, 7.5, 5, 2.5, 0}}},
        // Sorted first; the two readings at 10 m count as their mean, 3.
        ResampleCase{"ShuffledWithRepeatedReadings", {{10, 0, 20, 10}, {2, 0, 1, 4}}, 5,
                     {{0, 5, 10, 15, 20}, {0, 1.5, 3, 2, 1}}},
        // The last point is x_first + K * step with K = floor(L / step + 1e-9): here 2, so
        // the axis stops short of the last station.
        ResampleCase{"StepNotDividingTheLength", {{100, 125}, {1, 6}}, 10,
                     {{100, 110, 120}, {1, 3, 5}}},
        // 0.3 / 0.1 is 2.9999999999999996: the 1e-9 keeps the fourth point, which lies a
        // rounding beyond the last station and takes its value.
        ResampleCase{"RoundingOfTheLastStep", {{0, 0.3}, {0, 3}}, 0.1,
                     {{0, 0.1, 0.2, 0.30000000000000004}, {0, 1, 2, 3}}},
        ResampleCase{"StepLongerThanTheProfile", {{0, 5}, {1, 2}}, 8, {{0}, {1}}}),
    [](const testing::TestParamInfo<ResampleCase>& tested) { return std::string(tested.param.name); });

TEST(Resample, RefusesWhatGivesNoEvenProfile) {
  const ProfilePoints line{{0, 10, 20}, {1, 2, 3}};
  ProfilePoints out{{7}, {7}};
  // NaN compares false with everything and infinity is greater than 0, so a plain "step <= 0" test
  // would let both through.
  for (const double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ResamplePoints(line, step, out), ResampleOutcome::StepNotPositive) << step;
  }
  // Three stations but one distinct distance: repeated readings merge, leaving nothing to
  // interpolate between.
  EXPECT_EQ(ResamplePoints({{5, 5, 5}, {1, 2, 3}}, 1, out), ResampleOutcome::TooFewDistances);
  EXPECT_EQ(ResamplePoints({{}, {}}, 1, out), ResampleOutcome::TooFewDistances);
  // The median gap of one distance is 0: the distances are what is wrong, not the step.
  EXPECT_EQ(ResamplePoints({{5}, {1}}, 0, out), ResampleOutcome::TooFewDistances);
  // 0..9999 at 1 m is exactly the limit; at 0.999 m it is beyond.
  EXPECT_EQ(ResamplePoints({{0, 9999}, {0, 1}}, 1, out), ResampleOutcome::Resampled);
  // 9999 intervals have 10000 end points.
  EXPECT_EQ(out.x.size(), 10000u);
  // The successful call above filled out, so the marker value is put back before the next refusal.
  out = {{7}, {7}};
  EXPECT_EQ(ResamplePoints({{0, 9999}, {0, 1}}, 0.999, out), ResampleOutcome::TooManyPoints);
  EXPECT_EQ(out.x, std::vector<double>{7}) << "a refusal writes nothing";
}

TEST(Resample, SmallestStepThatFitsFitsAndIsNearlyTheLimit) {
  for (const double length : {10000.0, 27132.4, 94267.4, 1.0, 123456789.0}) {
    const double step = SmallestStepThatFits(length);
    ProfilePoints out;
    EXPECT_EQ(ResamplePoints({{0, length}, {0, 1}}, step, out), ResampleOutcome::Resampled)
        << length;
    // At this upper bound length / step is about 9998.9, which floors to 9998 intervals and so
    // 9999 points, the minimum expected below.
    EXPECT_LE(step, 1.00001 * length / 9999) << length;
    EXPECT_GE(out.x.size(), 9999u) << length;
  }
}

class ResampleSession : public testing::Test {
 protected:
  void SetUp() override {
    s.ProfileX = {0, 0, 10, 30};
    s.ProfileCba = {0, 0, 10, 0};
    s.XMin = 0;
    s.XMax = 30;
    s.PointCount = 3;
    // Starts true so that the tests can tell a success, which clears it, from a refusal, which
    // leaves it.
    s.ResultsReady = true;
  }
  std::unique_ptr<TngSession> session = testing_support::FreshSession();
  // Bound to *session, so it must be declared after it: members are initialized in declaration
  // order.
  TngSession& s = *session;
  RecordingMessageSink messages;
};

TEST_F(ResampleSession, ReplacesTheProfileAndItsArrays) {
  ResampleSummary summary;
  ASSERT_EQ(ResampleLoadedProfile(s.Profile(), s.Flags(), 10, messages, &summary),
            ResampleOutcome::Resampled);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(s.ProfileX, (GrowableSequence{0, 0, 10, 20, 30}));
  EXPECT_EQ(s.ProfileCba, (GrowableSequence{0, 0, 10, 5, 0}));
  EXPECT_EQ(s.PointCount, 4);
  EXPECT_EQ(s.XMin, 0);
  EXPECT_EQ(s.XMax, 30);
  EXPECT_FALSE(s.ResultsReady);
  EXPECT_TRUE(s.ProfileBuffersAllocated);
  // Six elements for four points: the series arrays are sized for the new count too.
  EXPECT_EQ(s.SeriesA.size(), 6u);
  EXPECT_EQ(summary.step, 10);
  EXPECT_EQ(summary.pointsBefore, 3);
  EXPECT_EQ(summary.pointsAfter, 4);
}

TEST_F(ResampleSession, RefusalSaysWhyAndKeepsTheProfile) {
  struct Refusal {
    double step;
    ResampleOutcome outcome;
    const char* message;
  };
  for (const Refusal& r :
       {Refusal{0, ResampleOutcome::StepNotPositive,
                "Error - the resampling step must be a positive number of metres"},
        Refusal{0.001, ResampleOutcome::TooManyPoints,
                "Error - resampling at 0.001 m gives more than 10000 points: the smallest step "
                "that fits is 0.00300031 m"}}) {
    // Both refusals share one session and sink, so old entries must go before the count of one
    // means anything.
    messages.entries.clear();
    EXPECT_EQ(ResampleLoadedProfile(s.Profile(), s.Flags(), r.step, messages), r.outcome);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, r.message);
    EXPECT_EQ(s.ProfileX, (GrowableSequence{0, 0, 10, 30}));
    EXPECT_EQ(s.PointCount, 3);
    EXPECT_TRUE(s.ResultsReady);
  }
}

}  // namespace
}  // namespace quilmar
