// Round axis ticks: steps of 1, 2 or 5 powers of ten, no tick lost at an end through
// rounding, labels without "-0".
#include "display/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quilmar {
namespace {

TEST(AxisTicks, RoundStepsCoverTheRangeInEitherOrder) {
  struct Case {
    double from, to;
    std::vector<double> values;
    int decimals;
  } cases[] = {
      {0, 1000, {0, 200, 400, 600, 800, 1000}, 0},
      {200, 0, {0, 50, 100, 150, 200}, 0},
      {0.3, 0.9, {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, 1},
      {-0.05, 0.07, {-0.04, -0.02, 0, 0.02, 0.04, 0.06}, 2},
      {12345, 12347, {12345, 12345.5, 12346, 12346.5, 12347}, 1},
  };
  constexpr double kDecimalRounding = 1e-9;  // a tick is a multiple of a step like 0.02
  for (const Case& c : cases) {
    const AxisTicks ticks = RoundTicks(c.from, c.to, 6);
    ASSERT_EQ(ticks.values.size(), c.values.size()) << c.from << ".." << c.to;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(ticks.values[i], c.values[i], kDecimalRounding);
    EXPECT_EQ(ticks.decimals, c.decimals);
  }
}

TEST(AxisTicks, AnEmptyOrUnboundedRangeHasNoTicks) {
  EXPECT_TRUE(RoundTicks(5, 5, 6).values.empty());
  EXPECT_TRUE(RoundTicks(0, std::numeric_limits<double>::infinity(), 6).values.empty());
  // NaN compares false with everything, so a check for equal or reversed ends alone would let it
  // through.
  EXPECT_TRUE(RoundTicks(0, std::nan(""), 6).values.empty());
}

TEST(AxisTicks, LabelsUseAPointAndNeverShowMinusZero) {
  EXPECT_EQ(TickLabel(-0.0, 0), "0");
  // Rounds to zero at two decimals, where plain formatting would keep the sign and give "-0.00".
  EXPECT_EQ(TickLabel(-1e-12, 2), "0.00");
  EXPECT_EQ(TickLabel(-0.5, 1), "-0.5");
  EXPECT_EQ(TickLabel(1250, 0), "1250");
}

}  // namespace
}  // namespace quilmar
