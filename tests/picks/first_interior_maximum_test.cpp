// The rule both the choice of N* and the peak of a source's track take: what the caller's
// tolerance changes, and where the search starts. The rule's cases on Gn max series are
// in tests/report/sweep_summary_test.cpp.
#include "picks/first_interior_maximum.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quilmar {
namespace {

TEST(FirstInteriorMaximumOf, ATolerancePassesOverARiseOfRoundingAlone) {
  // Entry 2 lies above entry 1 by 1e-12 of its value: compared exactly it is the maximum;
  // within 1e-9 the two are one run, which counts at its first entry.
  const std::vector<double> values = {0.5, 1.0, 1.0 + 1e-12, 0.8, 0.5};
  EXPECT_EQ(FirstInteriorMaximumOf(values, 1, 0.0), std::optional<std::size_t>(2));
  EXPECT_EQ(FirstInteriorMaximumOf(values, 1, 1e-9), std::optional<std::size_t>(1));
}

TEST(FirstInteriorMaximumOf, StartsWhereAskedAndNeverAtEitherEnd) {
  const std::vector<double> values = {1, 2, 1, 3, 1};
  EXPECT_EQ(FirstInteriorMaximumOf(values, 0, 0.0), std::optional<std::size_t>(1));
  EXPECT_EQ(FirstInteriorMaximumOf(values, 2, 0.0), std::optional<std::size_t>(3));
  EXPECT_EQ(FirstInteriorMaximumOf(values, 4, 0.0), std::nullopt);
  const std::vector<double> rising = {1, 2, 3};
  EXPECT_EQ(FirstInteriorMaximumOf(rising, 1, 0.0), std::nullopt);
  EXPECT_EQ(FirstInteriorMaximumOf(std::vector<double>{}, 1, 0.0), std::nullopt);
}

}  // namespace
}  // namespace quilmar
