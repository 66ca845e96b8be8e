// The fit of simple bodies: exact profiles recovered from starts well off, the kinds told
// apart, errors that match the scatter the noise gives, bounds held, too few points refused.
#include "engine/body_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace quilmar {
namespace {

struct Source {
  bool compact;
  double x, depth, peak;
};

// A unit normal number from the raw output of mt19937, the same on every platform.
double UnitNormal(std::mt19937& engine) {
  const double u1 = (static_cast<double>(engine()) + 1.0) / 4294967297.0;
  const double u2 = static_cast<double>(engine()) / 4294967296.0;
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.141592653589793 * u2);
}

// 1-based values at x = 0, step, ..., (points - 1) step of the sources plus a + b x and
// Gaussian noise of standard deviation `noise`.
std::vector<double> Profile(const std::vector<Source>& sources, int points, double step,
                            double a = 0, double b = 0, double noise = 0, uint32_t seed = 1) {
  std::mt19937 engine(seed);
  std::vector<double> v(static_cast<std::size_t>(points) + 1, 0.0);
  for (int i = 1; i <= points; ++i) {
    const double x = (i - 1) * step;
    double g = a + b * x;
    for (const Source& s : sources) {
      const double q = s.depth * s.depth / ((x - s.x) * (x - s.x) + s.depth * s.depth);
      g += s.peak * (s.compact ? q * std::sqrt(q) : q);
    }
    v[static_cast<std::size_t>(i)] = g + (noise > 0 ? noise * UnitNormal(engine) : 0.0);
  }
  return v;
}

BodyStart StartNear(bool compact, double x, double depth) {
  return {compact, x, depth, x - depth, x + depth, 0.5 * depth, 2 * depth};
}

struct ExactCase {
  const char* name;
  std::vector<Source> truth;
  std::vector<BodyStart> starts;
};

TEST(BodyFit, RecoversExactProfilesFromStartsWellOff) {
  const ExactCase cases[] = {
      {"line", {{false, 420, 130, 1.0}}, {StartNear(false, 470, 100)}},
      {"compact", {{true, 610, 180, 0.6}}, {StartNear(true, 560, 240)}},
      {"line beside compact",
       {{false, 300, 90, 1.0}, {true, 700, 140, 0.4}},
       {StartNear(false, 320, 110), StartNear(true, 680, 110)}},
  };
  for (const ExactCase& c : cases) {
    const std::vector<double> v = Profile(c.truth, 201, 5.0, 0.3, -2e-4);
    const BodyFit fit = FitBodies({&v, 0.0, 5.0, 1, 201}, c.starts, 0.0);
    ASSERT_TRUE(fit.valid) << c.name;
    ASSERT_EQ(fit.bodies.size(), c.truth.size());
    for (std::size_t b = 0; b < c.truth.size(); ++b) {
      EXPECT_NEAR(fit.bodies[b].depth, c.truth[b].depth, 1e-4 * c.truth[b].depth) << c.name;
      EXPECT_NEAR(fit.bodies[b].distance, c.truth[b].x, 1e-4 * c.truth[b].depth) << c.name;
      EXPECT_NEAR(fit.bodies[b].peak, c.truth[b].peak, 1e-4 * c.truth[b].peak) << c.name;
      EXPECT_FALSE(fit.bodies[b].atBound) << c.name;
    }
    EXPECT_LT(fit.squares, 1e-16) << c.name;
  }
}

TEST(BodyFit, TheWrongKindLeavesMoreAndReadsAnotherDepth) {
  const std::vector<double> v = Profile({{true, 500, 150, 1.0}}, 101, 10.0);
  const BodyFit right = FitBodies({&v, 0.0, 10.0, 1, 101}, {StartNear(true, 500, 150)}, 0.0);
  const BodyFit wrong = FitBodies({&v, 0.0, 10.0, 1, 101}, {StartNear(false, 500, 150)}, 0.0);
  ASSERT_TRUE(right.valid && wrong.valid);
  EXPECT_GT(wrong.squares, 1e6 * std::max(right.squares, 1e-20));
  // A line source falls off more slowly, so the same width reads shallower.
  EXPECT_LT(wrong.bodies[0].depth, 0.9 * 150);
}

// Over many noisy copies of one profile the depths scatter as the stated error says.
TEST(BodyFit, TheDepthErrorMatchesTheScatterOverNoisyCopies) {
  const double noise = 0.02;
  const int copies = 60;
  double sum = 0, squares = 0, stated = 0;
  for (int k = 0; k < copies; ++k) {
    const std::vector<double> v =
        Profile({{false, 480, 160, 1.0}}, 101, 10.0, 0, 0, noise, 100 + static_cast<uint32_t>(k));
    const BodyFit fit = FitBodies({&v, 0.0, 10.0, 1, 101}, {StartNear(false, 500, 140)}, noise);
    ASSERT_TRUE(fit.valid);
    sum += fit.bodies[0].depth;
    squares += fit.bodies[0].depth * fit.bodies[0].depth;
    stated += fit.bodies[0].depthSigma;
  }
  const double mean = sum / copies;
  const double scatter = std::sqrt(squares / copies - mean * mean);
  stated /= copies;
  EXPECT_NEAR(mean, 160, 3 * scatter / std::sqrt(copies) + 0.5);
  EXPECT_GT(stated, 0.7 * scatter);
  EXPECT_LT(stated, 1.4 * scatter);
}

TEST(BodyFit, StaysWithinItsBoundsAndSaysSo) {
  const std::vector<double> v = Profile({{false, 500, 200, 1.0}}, 101, 10.0);
  BodyStart start = StartNear(false, 500, 80);  // depths 40-160 m: the truth lies beyond
  const BodyFit fit = FitBodies({&v, 0.0, 10.0, 1, 101}, {start}, 0.0);
  ASSERT_TRUE(fit.valid);
  EXPECT_NEAR(fit.bodies[0].depth, 160, 1e-6);
  EXPECT_TRUE(fit.bodies[0].atBound);
}

TEST(BodyFit, RefusesWhatItCannotFit) {
  const std::vector<double> v = Profile({{false, 50, 20, 1.0}}, 7, 10.0);
  EXPECT_TRUE(FitBodies({&v, 0.0, 10.0, 1, 7}, {StartNear(false, 50, 20)}, 0.0).valid);
  EXPECT_FALSE(FitBodies({&v, 0.0, 10.0, 1, 6}, {StartNear(false, 50, 20)}, 0.0).valid)
      << "six points for five unknowns leave nothing to tell their errors by";
  EXPECT_FALSE(FitBodies({&v, 0.0, 10.0, 1, 7}, {}, 0.0).valid);
  EXPECT_FALSE(FitBodies({&v, 0.0, 10.0, 1, 8}, {StartNear(false, 50, 20)}, 0.0).valid)
      << "past the values";
  EXPECT_FALSE(FitBodies({nullptr, 0.0, 10.0, 1, 7}, {StartNear(false, 50, 20)}, 0.0).valid);
}

}  // namespace
}  // namespace quilmar
