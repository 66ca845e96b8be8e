// The sections' readings refined by the fit: depths put right, a source read beside the
// first kept only when the profile needs it, and ranges that widen where no simple body
// fits or the fit has nothing to say.
#include "picks/source_refinement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "picks/body_fit.h"

namespace quilmar {
namespace {

constexpr double kStep = 10.0;  // metres between points, 0 to 1000 m
constexpr int kPoints = 101;

// 1-based values of line sources (peak 1 mGal over each, or `peaks`) at (x, depth).
std::vector<double> LineSources(const std::vector<std::pair<double, double>>& at,
                                const std::vector<double>& peaks = {}) {
  std::vector<double> v(kPoints + 1, 0.0);
  for (int i = 1; i <= kPoints; ++i) {
    const double x = (i - 1) * kStep;
    for (std::size_t s = 0; s < at.size(); ++s) {
      const auto [x0, z] = at[s];
      v[static_cast<std::size_t>(i)] +=
          (peaks.empty() ? 1.0 : peaks[s]) * z * z / ((x - x0) * (x - x0) + z * z);
    }
  }
  return v;
}

SourcePick Reading(double x, double depth, bool besideFirst = false) {
  SourcePick p;
  p.distance = x;
  p.depth = depth;
  p.depthLow = 0.9 * depth;
  p.depthHigh = 1.1 * depth;
  p.nStar = 20;
  p.gn = 5;
  p.besideFirst = besideFirst;
  return p;
}

RefinementProfile Of(const std::vector<double>& v, double noise = 0) {
  return {&v, 0.0, kStep, noise, 5.0};
}

TEST(SourceRefinement, PutsTheSectionsReadingsRightAndKeepsThem) {
  const std::vector<double> v = LineSources({{300, 90}, {720, 140}}, {1.0, 0.5});
  const std::vector<SourcePick> picks =
      RefineSources({Reading(310, 75), Reading(690, 170)}, Of(v));
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_NEAR(picks[0].depth, 90, 0.1);
  EXPECT_NEAR(picks[0].distance, 300, 0.1);
  EXPECT_NEAR(picks[1].depth, 140, 0.1);
  EXPECT_NEAR(picks[1].distance, 720, 0.1);
  EXPECT_EQ(picks[0].sectionDepth, 75);
  EXPECT_EQ(picks[1].sectionDistance, 690);
  EXPECT_EQ(picks[1].nStar, 20);  // what the sections read it at
  for (const SourcePick& p : picks) {
    EXPECT_LE(p.depthLow, p.depth);
    EXPECT_GE(p.depthHigh, p.depth);
  }
}

// Gn does not know the sign of a body: a mass deficit under a low is placed as an excess
// under a high is, alone or beside an excess.
TEST(SourceRefinement, PlacesAMassDeficitUnderALow) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> bodies;
    std::vector<double> peaks;
    std::vector<SourcePick> read;
  };
  const Case cases[] = {
      {"a low alone", {{400, 100}}, {-1.0}, {Reading(420, 85)}},
      {"a low beside a high", {{300, 90}, {700, 130}}, {0.8, -1.0},
       {Reading(690, 110), Reading(315, 75)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> v = LineSources(c.bodies, c.peaks);
    const std::vector<SourcePick> picks = RefineSources(c.read, Of(v));
    ASSERT_EQ(picks.size(), c.read.size());
    for (const SourcePick& p : picks) {
      const auto nearest = std::min_element(
          c.bodies.begin(), c.bodies.end(), [&](const auto& a, const auto& b) {
            return std::fabs(a.first - p.distance) < std::fabs(b.first - p.distance);
          });
      EXPECT_NEAR(p.distance, nearest->first, 0.5);
      EXPECT_NEAR(p.depth, nearest->second, 0.5);
    }
  }
}

TEST(SourceRefinement, KeepsASourceBesideTheFirstOnlyWhenTheProfileNeedsIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> bodies;
    std::vector<double> peaks;
    bool kept;
  };
  const Case cases[] = {
      {"a weaker body there", {{350, 100}, {750, 130}}, {1.0, 0.3}, true},
      {"nothing there", {{350, 100}}, {1.0}, false},
  };
  for (const Case& c : cases) {
    std::vector<double> v = LineSources(c.bodies, c.peaks);
    std::mt19937 engine(5);
    for (std::size_t i = 1; i < v.size(); ++i) {
      v[i] += 0.01 * (static_cast<double>(engine()) / 4294967296.0 - 0.5) * std::sqrt(12.0);
    }
    const std::vector<SourcePick> picks =
        RefineSources({Reading(340, 110), Reading(760, 120, true)}, Of(v, 0.01));
    ASSERT_EQ(picks.size(), c.kept ? 2u : 1u) << c.name;
    EXPECT_NEAR(picks[0].depth, 100, 5) << c.name;
  }
}

// Under heavy noise a line and a compact source fit alike, and they lie at different
// depths: the depth is put between them and the range spans both.
TEST(SourceRefinement, KindsTheProfileCannotTellApartGiveADepthBetweenThem) {
  std::vector<double> v = LineSources({{500, 150}});
  std::mt19937 engine(3);
  const double noise = 0.15;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(engine()) / 4294967296.0;
    v[i] += noise * std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.141592653589793 * u2);
  }
  double depths[2];
  double squares[2];
  for (const bool compact : {false, true}) {
    const BodyFit fit = FitBodies({&v, 0.0, kStep, 1, kPoints},
                                  {{compact, 500, 150, 350, 650, 75, 450}}, noise);
    ASSERT_TRUE(fit.valid);
    depths[compact] = fit.bodies[0].depth;
    squares[compact] = fit.squares;
  }
  ASSERT_LT(std::fabs(squares[0] - squares[1]), 4 * noise * noise) << "not a case of alike kinds";
  const std::vector<SourcePick> picks = RefineSources({Reading(500, 150)}, Of(v, noise));
  ASSERT_EQ(picks.size(), 1u);
  const double shallower = std::min(depths[0], depths[1]), deeper = std::max(depths[0], depths[1]);
  EXPECT_GT(picks[0].depth, shallower + 0.2 * (deeper - shallower));
  EXPECT_LT(picks[0].depth, deeper - 0.2 * (deeper - shallower));
  EXPECT_LE(picks[0].depthLow, shallower);
  EXPECT_GE(picks[0].depthHigh, deeper);
}

