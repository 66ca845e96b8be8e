// The spacing figures of a profile: how far the even axis the series assumes moves each
// point, and when that is worth a warning.
#include "core/profile_spacing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/profile_reader.h"
#include "session/tng_session.h"
#include "tests/support/fresh_session.h"
#include "tests/support/recording_message_sink.h"

namespace quilmar {
namespace {

GrowableSequence WithPlaceholder(std::vector<double> x) {
  x.insert(x.begin(), 0.0);
  return x;
}

struct SpacingCase {
  const char* name;
  std::vector<double> x;
  double median;
  double smallest;
  double largest;
  int32_t equalPairs;
  double shift;
  int32_t shiftPoint;
  bool uneven;
};
void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }

class Spacing : public testing::TestWithParam<SpacingCase> {};

// The figures of the cases are sums and differences of a few distances: exact but for
// the rounding of decimal metres.
constexpr double kMetresRounding = 1e-9;

TEST_P(Spacing, MeasuresGapsAndTheLargestShiftFromTheEvenAxis) {
  const SpacingCase& c = GetParam();
  const ProfileSpacing s = MeasureSpacing(WithPlaceholder(c.x), static_cast<int32_t>(c.x.size()));
  EXPECT_EQ(s.pointCount, static_cast<int32_t>(c.x.size()));
  EXPECT_NEAR(s.medianGap, c.median, kMetresRounding);
  EXPECT_NEAR(s.smallestGap, c.smallest, kMetresRounding);
  EXPECT_NEAR(s.largestGap, c.largest, kMetresRounding);
  EXPECT_EQ(s.equalDistancePairs, c.equalPairs);
  EXPECT_NEAR(s.largestShift, c.shift, kMetresRounding);
  if (c.shift > kMetresRounding) {
    EXPECT_EQ(s.largestShiftPoint, c.shiftPoint);
  }
  EXPECT_NEAR(s.largestShiftInGaps, c.median > 0 ? c.shift / c.median : 0.0, kMetresRounding);
  EXPECT_EQ(s.Uneven(), c.uneven);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Spacing,
    testing::Values(
        // Rounding of an even profile is no shift worth a word.
        SpacingCase{"Even", {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5}, 0.1, 0.1, 0.1, 0, 0, 0,
                    false},
        // Even places 0, 25, 50, 75, 100: point 4 lies 72 m from its place.
        SpacingCase{"Clustered", {0, 1, 2, 3, 100}, 1, 1, 97, 0, 72, 4, true},
        // Equal neighbours are counted and left out of the median and the smallest gap.
        // Even places 0, 6, 12, ...: the repeated first reading lies 6 m from its place.
        SpacingCase{"RepeatedReadings", {0, 0, 10, 20, 20, 30}, 10, 10, 10, 2, 6, 2, true},
        // Just over half a median gap warns; the even axis of 3 points is 0, 10, 20.
        SpacingCase{"ShiftJustOverHalfAGap", {0, 15.01, 20}, 10, 4.99, 15.01, 0, 5.01, 2, true},
        SpacingCase{"ShiftOfExactlyHalfAGap", {0, 15, 20}, 10, 5, 15, 0, 5, 2, false},
        SpacingCase{"OnePoint", {5}, 0, 0, 0, 0, 0, 0, false},
        SpacingCase{"AllAtOneDistance", {5, 5, 5}, 0, 0, 0, 2, 0, 0, false}),
    [](const testing::TestParamInfo<SpacingCase>& tested) { return std::string(tested.param.name); });

// The measured profiles: the largest shift the issue of uneven stations is about.
TEST(Spacing, MeasuredProfilesAreUneven) {
  const std::string folder = std::string(QUILMAR_SOURCE_DIR) + "/tests/data/real/";
  auto session = testing_support::FreshSession();
  RecordingMessageSink messages;
  ASSERT_EQ(ReadProfile(session->Profile(), session->Flags(), {folder + "clvf_ns_e520_band6km.txt"},
                        messages)
                .kind,
            ProfileLoadKind::Loaded);
  const ProfileSpacing s = MeasureSpacing(*session);
  EXPECT_EQ(s.pointCount, 570);
  EXPECT_EQ(s.equalDistancePairs, 2);
  // 72.7 m with the two zero gaps counted; the median of the gaps that are not zero is
  // the step a resampling would take.
  constexpr double kAsWrittenAbove = 0.05;  // the figures above to their last digit
  EXPECT_NEAR(s.medianGap, 73.5, kAsWrittenAbove);
  EXPECT_NEAR(s.largestGap, 4547.6, 2 * kAsWrittenAbove);
  EXPECT_GT(s.largestShift, 0.5 * s.medianGap);
  EXPECT_TRUE(s.Uneven());
}

}  // namespace
}  // namespace quilmar
