// Choosing N* from Gn max, locating a section's peak, and the summary lines.
#include "report/sweep_summary.h"
#include "session/tng_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quilmar {
namespace {

// Entry 0 is the placeholder of a result sequence.
GrowableSequence Sequence(std::vector<double> values) {
  // Shifts the given values up by one, so the first value of a braced list sits at index 1 and the
  // entries expected below can be counted from 1 along the list.
  values.insert(values.begin(), 0.0);
  return values;
}

constexpr double kFlat = 0.99009900990099009;  // (M - 1)/M for 101 points
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the table below. The name serves both as the printed parameter and as the suffix of
// the test's name, so it must be unique and hold only characters GoogleTest accepts in a name.
struct MaximumCase {
  const char* name;
  friend void PrintTo(const MaximumCase& c, std::ostream* os) { *os << c.name; }
  std::vector<double> gnMax;
  // std::nullopt states that no interior maximum may be found, which the test compares like any
  // other result.
  std::optional<int32_t> entry;  // 1-based
};

class FirstInteriorMaximumTable : public testing::TestWithParam<MaximumCase> {};

TEST_P(FirstInteriorMaximumTable, PicksTheEntry) {
  EXPECT_EQ(FirstInteriorMaximum(Sequence(GetParam().gnMax)), GetParam().entry);
}

// An entry counts only if the values rise enough before it and fall enough after it. In
// SmallDipAfterIsNoMaximum, 5.0 falls to 4.99, just 0.2%, before 6 exceeds it, so entry 4 is
// expected. SmallRiseBeforeIsNoMaximum mirrors this: 5.0 is a mere 0.2% above 4.99, so the deep
// fall to 3 does not make it a maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstInteriorMaximumTable,
    testing::Values(
        MaximumCase{"SimplePeak", {1, 2, 5, 3, 2}, 3},
        MaximumCase{"FirstOfTwoPeaks", {1, 4, 2, 6, 1}, 2},
        // The values of the flat first sections differ by rounding only: no maximum there.
        MaximumCase{"RoundingRippleOfFlatSections",
                    {kFlat - 3e-16, kFlat + 2e-15, kFlat + 1e-15, 1.5, 2.0, 1.0}, 5},
        // Gn max wobbles by 1e-4 near pi/2 where the series has few terms.
        MaximumCase{"FewTermRippleSkipped", {kFlat, kFlat, 1.5707, 1.5705, 1.69, 3.0, 2.0}, 6},
        MaximumCase{"SmallDipAfterIsNoMaximum", {1, 5.0, 4.99, 6, 3}, 4},
        MaximumCase{"SmallRiseBeforeIsNoMaximum", {4.99, 5.0, 3, 6, 2}, 4},
        // A rise, a fall of less than 1%, a rise that stays below the first value, then a
        // fall: the first value still falls enough before anything exceeds it.
        MaximumCase{"ShoulderWithinThePeak", {1, 10, 9.95, 9.97, 5}, 2},
        MaximumCase{"PlateauThenFallTakesItsFirstEntry", {1, 3, 3, 3, 1}, 2},
        MaximumCase{"PlateauThenRiseIsNoMaximum", {1, 3, 3, 4, 1}, 4},
        MaximumCase{"PlateauToTheEndIsNoMaximum", {1, 3, 3, 3}, std::nullopt},
        MaximumCase{"RisingThroughout", {1, 2, 3, 4}, std::nullopt},
        MaximumCase{"FallingThroughout", {4, 3, 2, 1}, std::nullopt},
        MaximumCase{"LargestAtTheLastEntryIsNotInterior", {1, 2, 3, 2.5, 9}, 3},
        MaximumCase{"LargestAtLastOnly", {1, 2, 9}, std::nullopt},
        MaximumCase{"TwoEntries", {1, 2}, std::nullopt},
        MaximumCase{"Empty", {}, std::nullopt},
        MaximumCase{"NaNIsNeverAMaximum", {1, kNaN, 1, 3, 1}, 4}),
    [](const testing::TestParamInfo<MaximumCase>& tested) { return std::string(tested.param.name); });

TEST(FirstInteriorMaximum, FromSkipsEarlierMaxima) {
  const GrowableSequence gn = Sequence({1, 4, 2, 6, 1, 7, 1});
  // The search starts at entry 3 (value 2), passes over the earlier peak of 4 and returns the
  // index in the whole sequence, 4, not one relative to the start. Starting at the last entry, 7,
  // leaves nothing interior.
  EXPECT_EQ(FirstInteriorMaximum(gn, 3), 4);
  EXPECT_EQ(FirstInteriorMaximum(gn, 5), 6);
  EXPECT_EQ(FirstInteriorMaximum(gn, 7), std::nullopt);
}

