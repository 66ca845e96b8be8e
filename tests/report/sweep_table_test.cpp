// The CSV table of a sweep.
#include "report/sweep_table.h"
#include "session/tng_session.h"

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

// The distance is that of the point holding each N*'s maximum; a N* whose node was not
// noted has an empty distance and the first three columns as before.
TEST(SweepTable, OneRowPerSweptNWithPositiveDepthsAndTheDistanceOfTheMaximum) {
  TngSession s;
  s.PointCount = 11;
  s.XMin = 100;
  s.XMax = 600;
  s.SweptN = {0, 1, 6, 11};
  s.GnMaxByN = {0, 0.99009900990099009, 2.5, 10.342836496589744};
  s.DepthOfGnMaxByN = {0, -0.0, -110, -12.5};
  const SectionPeaks nodes{{1, {1, 1}}, {6, {5, 12}}};
  EXPECT_EQ(SweepTableCsv(s.Profile(), s.Results(), nodes),
            "n_star,gn_max,gn_max_depth_m,gn_max_x_m\n"
            "1,0.99009900990099009,0,100\n"
            "6,2.5,110,300\n"
            "11,10.342836496589744,12.5,\n");
}

// An all-blank section keeps the depth of an earlier N*, which belongs to no maximum.
TEST(SweepTable, ASectionWithoutValuesHasEmptyFields) {
  TngSession s;
  s.PointCount = 3;
  s.XMax = 20;
  s.SweptN = {0, 1, 2};
  s.GnMaxByN = {0, -1e38, 1.5};
  s.DepthOfGnMaxByN = {0, -70, -70};
  const SectionPeaks nodes{{1, {2, 1}}, {2, {3, 1}}};
  EXPECT_EQ(SweepTableCsv(s.Profile(), s.Results(), nodes),
            "n_star,gn_max,gn_max_depth_m,gn_max_x_m\n1,,,\n2,1.5,70,20\n");
}

TEST(SweepTable, NoSweepGivesTheHeaderOnly) {
  TngSession s;
  EXPECT_EQ(SweepTableCsv(s.Profile(), s.Results(), {}),
            "n_star,gn_max,gn_max_depth_m,gn_max_x_m\n");
  s.SweptN = {0};
  s.GnMaxByN = {0};
  s.DepthOfGnMaxByN = {0};
  EXPECT_EQ(SweepTableCsv(s.Profile(), s.Results(), {}),
            "n_star,gn_max,gn_max_depth_m,gn_max_x_m\n");
}

}  // namespace
}  // namespace quilmar
