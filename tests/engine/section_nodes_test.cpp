// The one rule for a blank node, and the largest node of a level, on which every reader of
// a section's rows (the summary, the picks, the pictures, the Python arrays) relies.
#include "engine/section_nodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace quilmar {
namespace {

TEST(IsBlankNode, TheKernelsBlankAndWhatNoValueCanBeAreBlankAndGnIsNot) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    bool blank;
  } cases[] = {
      {static_cast<float>(kBlankValue), true},
      {1e38f, true},
      {kInf, true},
      {-kInf, false},  // below every value: the lowest class, not a hole
      {std::numeric_limits<float>::quiet_NaN(), true},
      {9.9e37f, false},
      {10000.0f, false},  // Gn of a level never exceeds its point count
      {0.0f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlankNode(c.value), c.blank) << c.value;
}

TEST(GnMaxHasValue, OnlyTheKernelsStartValueAndNaNHaveNone) {
  EXPECT_FALSE(GnMaxHasValue(-1e38));
  EXPECT_FALSE(GnMaxHasValue(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(GnMaxHasValue(0.0));
  EXPECT_TRUE(GnMaxHasValue(-1.0));
}

// Rows of one entry each, a null row where the value is `kNoRow`.
constexpr float kNoRow = -12345.0f;
std::vector<std::unique_ptr<float[]>> Rows(const std::vector<float>& values) {
  std::vector<std::unique_ptr<float[]>> rows;
  for (const float v : values) {
    if (v == kNoRow) {
      rows.emplace_back();
      continue;
    }
    rows.push_back(std::make_unique<float[]>(1));
    rows.back()[0] = v;
  }
  return rows;
}

TEST(LargestOfLevel, TakesTheFirstOfEqualValuesAndLeavesBlanksAndMissingRowsOut) {
  const float blank = static_cast<float>(kBlankValue);
  const struct {
    std::vector<float> values;
    int32_t point;
    float value;
  } cases[] = {
      {{1, 3, 2}, 1, 3},
      {{3, 1, 3}, 0, 3},  // equal values: the first
      {{blank, 2, blank}, 1, 2},
      {{kNoRow, 0.5f, 4}, 2, 4},
      {{-1, -2}, 0, -1},  // no value is too small to be the largest
      {{blank, kNoRow}, -1, 0},
      {{}, -1, 0},
  };
  for (const auto& c : cases) {
    const auto rows = Rows(c.values);
    const LevelMaximum found =
        LargestOfLevel(rows.data(), static_cast<int32_t>(rows.size()), 0);
    EXPECT_EQ(found.point, c.point) << testing::PrintToString(c.values);
    if (c.point >= 0) {
      EXPECT_EQ(found.value, c.value) << testing::PrintToString(c.values);
    }
  }
}

}  // namespace
}  // namespace quilmar
