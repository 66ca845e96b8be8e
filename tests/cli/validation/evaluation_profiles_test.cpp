// The evaluation set holds what it claims: a skewed draw would skew every figure drawn
// from it without any failure to show for it.
#include "evaluation_profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quilmar::validation {
namespace {

double PeakOf(const Body& body) { return std::fabs(BodyGravity(body, TargetOf(body).x)); }

TEST(EvaluationSet, IsTheSameFromTheSameSeedAndForOneKindAlone) {
  const std::vector<EvaluationProfile> all = MakeEvaluationSet(7, 2, 2, std::nullopt);
  const std::vector<EvaluationProfile> again = MakeEvaluationSet(7, 2, 2, std::nullopt);
  const std::vector<EvaluationProfile> steps = MakeEvaluationSet(7, 2, 2, EvaluationKind::Step);
  ASSERT_EQ(all.size(), 8u * 5 * 2);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].cba, again[i].cba) << i;
  std::vector<EvaluationProfile> stepsOfAll;
  std::copy_if(all.begin(), all.end(), std::back_inserter(stepsOfAll),
               [](const EvaluationProfile& p) { return p.kind == EvaluationKind::Step; });
  ASSERT_EQ(steps.size(), stepsOfAll.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].cba, stepsOfAll[i].cba) << i;
}

TEST(EvaluationSet, BodiesLieOnTheirProfilesAtTheDepthsAndLengthsDrawn) {
  for (const EvaluationProfile& p : MakeEvaluationSet(11, 6, 4, std::nullopt)) {
    SCOPED_TRACE(Describe(p));
    ASSERT_EQ(p.x.size(), p.cba.size());
    EXPECT_TRUE(std::is_sorted(p.x.begin(), p.x.end()));
    EXPECT_LE(p.x.size(), 3000u);
    EXPECT_GE(p.x.size(), 150u);  // 200 before up to three gaps
    const double length = p.x.back() - p.x.front();
    double deepest = 0;
    for (const Body& b : p.bodies) {
      const SourceTarget t = TargetOf(b);
      EXPECT_GT(t.x, p.x.front());
      EXPECT_LT(t.x, p.x.back());
      EXPECT_GE(t.depth, 50 * 0.999);
      EXPECT_LE(t.depth, 5000 * 1.001);
      EXPECT_GT(b.depth, 0);  // the top below the surface
      EXPECT_EQ(b.densityContrast < 0, p.deficit);
      deepest = std::max(deepest, t.depth);
    }
    if (!p.bodies.empty()) {
      EXPECT_GE(length / deepest, 4 * 0.999);
      if (p.bodies.size() == 1) {
        EXPECT_LE(length / deepest, 50 * 1.001);
      }
    }
    // Neighbours of a group stand apart, the weakest at least a quarter of the strongest.
    double strongest = 0, weakest = HUGE_VAL;
    for (std::size_t i = 0; i < p.bodies.size(); ++i) {
      strongest = std::max(strongest, PeakOf(p.bodies[i]));
      weakest = std::min(weakest, PeakOf(p.bodies[i]));
      if (i == 0) continue;
      const double apart = p.bodies[i].x - p.bodies[i - 1].x;
      EXPECT_GE(apart, 2.5 * std::max(p.bodies[i].depth, p.bodies[i - 1].depth) * 0.999);
    }
    if (p.bodies.size() > 1) {
      EXPECT_GE(weakest, 0.25 * strongest * 0.999);
    }
  }
}

}  // namespace
}  // namespace quilmar::validation