TEST(NumberRanges, JoinsRunsOfTheStep) {
  EXPECT_EQ(NumberRangesText({}, 1), "");
  EXPECT_EQ(NumberRangesText({7}, 1), "7");
  EXPECT_EQ(NumberRangesText({1, 2, 3, 7, 9, 10, 11, 12}, 1), "1-3, 7, 9-12");
  // A run continues only while neighbours differ by exactly the step: 45 is 15 past 30 and stands
  // alone. In the next check 1 and 2 differ by 1 against a step of 10, so they are not joined.
  EXPECT_EQ(NumberRangesText({10, 20, 30, 45}, 10), "10-30, 45");
  EXPECT_EQ(NumberRangesText({1, 2}, 10), "1, 2");
}

// A hand-made section: `values[k - 1][j - 1]` is Gn at level k, point j; the session's
// scalars are set as the field computation leaves them.
struct SectionFixture {
  // Needs at least one level, one row of values for each entry of levelZ, and rows of equal
  // length, because the point count is taken from the first row and the loops index without
  // checks.
  SectionFixture(std::vector<double> levelZ, std::vector<std::vector<float>> values,
                 double xMin = 0, double xMax = 300) {
    const int32_t k = static_cast<int32_t>(levelZ.size());
    const int32_t m = static_cast<int32_t>(values.front().size());
    s.PointCount = m;
    s.DepthLevelCount = k;
    s.XMin = xMin;
    s.XMax = xMax;
    // Index 0 is filled first so that level k is found at DepthLevels[k].
    s.DepthLevels.assign(1, 0.0);
    s.DepthLevels.insert(s.DepthLevels.end(), levelZ.begin(), levelZ.end());
    for (int32_t row = 0; row < m + 2; ++row) {
      s.GridRows.push_back(std::make_unique<float[]>(static_cast<std::size_t>(k) + 2));
    }
    // The extremes start beyond any real value, so the first unblanked cell replaces them. A
    // section of blanks keeps GnMax at -1e38.
    s.GnMax = -1e38;
    s.SectionMin = 1e38;
    s.SectionMax = -1e38;
    for (int32_t level = 1; level <= k; ++level) {
      for (int32_t j = 1; j <= m; ++j) {
        const float v = values[level - 1][j - 1];
        // Points run along the rows from 0, while levels are stored in reverse. With three levels,
        // level 1 goes to column 2 and level 3 to column 0.
        s.GridRows[j - 1][k - level] = v;
        // Blanks stay in the grid but must not enter the extremes, or the blank value itself would
        // become the maximum.
        if (v >= 1e38f) continue;
        // The strict comparison keeps the depth of the first cell that reaches the maximum, going
        // level by level and then point by point.
        if (v > s.GnMax) {
          s.GnMax = v;
          // The sign is dropped here, so levels at 10 and -10 both give 10 and the depth alone
          // cannot tell them apart.
          s.GnMaxDepth = std::fabs(levelZ[level - 1]);
        }
        s.SectionMin = std::min<double>(s.SectionMin, v);
        s.SectionMax = std::max<double>(s.SectionMax, v);
      }
    }
  }
  TngSession s;
};

constexpr float kBlank = 1.70141e38f;

TEST(LocateSectionPeak, FindsThePointAndLevelOfTheLargestGn) {
  // The 5 is third in the second list, hence point 3 at level 2. Four points over 0 to 300 m lie
  // 100 m apart, which puts point 3 at 200 m.
  SectionFixture f({0, -10, -20}, {{1, 1, 1, 1}, {1, 2, 5, 1}, {1, 3, 1, 1}});
  const SectionPeak peak = LocateSectionPeak(f.s.Profile(), f.s.Section());
  EXPECT_EQ(peak.point, 3);
  EXPECT_EQ(peak.level, 2);
  EXPECT_DOUBLE_EQ(PointDistance(f.s.Profile(), peak.point), 200.0);
}

TEST(LocateSectionPeak, EqualValuesGiveTheFirstPointAndBlanksAreSkipped) {
  SectionFixture f({0, -10}, {{kBlank, 2, 1, 2}, {1, 1, 1, 1}});
  EXPECT_EQ(LocateSectionPeak(f.s.Profile(), f.s.Section()).point, 2);
}

