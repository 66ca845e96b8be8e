// The lines to cut: parallel lines across the stations or an area, and the file of lines
// with each of its faults.
#include "stations/station_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "stations/station_table.h"

namespace quilmar {
namespace {

using ::testing::HasSubstr;

// Stations on a 10 m grid over 0..100 east by 0..50 north.
StationTable Grid() {
  StationTable table;
  for (int e = 0; e <= 100; e += 10) {
    for (int n = 0; n <= 50; n += 10) {
      table.east.push_back(e);
      table.north.push_back(n);
      table.value.push_back(0);
    }
  }
  return table;
}

TEST(ParallelLines, NorthwardLinesSpanTheStationsTheyCover) {
  const std::vector<StationLine> lines = ParallelLines(Grid(), {20, 0, 4, std::nullopt});
  // 0..100 across at 20 m: six lines at E = 0, 20, ... 100, each from N 0 to N 50.
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].name, "line_00" + std::to_string(k + 1));
    EXPECT_NEAR(lines[k].ax, 20.0 * static_cast<double>(k), 1e-9);
    EXPECT_NEAR(lines[k].bx, lines[k].ax, 1e-9);
    EXPECT_NEAR(lines[k].ay, 0, 1e-9);
    EXPECT_NEAR(lines[k].by, 50, 1e-9);
    EXPECT_EQ(lines[k].halfWidth, 4);
  }
}

TEST(ParallelLines, EastwardLinesRunLeftToRightAndAnAreaLimitsThem) {
  // Azimuth 90: lines run east; the first is the leftmost, the northernmost.
  std::vector<StationLine> lines = ParallelLines(Grid(), {25, 90, 5, std::nullopt});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0].ay, 50, 1e-9);
  EXPECT_NEAR(lines[2].ay, 0, 1e-9);
  EXPECT_LT(lines[0].ax, lines[0].bx);
  // Within E 30..60, N 0..20 (corners given in any order): lines at N 5 and 15 with a
  // half-width of 5 each take stations on two rows.
  lines = ParallelLines(Grid(), {10, 90, 5, MapArea{60, 20, 30, 0}});
  ASSERT_EQ(lines.size(), 3u);
  for (const StationLine& line : lines) {
    EXPECT_NEAR(line.ax, 30, 1e-9);
    EXPECT_NEAR(line.bx, 60, 1e-9);
  }
}

TEST(ParallelLines, ObliqueLinesAreEvenlySpaced) {
  const std::vector<StationLine> lines = ParallelLines(Grid(), {15, 30, 6, std::nullopt});
  ASSERT_GE(lines.size(), 5u);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    // The distance between neighbouring lines, across them.
    const double ux = std::sin(30 * M_PI / 180), uy = std::cos(30 * M_PI / 180);
    const double across = (lines[k].ax - lines[k - 1].ax) * uy - (lines[k].ay - lines[k - 1].ay) * ux;
    EXPECT_NEAR(across, 15, 1e-9);
    EXPECT_NEAR((lines[k].bx - lines[k].ax) * uy - (lines[k].by - lines[k].ay) * ux, 0, 1e-9);
  }
}

TEST(LineFile, ReadsNamedLinesWithAHeaderAndComments) {
  std::vector<StationLine> lines;
  std::string error;
  ASSERT_TRUE(ReadLineText("lines.txt",
                           "# two lines\nname,e1,n1,e2,n2,half_width\nwest,0,0,0,100,50\n\n"
                           "east 100 0 100 100 25.5\n",
                           lines, error))
      << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].name, "east");
  EXPECT_EQ(lines[1].halfWidth, 25.5);
  EXPECT_EQ(lines[0].by, 100);
}

struct LineFileCase {
  const char* name;
  const char* text;
  const char* said;
};

class LineFileFaults : public ::testing::TestWithParam<LineFileCase> {};

TEST_P(LineFileFaults, AreRefusedNamingTheFileAndLine) {
  std::vector<StationLine> lines;
  std::string error;
  EXPECT_FALSE(ReadLineText("lines.txt", GetParam().text, lines, error));
  EXPECT_THAT(error, HasSubstr(GetParam().said));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LineFileFaults,
    ::testing::Values(
        LineFileCase{"TwoLinesOfOneName", "a,0,0,1,1,5\na,0,0,2,2,5\n", "lines.txt: 'a' names two lines"},
        LineFileCase{"HalfWidthZero", "a,0,0,1,1,0\n", "line a: the half-width must be above 0 (0 m)"},
        LineFileCase{"NegativeHalfWidth", "a,0,0,1,1,-3\n", "half-width must be above 0 (-3 m)"},
        LineFileCase{"NoLength", "a,5,5,5,5,10\n", "line a has its two ends at one place"},
        LineFileCase{"FiveFields", "a,0,0,1,1,5\nb,0,0,1,1\n", "lines.txt line 2: needs six fields"},
        LineFileCase{"TextInANumber", "a,0,0,1,1,5\nb,0,0,x,1,5\n", "lines.txt line 2: needs six fields"},
        LineFileCase{"NameThatIsAPath", "../a,0,0,1,1,5\n", "'../a' is no line name"},
        LineFileCase{"Empty", "# nothing\n", "lines.txt names no line"}),
    [](const ::testing::TestParamInfo<LineFileCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quilmar
