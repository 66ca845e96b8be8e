// The CSV table of a sweep.
#include "cli/sweep_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace quilmar {
namespace {

TEST(CsvNumber, SeventeenDigitsThatReadBackExactly) {
  for (const double value : {0.1, 1.0 / 3.0, 10.342836496589744, 1e-300, 123456789.0, 0.0}) {
    const std::string text = CsvNumber(value);
    double back = -1;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
  EXPECT_EQ(CsvNumber(0.1), "0.10000000000000001");
  EXPECT_EQ(CsvNumber(100), "100");
  EXPECT_EQ(CsvNumber(-0.0), "0");
}

TEST(SweepTable, OneRowPerSweptNWithPositiveDepths) {
  TngSession s;
  s.SweptN = {0, 1, 6, 11};
  s.GnMaxByN = {0, 0.99009900990099009, 2.5, 10.342836496589744};
  s.DepthOfGnMaxByN = {0, -0.0, -110, -12.5};
  EXPECT_EQ(SweepTableCsv(s),
            "n_star,gn_max,gn_max_depth_m\n"
            "1,0.99009900990099009,0\n"
            "6,2.5,110\n"
            "11,10.342836496589744,12.5\n");
}

// An all-blank section keeps the depth of an earlier N*, which belongs to no maximum.
TEST(SweepTable, ASectionWithoutValuesHasEmptyFields) {
  TngSession s;
  s.SweptN = {0, 1, 2};
  s.GnMaxByN = {0, -1e38, 1.5};
  s.DepthOfGnMaxByN = {0, -70, -70};
  EXPECT_EQ(SweepTableCsv(s), "n_star,gn_max,gn_max_depth_m\n1,,\n2,1.5,70\n");
}

TEST(SweepTable, NoSweepGivesTheHeaderOnly) {
  TngSession s;
  EXPECT_EQ(SweepTableCsv(s), "n_star,gn_max,gn_max_depth_m\n");
  s.SweptN = {0};
  s.GnMaxByN = {0};
  s.DepthOfGnMaxByN = {0};
  EXPECT_EQ(SweepTableCsv(s), "n_star,gn_max,gn_max_depth_m\n");
}

}  // namespace
}  // namespace quilmar