// With a negative start depth a level above the surface and one below share |z|.
TEST(LocateSectionPeak, PicksTheLevelThatHoldsTheMaximumAmongEqualDepths) {
  // The maximum 7 lies at z = -10, and GnMaxDepth becomes 10, which also fits level 1 at z = 10.
  // Level 1 reaches only 2, so a search by depth alone would stop at the wrong level.
  SectionFixture f({10, 0, -10}, {{1, 2, 1}, {1, 1, 1}, {1, 1, 7}});
  const SectionPeak peak = LocateSectionPeak(f.s.Profile(), f.s.Section());
  EXPECT_EQ(peak.level, 3);
  EXPECT_EQ(peak.point, 3);
}

TEST(LocateSectionPeak, NoPeakInAFlatOrEmptySection) {
  // Points and levels count from 1, so 0 means that no peak was found. A constant section has no
  // distinct peak even though its values are valid.
  SectionFixture flat({0, -10}, {{0.99f, 0.99f, 0.99f}, {0.99f, 0.99f, 0.99f}});
  EXPECT_EQ(LocateSectionPeak(flat.s.Profile(), flat.s.Section()).point, 0);
  SectionFixture blank({0, -10}, {{kBlank, kBlank}, {kBlank, kBlank}});
  EXPECT_EQ(LocateSectionPeak(blank.s.Profile(), blank.s.Section()).point, 0);
  EXPECT_EQ(LocateSectionPeak(blank.s.Profile(), blank.s.Section()).level, 0);
}

TEST(PointDistance, EvenlySpacedBetweenTheExtremes) {
  TngSession s;
  s.PointCount = 5;
  s.XMin = 100;
  s.XMax = 500;
  EXPECT_DOUBLE_EQ(PointDistance(s.Profile(), 1), 100);
  EXPECT_DOUBLE_EQ(PointDistance(s.Profile(), 3), 300);
  EXPECT_DOUBLE_EQ(PointDistance(s.Profile(), 5), 500);
}

// The results of a sweep of N* = 1..S with a 101-point, 1000 m profile and 41 levels.
struct SweepFixture {
  // Both lists need the same length. Entry i belongs to N* = i, and depths are passed as positive
  // metres but stored as negative z, as the summary expects to find them.
  explicit SweepFixture(const std::vector<double>& gnMax, const std::vector<double>& depth) {
    s.PointCount = 101;
    s.DepthLevelCount = 41;
    s.XMin = 0;
    s.XMax = 1000;
    s.NStep = 1;
    s.GnMaxByN = Sequence(gnMax);
    std::vector<double> n;
    std::vector<double> z;
    for (std::size_t i = 0; i < gnMax.size(); ++i) {
      n.push_back(static_cast<double>(i + 1));
      z.push_back(-depth[i]);
    }
    s.SweptN = Sequence(n);
    s.DepthOfGnMaxByN = Sequence(z);
  }
  TngSession s;
};

TEST(SweepSummary, GivesNStarDepthAndDistanceOfTheFirstMaximum) {
  SweepFixture f({kFlat, 2.0, 5.25, 3.0, 2.0}, {0, 300, 110, 90, 80});
  // Peaks are keyed by N*, not by position. For N* = 3 the peak is at point 51, and 50 steps of 10
  // m give the 500 m in the text; level 12 is clear of both edges, so no warning follows.
  const SectionPeaks peaks{{1, {}}, {2, {50, 30}}, {3, {51, 12}}, {4, {51, 10}}, {5, {51, 9}}};
  EXPECT_EQ(SweepSummaryText(f.s.Profile(), f.s.Section(), f.s.Results(), peaks),
            "summary: first interior maximum of Gn max against N* at N* = 3: Gn max 5.25, "
            "depth 110 m, distance 500 m (point 51 of 101)\n");
}

