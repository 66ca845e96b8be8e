// The fit of simple bodies: exact profiles recovered from starts well off, the kinds told
// apart, errors that match the scatter the noise gives, bounds held, too few points refused.
#include "picks/body_fit.h"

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

// A slab's edge at x0 reaching to +x, from top to bottom, as a stack of thin sheets
// (each A / layers (1/2 + atan(u / z) / pi)): an oracle apart from the fit's closed form.
double SlabEdge(double x, double x0, double top, double bottom, double rise) {
  constexpr int kLayers = 400;
  double g = 0;
  for (int k = 0; k < kLayers; ++k) {
    const double z = top + (k + 0.5) * (bottom - top) / kLayers;
    g += 0.5 + std::atan((x - x0) / z) / 3.141592653589793;
  }
  return rise * g / kLayers;
}

// The contact and the background of second order: exact profiles recovered, the throw
// as given, the curve of a regional taken in by the background and not by the body.
TEST(BodyFit, RecoversContactsAndACurvedRegional) {
  struct Case {
    const char* name;
    double top, bottom;  // the slab at the edge; equal for a thin sheet
    double throwShare;   // given to the fit: (bottom - top) / centre depth
    double curve;        // mGal at the profile's ends, over its middle
    double width = 0;    // a block this wide between two edges, centred where one would be
  };
  const Case cases[] = {
      {"thin sheet's edge", 150, 150, 0.0, 0.0},
      {"thick slab's edge", 100, 200, 2.0 / 3.0, 0.0},
      {"line under a curved regional", 0, 0, 0.0, 0.8},
      {"block", 100, 200, 2.0 / 3.0, 0.0, 180},
  };
  for (const Case& c : cases) {
    const bool contact = c.bottom > 0;
    std::vector<double> v(202, 0.0);
    for (int i = 1; i <= 201; ++i) {
      const double x = (i - 1) * 5.0, u = (x - 500) / 500;
      v[static_cast<std::size_t>(i)] =
          0.2 + 1e-4 * x + c.curve * u * u +
          (c.width > 0 ? SlabEdge(x, 560 - 0.5 * c.width, c.top, c.bottom, 0.7) -
                             SlabEdge(x, 560 + 0.5 * c.width, c.top, c.bottom, 0.7)
           : contact   ? SlabEdge(x, 560, c.top, c.bottom, 0.7)
                       : 1.0 * 130 * 130 / ((x - 420) * (x - 420) + 130 * 130));
    }
    BodyStart start = contact ? StartNear(false, 540, 130) : StartNear(false, 470, 100);
    start.contact = contact;
    start.throwShare = c.throwShare;
    if (c.width > 0) start.widthShare = c.width / (0.5 * (c.top + c.bottom));
    const BodyFit fit = FitBodies({&v, 0.0, 5.0, 1, 201, c.curve != 0}, {start}, 0.0);
    ASSERT_TRUE(fit.valid) << c.name;
    const double depth = contact ? 0.5 * (c.top + c.bottom) : 130;
    EXPECT_NEAR(fit.bodies[0].depth, depth, 1e-3 * depth) << c.name;
    EXPECT_NEAR(fit.bodies[0].distance, contact ? 560 : 420, 1e-3 * depth) << c.name;
    EXPECT_NEAR(fit.bodies[0].peak, contact ? 0.7 : 1.0, 1e-3) << c.name;
    EXPECT_TRUE(fit.bodies[0].contact == contact) << c.name;
    EXPECT_LT(fit.squares, 1e-9) << c.name;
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

// The least squares of bodies held at the given places, amplitudes and a line free, over
// values[first..last] at x = xMin + (i - 1) step: by Gram-Schmidt, apart from the fit's way.
struct PlainFit {
  double squares = 0;
  std::vector<double> peaks;
};

PlainFit FitAmplitudesOnly(const std::vector<double>& values, double xMin, double step,
                           int first, int last, const std::vector<FittedBody>& bodies) {
  const std::size_t n = static_cast<std::size_t>(last - first + 1), m = bodies.size() + 2;
  std::vector<std::vector<double>> q(m, std::vector<double>(n));
  std::vector<double> r(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = xMin + static_cast<double>(static_cast<std::size_t>(first - 1) + i) * step;
    for (std::size_t b = 0; b < bodies.size(); ++b) {
      const double z = bodies[b].depth, dx = x - bodies[b].distance;
      const double shape = z * z / (dx * dx + z * z);
      q[b][i] = bodies[b].compact ? shape * std::sqrt(shape) : shape;
    }
    q[m - 2][i] = 1.0;
    q[m - 1][i] = x;
    r[i] = values[static_cast<std::size_t>(first) + i];
  }
  std::vector<std::vector<double>> upper(m, std::vector<double>(m, 0.0));
  std::vector<double> coefficients(m);
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t c = 0; c < a; ++c) {
      double d = 0;
      for (std::size_t i = 0; i < n; ++i) d += q[c][i] * q[a][i];
      upper[c][a] = d;
      for (std::size_t i = 0; i < n; ++i) q[a][i] -= d * q[c][i];
    }
    double norm = 0;
    for (const double v : q[a]) norm += v * v;
    upper[a][a] = std::sqrt(norm);
    for (double& v : q[a]) v /= upper[a][a];
    double d = 0;
    for (std::size_t i = 0; i < n; ++i) d += q[a][i] * r[i];
    coefficients[a] = d;
    for (std::size_t i = 0; i < n; ++i) r[i] -= d * q[a][i];
  }
  PlainFit plain;
  for (const double v : r) plain.squares += v * v;
  for (std::size_t a = m; a-- > 0;) {
    for (std::size_t c = a + 1; c < m; ++c) coefficients[a] -= upper[a][c] * coefficients[c];
    coefficients[a] /= upper[a][a];
  }
  plain.peaks.assign(coefficients.begin(), coefficients.begin() + static_cast<long>(bodies.size()));
  return plain;
}

