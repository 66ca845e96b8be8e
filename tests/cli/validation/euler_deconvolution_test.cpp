// The Euler peer on clean bodies whose answer is known: its derivatives against the
// closed form, and the depth, place and structural index it finds.
#include "euler_deconvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "cli/synthetic_profiles.h"

namespace quilmar::validation {
namespace {

struct Profile {
  std::vector<double> x, g;
};

Profile Sampled(const Body& body, double length, int points) {
  Profile p;
  for (int i = 0; i < points; ++i) {
    const double x = length * i / (points - 1);
    p.x.push_back(x);
    p.g.push_back(BodyGravity(body, x));
  }
  return p;
}

Body Cylinder(double x, double depth) {
  return {BodyKind::Cylinder, x, depth, 0, 0.3 * depth, 500};
}
Body Sphere(double x, double depth) { return {BodyKind::Sphere, x, depth, 0, 0.4 * depth, 500}; }

// A sign slip in dg/dz, or a wavenumber off by 2 pi, shows at once against the closed
// form of a cylinder seen from the height the field was continued to, z + h:
// dg/dx = -2 A z u / r^4, dg/dz = A (z^2 - u^2) / r^4. On a clean profile that height is
// where the body's spectrum meets the rounding: a small share of its depth.
TEST(EulerGradients, MatchTheClosedFormOfACylinder) {
  const Body body = Cylinder(1000, 150);
  const Profile p = Sampled(body, 2000, 401);
  const FieldGradients f = GradientsOf(p.g, 5.0);
  EXPECT_LT(f.height, 0.1 * body.depth);
  const double a = BodyGravity(body, body.x) * body.depth;  // A of g = A z / r^2
  const double z = body.depth + f.height;
  const double peak = a / (z * z);  // largest |dg/dz|
  for (std::size_t i = 100; i <= 300; ++i) {
    const double u = p.x[i] - body.x;
    const double r2 = u * u + z * z;
    EXPECT_NEAR(f.alongX[i], -2 * a * z * u / (r2 * r2), 0.02 * peak) << "x = " << p.x[i];
    EXPECT_NEAR(f.down[i], a * (z * z - u * u) / (r2 * r2), 0.02 * peak) << "x = " << p.x[i];
  }
}

// The field of the body and its derivatives in closed form: a sphere's dg/dz along a
// profile is not the two-dimensional one the FFT gives, so its case takes them so.
FieldGradients ExactGradients(const Body& body, const std::vector<double>& x) {
  FieldGradients f;
  const double z = body.depth;
  const double a = BodyGravity(body, body.x) * z * (body.kind == BodyKind::Sphere ? z : 1.0);
  for (const double xi : x) {
    const double u = xi - body.x;
    const double r2 = u * u + z * z;
    if (body.kind == BodyKind::Sphere) {  // g = A z / r^3
      const double r5 = r2 * r2 * std::sqrt(r2);
      f.field.push_back(a * z / (r2 * std::sqrt(r2)));
      f.alongX.push_back(-3 * a * z * u / r5);
      f.down.push_back(a * (2 * z * z - u * u) / r5);
    } else {  // g = A z / r^2
      f.field.push_back(a * z / r2);
      f.alongX.push_back(-2 * a * z * u / (r2 * r2));
      f.down.push_back(a * (z * z - u * u) / (r2 * r2));
    }
  }
  return f;
}

struct CleanCase {
  const char* name;
  friend void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }
  Body body;
  double length;
  int points;
  bool byFft;    // derivatives from the profile; otherwise in closed form
  double index;  // the structural index the body's field has
};

class EulerOnCleanBodies : public testing::TestWithParam<CleanCase> {};

TEST_P(EulerOnCleanBodies, FindTheBodyWithItsIndex) {
  const CleanCase& c = GetParam();
  const Profile p = Sampled(c.body, c.length, c.points);
  const EulerResult r =
      c.byFft ? EulerDeconvolution(p.x, p.g) : EulerDeconvolution(p.x, ExactGradients(c.body, p.x));
  ASSERT_FALSE(r.sources.empty());
  EXPECT_EQ(r.index, c.index);
  const EulerSource& s = r.sources.front();
  EXPECT_NEAR(s.depth, c.body.depth, 0.03 * c.body.depth);
  EXPECT_NEAR(s.distance, c.body.x, 0.05 * c.body.depth);
  EXPECT_LE(s.depthLow, s.depth);
  EXPECT_GE(s.depthHigh, s.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, EulerOnCleanBodies,
    testing::Values(
        CleanCase{"cylinder_shallow", Cylinder(1000, 100), 2000, 401, true, 1.0},
        CleanCase{"cylinder_deep_off_centre", Cylinder(3000, 800), 10000, 1001, true, 1.0},
        CleanCase{"cylinder_exact", Cylinder(1000, 100), 2000, 401, false, 1.0},
        CleanCase{"sphere_shallow", Sphere(1000, 100), 2000, 401, false, 2.0},
        CleanCase{"sphere_deep_off_centre", Sphere(6000, 800), 10000, 1001, false, 2.0}),
    [](const testing::TestParamInfo<CleanCase>& param) { return std::string(param.param.name); });

TEST(EulerDeconvolution, FindsNothingOnAFlatProfile) {
  const std::vector<double> x{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  const std::vector<double> g(x.size(), 3.0);
  EXPECT_TRUE(EulerDeconvolution(x, g).sources.empty());
}

}  // namespace
}  // namespace quilmar::validation