TEST(SourceRefinement, WhereNoSimpleBodyFitsTheRangeTakesInTheSectionsReading) {
  // A wide ribbon of line sources, 300 m across at 100 m: neither kind, seen from above.
  std::vector<std::pair<double, double>> ribbon;
  for (double x = 350; x <= 650; x += 5) ribbon.push_back({x, 100});
  const std::vector<double> v = LineSources(ribbon);
  const std::vector<SourcePick> picks = RefineSources({Reading(500, 120)}, Of(v));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_LE(picks[0].depthLow, 120);
  EXPECT_GE(picks[0].depthHigh, 120);
  EXPECT_LE(picks[0].depthLow, picks[0].depth);
  EXPECT_GE(picks[0].depthHigh, picks[0].depth);
}

// A reading far off the body (six times too shallow, beyond the five times its fit may
// go) ends on its bound; the body is then found where the profile's residual is largest,
// and listed as found there (N* 0: not read from a section, for the tracker to name).
TEST(SourceRefinement, AReadingFarOffGivesWayToTheBodyTheResidualShows) {
  const std::vector<double> v = LineSources({{500, 480}});
  const SourcePick read = Reading(500, 80);
  const std::vector<SourcePick> picks = RefineSources({read}, Of(v));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_NEAR(picks[0].depth, 480, 0.5);
  EXPECT_NEAR(picks[0].distance, 500, 0.5);
  EXPECT_EQ(picks[0].nStar, 0);
  EXPECT_EQ(picks[0].kind, SourceKind::Cylinder);
}

// Within a depth of the profile's end the detrending between the ends shapes the anomaly:
// a fit that lands there is off its model, and the sections' reading stands.
TEST(SourceRefinement, AFitLandingWithinADepthOfAnEndKeepsTheSectionsReading) {
  struct Case {
    double bodyX;
    double readX;
    bool kept;
  };
  const Case cases[] = {{40, 120, true}, {960, 880, true}, {150, 220, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyX);
    const std::vector<double> v = LineSources({{c.bodyX, 100}});
    const SourcePick read = Reading(c.readX, 100);
    const std::vector<SourcePick> picks = RefineSources({read}, Of(v));
    ASSERT_EQ(picks.size(), 1u);
    if (c.kept) {
      EXPECT_EQ(picks[0].distance, read.distance);
      EXPECT_EQ(picks[0].depth, read.depth);
      EXPECT_EQ(picks[0].depthHigh, read.depthHigh);
    } else {
      EXPECT_NEAR(picks[0].distance, c.bodyX, 0.5);
      EXPECT_NEAR(picks[0].depth, 100, 0.5);
    }
  }
}

TEST(SourceRefinement, NothingToRefineGivesWhatWasRead) {
  const std::vector<double> v = LineSources({{500, 100}});
  EXPECT_TRUE(RefineSources({}, Of(v)).empty());
  const std::vector<double> tooFew(5, 0.0);
  const std::vector<SourcePick> picks = RefineSources({Reading(500, 100)}, Of(tooFew));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].depth, 100);
  EXPECT_EQ(picks[0].sectionDepth, 100);
}

}  // namespace
}  // namespace quilmar