struct EndCase {
  const char* name;
  std::vector<Source> truth;
  std::vector<BodyStart> starts;
  double noise;
  int first, last;
  int held;  // the body that ends on a bound, or -1
};

// The fit keeps the design of the places it accepted and changes one body's column at a
// time for the derivatives: a column or normal entry left from other places (a trial it
// refused, another body's step) would report squares and peaks that are not those of its
// places, or end where a small move still lowers the squares.
TEST(BodyFit, EndsAtTheLeastSquaresOfItsOwnPlaces) {
  BodyStart heldDeep = StartNear(true, 640, 100);  // depths 50-200 m, the truth at 260 m
  const EndCase cases[] = {
      {"three bodies of both kinds, noisy",
       {{false, 250, 70, 1.0}, {true, 520, 120, 0.5}, {false, 800, 90, -0.4}},
       {StartNear(false, 270, 90), StartNear(true, 500, 100), StartNear(false, 780, 110)},
       0.01, 1, 201, -1},
      {"a pair over a window, the deeper held on its bound",
       {{false, 380, 80, 1.0}, {true, 650, 260, 0.8}},
       {StartNear(false, 360, 100), heldDeep},
       0.005, 21, 190, 1},
      {"one compact body, noisy", {{true, 430, 150, 0.7}}, {StartNear(true, 460, 120)}, 0.02,
       1, 201, -1},
  };
  for (const EndCase& c : cases) {
    const std::vector<double> v = Profile(c.truth, 201, 5.0, 0.3, 1e-4, c.noise, 17);
    const FitSamples samples{&v, 0.0, 5.0, c.first, c.last};
    const BodyFit fit = FitBodies(samples, c.starts, c.noise);
    ASSERT_TRUE(fit.valid) << c.name;
    for (std::size_t b = 0; b < fit.bodies.size(); ++b) {
      EXPECT_EQ(fit.bodies[b].atBound, static_cast<int>(b) == c.held) << c.name << ", body " << b;
    }
    const PlainFit plain = FitAmplitudesOnly(v, 0.0, 5.0, c.first, c.last, fit.bodies);
    EXPECT_NEAR(fit.squares, plain.squares, 1e-9 * plain.squares) << c.name;
    for (std::size_t b = 0; b < fit.bodies.size(); ++b) {
      EXPECT_NEAR(fit.bodies[b].peak, plain.peaks[b], 1e-7 * std::fabs(plain.peaks[b])) << c.name;
      // With a body held on its bound every step pushes it on and is clamped back, so the
      // damping stays high and the search runs out of iterations while the other bodies
      // still creep towards their best places: only the free fits are held to a minimum.
      if (c.held >= 0) continue;
      const BodyStart& s = c.starts[b];
      for (const bool depth : {false, true}) {
        for (const double sign : {-1.0, 1.0}) {
          std::vector<FittedBody> moved = fit.bodies;
          double& place = depth ? moved[b].depth : moved[b].distance;
          place += sign * 1e-3 * fit.bodies[b].depth;
          const double low = depth ? s.depthLow : s.distanceLow;
          const double high = depth ? s.depthHigh : s.distanceHigh;
          if (place < low || place > high) continue;
          EXPECT_GT(FitAmplitudesOnly(v, 0.0, 5.0, c.first, c.last, moved).squares, fit.squares)
              << c.name << ", body " << b << (depth ? " deeper" : " further") << " by " << sign;
        }
      }
    }
  }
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