// On an uneven profile the section puts a station elsewhere than it was measured: the
// summary names both places.
TEST(SweepSummary, NamesTheMeasuredPlaceOfAStationTheSectionMoved) {
  SweepFixture f({kFlat, 2.0, 5.25, 3.0, 2.0}, {0, 300, 110, 90, 80});
  f.s.ProfileX.assign(102, 0.0);
  // These measured distances equal the even spacing, 500 m at point 51, so the first text has no
  // station remark. Moving that one station to 612.34 then adds the remark, rounded to 612.3,
  // while the section distance remains 500 m.
  for (int i = 1; i <= 101; ++i) f.s.ProfileX[static_cast<std::size_t>(i)] = 10.0 * (i - 1);
  const SectionPeaks peaks{{1, {}}, {2, {50, 30}}, {3, {51, 12}}, {4, {51, 10}}, {5, {51, 9}}};
  EXPECT_EQ(SweepSummaryText(f.s.Profile(), f.s.Section(), f.s.Results(), peaks),
            "summary: first interior maximum of Gn max against N* at N* = 3: Gn max 5.25, "
            "depth 110 m, distance 500 m (point 51 of 101)\n");
  f.s.ProfileX[51] = 612.34;
  EXPECT_EQ(SweepSummaryText(f.s.Profile(), f.s.Section(), f.s.Results(), peaks),
            "summary: first interior maximum of Gn max against N* at N* = 3: Gn max 5.25, "
            "depth 110 m, distance 500 m (point 51 of 101, a station at 612.3 m)\n");
}

TEST(SweepSummary, AMaximumAtAProfileEndIsFlaggedAndTheNextInsideGiven) {
  SweepFixture f({kFlat, 1.5, 1.2, 4.0, 3.0, 5.0, 2.0}, {0, 270, 100, 100, 100, 90, 90});
  // N* = 2 peaks at point 1, so the search goes on to N* = 4 at point 31, 300 m along. The closing
  // warning counts N* = 2, 3 and 7 at an end, out of the six sections listed here; N* = 1 has no
  // entry and is not counted.
  const SectionPeaks peaks{{2, {1, 28}}, {3, {101, 5}}, {4, {31, 11}},
                           {5, {31, 11}}, {6, {71, 10}}, {7, {101, 10}}};
  const std::string text = SweepSummaryText(f.s.Profile(), f.s.Section(), f.s.Results(), peaks);
  EXPECT_EQ(text,
            "summary: first interior maximum of Gn max against N* at N* = 2: Gn max 1.5, "
            "depth 270 m, distance 0 m (point 1 of 101)\n"
            "warning: the largest Gn of N* = 2 lies at the first profile point: an end effect "
            "of the series, not a source\n"
            "summary: first interior maximum inside the section at N* = 4: Gn max 4, "
            "depth 100 m, distance 300 m (point 31 of 101)\n"
            "warning: the largest Gn lies at the first or last profile point in 3 of 6 "
            "sections (N* = 2-3, 7): an end effect of the series, not a source\n");
}

// A peak on the top or bottom row of the section may belong to a maximum beyond it.
TEST(SweepSummary, AMaximumAtTheShallowestOrDeepestLevelIsFlagged) {
  struct EdgeCase {
    int32_t level;
    const char* warning;
  };
  // Level 41 equals the fixture's DepthLevelCount and level 1 is the top. Point 40 is well inside
  // the profile, so the level alone causes the warning. Either way the summary must move on to N*
  // = 4, whose point 52 lies at 510 m.
  for (const EdgeCase& c :
       {EdgeCase{41, "the largest Gn of N* = 2 lies at the deepest level of the section: the "
                     "maximum may lie deeper"},
        EdgeCase{1, "the largest Gn of N* = 2 lies at the shallowest level of the section: "
                    "the maximum may lie shallower"}}) {
    SweepFixture f({kFlat, 2.0, 1.0, 3.0, 1.0}, {0, 400, 50, 120, 80});
    const SectionPeaks peaks{{2, {40, c.level}}, {3, {51, 6}}, {4, {52, 13}}, {5, {52, 9}}};
    const std::string text = SweepSummaryText(f.s.Profile(), f.s.Section(), f.s.Results(), peaks);
    EXPECT_NE(text.find(c.warning), std::string::npos) << text;
    EXPECT_NE(text.find("inside the section at N* = 4: Gn max 3, depth 120 m, distance 510 m"),
              std::string::npos)
        << text;
  }
}

TEST(SweepSummary, SaysSoWhenThereIsNoMaximum) {
  // The values rise to the last entry, which is not interior. No peak is looked up for the
  // expected text, so an empty map is enough.
  SweepFixture f({kFlat, 2.0, 3.0, 4.0}, {0, 60, 60, 50});
  EXPECT_EQ(SweepSummaryText(f.s.Profile(), f.s.Section(), f.s.Results(), {}),
            "summary: Gn max has no interior local maximum against N* (N* = 1 to 4): no depth "
            "estimate\n");
}

}  // namespace
}  // namespace quilmar
