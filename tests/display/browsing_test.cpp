// Browsing rules: the step rule, the navigator's wrap, reading a click back off the N
// charts, and the probe over the image.
#include "display/browsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/number_text.h"
#include "display/grid_image.h"
#include "section_fixture.h"

namespace quilmar {
namespace {

using testing_support::MakeSection;

TEST(StepRule, BringsNDownToAMultipleOfTheStep) {
  struct Case {
    int32_t n, step, expected;
    bool corrected;
  };
  const Case cases[] = {
      {12, 5, 10, true},
      {3, 5, 1, true},    // 0 raised to 1
      {10, 5, 10, false},
      {0, 5, 0, false},   // a remainder of 0 passes
      {-7, 5, -7, false},  // the remainder takes the sign of N
      {99, 1, 99, false},
      {7, 0, 7, false},   // no step yet: nothing to correct by
      {std::numeric_limits<int32_t>::max(), 2, std::numeric_limits<int32_t>::max() - 1, true},
  };
  for (const Case& c : cases) {
    const StepRuleResult r = ApplyStepRule(c.n, c.step);
    EXPECT_EQ(r.n, c.expected) << c.n << " by " << c.step;
    EXPECT_EQ(r.corrected, c.corrected) << c.n << " by " << c.step;
  }
}

TEST(SweepRange, RefusesAnNOutsideTheSweptRangeOnly) {
  TngSession session;
  session.NFirst = 5;
  session.NLast = 99;
  struct Case {
    int32_t n;
    bool refused;
  };
  for (const Case c : {Case{4, true}, Case{5, false}, Case{99, false}, Case{100, true},
                       Case{0, true}, Case{-5, true}}) {
    const auto refusal = SweepRangeRefusal(session, c.n);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.n;
    if (refusal) {
      EXPECT_EQ(*refusal, "N* must be between 5 and 99");
    }
  }
}

TEST(Navigator, StepsAndWrapsAtBothEnds) {
  struct Case {
    int32_t position;
    bool up;
    int32_t minimum, maximum, step, expected;
  };
  constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {99, true, 1, 99, 1, 1},    // past the last wraps to the first
      {1, false, 1, 99, 1, 99},   // below the first wraps to the last
      {50, true, 1, 99, 5, 55},
      {50, false, 1, 99, 5, 45},
      {96, true, 1, 99, 5, 1},
      {99, true, 1, 99, 0, 99},
      {kBig, true, 1, kBig, 1, 1},  // no overflow at the end of the range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NavigatorNextPosition(c.position, c.up, c.minimum, c.maximum, c.step), c.expected)
        << c.position << (c.up ? " up" : " down") << " by " << c.step;
  }
}

// A sweep of N* = 1, 3, ..., 21 whose Gn max runs from 0.5 to 2.5 and whose maxima lie
// at one depth.
class ChartClick : public ::testing::Test {
 protected:
  ChartClick() {
    SetSessionStartValues(session, 300, 200);
    session.NFirst = 1;
    session.NLast = 21;
    session.NStep = 2;
    session.SweptN = {0};
    session.GnMaxByN = {0};
    session.DepthOfGnMaxByN = {0};
    for (int n = 1; n <= 21; n += 2) {
      session.SweptN.push_back(n);
      session.GnMaxByN.push_back(n == 7 ? 0.5 : n == 15 ? 2.5 : 1.0 + n * 0.01);
      session.DepthOfGnMaxByN.push_back(-150);
    }
  }
  TngSession session;
};

TEST_F(ChartClick, ReadsNAndTheValueBackThroughTheChartsScales) {
  struct Case {
    ResultChart chart;
    int X, Y;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {ResultChart::GnMax, 60, 180, '.', "N = 1    GnMax = 0.5"},
      {ResultChart::GnMax, 270, 20, '.', "N = 21    GnMax = 2.5"},
      {ResultChart::GnMax, 165, 100, '.', "N = 11    GnMax = 1.5"},
      {ResultChart::GnMax, 10, 180, '.', "N = 1    GnMax = 0.5"},     // left of the plot
      {ResultChart::GnMax, 299, 180, '.', "N = 21    GnMax = 0.5"},   // right of the plot
      {ResultChart::GnMax, 165, 100, ',', "N = 11    GnMax = 1,5"},
      // one depth for all: a scale of 1, so the value is that z plus (180 - Y)
      {ResultChart::Depth, 60, 180, '.', "N = 1    Depth for GnMax = -150"},
      {ResultChart::Depth, 270, 20, '.', "N = 21    Depth for GnMax = 10"},
      {ResultChart::Depth, 81, 199, '.', "N = 3    Depth for GnMax = -169"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChartClickText(session, c.chart, c.X, c.Y, 300, 200, c.separator), c.text)
        << c.X << "," << c.Y;
  }
}

TEST_F(ChartClick, NothingToReadWithoutSweptSteps) {
  session.SweptN = {0};
  session.GnMaxByN = {0};
  EXPECT_EQ(ChartClickText(session, ResultChart::GnMax, 100, 100, 300, 200, '.'), "");
}

// A bilinear section, so that the probed value is known anywhere: 1000.5 .. 1300.5 m
// along, -200.25 .. 0 m high, value 2 + x/100 + z/50.
double Probed(double x, double z) { return 2 + x / 100 + z / 50; }

class Probe : public ::testing::Test {
 protected:
  void SetUpSection(double yhi) {
    const double ylo = -200.25;
    MakeSection(session, {31, 21, 1000.5, 1300.5, ylo, yhi}, [&](int c, int r) {
      return Probed(1000.5 + 10 * c, ylo + (yhi - ylo) / 20 * r);
    });
    RenderGridImage(session.Profile(), session.Section(), session.Image());
  }
  TngSession session;
};

constexpr double kProbeTol = 1e-5;  // the section is stored in single precision

// The text split into its X and Z part and the value after "     V=".
std::pair<std::string, double> SplitProbe(const std::string& text, char separator) {
  const std::size_t v = text.find("     V=");
  EXPECT_NE(v, std::string::npos) << text;
  std::string value = text.substr(v + 7);
  for (char& ch : value) {
    if (ch == separator) ch = '.';
  }
  return {text.substr(0, v), std::stod(value)};
}

TEST_F(Probe, BottomLeftPixelShowsTheGridsLowerLeftCorner) {
  SetUpSection(0.0);
  const auto text = ProbeText(session.Profile(), session.Section(), session.Image(), 0, 199, '.');
  ASSERT_TRUE(text.has_value());
  const auto [place, value] = SplitProbe(*text, '.');
  EXPECT_EQ(place, "X=1000     Z=-201");
  EXPECT_NEAR(value, Probed(1000.5, -200.25), kProbeTol);
}

// Column X lies at xlo + X * PixelSize, row Y at ylo + (199 - Y) * PixelSize.
TEST_F(Probe, PointOfAPixelIsOnePixelSizePerColumnAndRow) {
  SetUpSection(0.0);
  const double p = session.PixelSize;
  ASSERT_GT(p, 1.0);
  struct Case {
    int X, Y;
  };
  for (const Case& c : {Case{100, 99}, Case{299, 0}, Case{7, 150}}) {
    const auto text =
        ProbeText(session.Profile(), session.Section(), session.Image(), c.X, c.Y, ',');
    ASSERT_TRUE(text.has_value()) << c.X << "," << c.Y;
    const double x = 1000.5 + c.X * p;
    const double z = -200.25 + (199 - c.Y) * p;
    const auto [place, value] = SplitProbe(*text, ',');
    EXPECT_EQ(place, "X=" + FormatInteger(static_cast<int64_t>(std::floor(x))) +
                         "     Z=" + FormatInteger(static_cast<int64_t>(std::floor(z))))
        << c.X << "," << c.Y;
    EXPECT_NEAR(value, Probed(x, z), kProbeTol) << c.X << "," << c.Y;
  }
}

TEST_F(Probe, NothingAboveThePicture) {
  SetUpSection(-170.25);  // 30 m deep and 310 m wide: a low picture
  const int rows = session.RasterRows;
  ASSERT_LT(rows, 50);
  EXPECT_FALSE(
      ProbeText(session.Profile(), session.Section(), session.Image(), 10, 200 - rows - 1, '.')
          .has_value());
  EXPECT_TRUE(ProbeText(session.Profile(), session.Section(), session.Image(), 10, 200 - rows, '.')
                  .has_value());
  EXPECT_TRUE(ProbeText(session.Profile(), session.Section(), session.Image(), 310, 199, '.')
                  .has_value());  // right of it: extended
}

}  // namespace
}  // namespace quilmar
