// The closed-form anomalies and the committed example files made from them.
#include "cli/synthetic_profiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>

#include "batch_test_support.h"

namespace quilmar {
namespace {

constexpr double kG = 6.674e-11;
constexpr double kMilligal = 1e5;  // mGal per m/s^2
constexpr double kRelTol = 1e-12;

TEST(BodyGravity, CylinderAndSphereOverTheirCentres) {
  const Body cylinder{BodyKind::Cylinder, 200, 80, 0, 30, 1000};
  const double lineMass = std::numbers::pi * 30 * 30 * 1000;  // kg per metre
  EXPECT_NEAR(BodyGravity(cylinder, 200), 2 * kG * lineMass / 80 * kMilligal,
              kRelTol * BodyGravity(cylinder, 200));
  // A line mass falls to half its peak one depth to either side.
  const double halfPeakRounding = kRelTol * BodyGravity(cylinder, 200);
  EXPECT_NEAR(BodyGravity(cylinder, 280), BodyGravity(cylinder, 200) / 2, halfPeakRounding);
  EXPECT_NEAR(BodyGravity(cylinder, 120), BodyGravity(cylinder, 200) / 2, halfPeakRounding);

  const Body sphere{BodyKind::Sphere, 500, 150, 0, 50, 1000};
  const double mass = 4.0 / 3.0 * std::numbers::pi * 50 * 50 * 50 * 1000;
  EXPECT_NEAR(BodyGravity(sphere, 500), kG * mass / (150.0 * 150.0) * kMilligal,
              kRelTol * BodyGravity(sphere, 500));
  // Off the centre only the vertical part of G M / r^2 counts.
  const double r2 = 200.0 * 200.0 + 150.0 * 150.0;
  EXPECT_NEAR(BodyGravity(sphere, 700), kG * mass / r2 * (150 / std::sqrt(r2)) * kMilligal,
              kRelTol * BodyGravity(sphere, 700));
}

// The step's closed form against the slab summed as thin horizontal sheets, each
// 2 G drho dz (pi/2 + atan(u / z)), by Simpson's rule over its thickness.
TEST(BodyGravity, StepAgreesWithSummedSheetsAndTheBouguerSlab) {
  const Body step{BodyKind::Step, 600, 100, 200, 0, 300};
  // Simpson's rule on 2000 intervals of a smooth integrand: far below this, in mGal.
  constexpr double kSimpsonError = 1e-10;
  const double sheet = 2 * kG * 300 * kMilligal;
  for (const double x : {0.0, 350.0, 590.0, 600.0, 610.0, 900.0, 1000.0}) {
    const double u = x - 600;
    const int intervals = 2000;
    const double h = 100.0 / intervals;
    double sum = 0;
    for (int i = 0; i <= intervals; ++i) {
      const double z = 100 + i * h;
      const double weight = (i == 0 || i == intervals) ? 1 : (i % 2 ? 4 : 2);
      sum += weight * (std::numbers::pi / 2 + std::atan(u / z));
    }
    EXPECT_NEAR(BodyGravity(step, x), sheet * sum * h / 3, kSimpsonError) << "x = " << x;
  }
  // Far out it is the whole slab, 2 pi G drho t, or nothing (to t z / u, relative).
  const double slab = sheet * std::numbers::pi * 100;
  const double farOut = 1e-6 * slab;  // t z / u = 100 x 200 / 1e8 = 2e-4 of the angle's pi
  EXPECT_NEAR(BodyGravity(step, 1e8), slab, farOut);
  EXPECT_NEAR(BodyGravity(step, -1e8), 0, farOut);
}

// A line mass 2 G drho dA z / r^2 at (u, z) from the point, in mGal.
double LineMass(double area, double u, double z) {
  return 2 * kG * 300 * area * z / (u * u + z * z) * kMilligal;
}

// The prism's and the sheet's closed forms against their cross-sections summed as line
// masses by Simpson's rule, and a thin upright sheet against a prism as thin.
TEST(BodyGravity, PrismAndSheetAgreeWithSummedLineMasses) {
  const int n = 400;  // even
  auto weight = [&](int i) { return (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0); };
  const Body prism{BodyKind::Prism, 500, 90, 240, 0, 300, 120};
  for (const double x : {0.0, 440.0, 500.0, 560.0, 620.0, 1000.0}) {
    double sum = 0;
    const double hx = 120.0 / n, hz = 150.0 / n;
    for (int i = 0; i <= n; ++i) {
      for (int k = 0; k <= n; ++k) {
        sum += weight(i) * weight(k) * LineMass(1, 440 + i * hx - x, 90 + k * hz);
      }
    }
    const double expected = sum * hx * hz / 9;
    EXPECT_NEAR(BodyGravity(prism, x), expected, 1e-9 * expected) << "prism, x = " << x;
  }
  for (const double dip : {30.0, 90.0, 135.0}) {
    const Body sheet{BodyKind::Sheet, 400, 70, 0, 0, 300, 10, 180, dip};
    const double c = std::cos(dip * std::numbers::pi / 180), d = std::sin(dip * std::numbers::pi / 180);
    for (const double x : {0.0, 300.0, 400.0, 450.0, 560.0, 1000.0}) {
      double sum = 0;
      const double h = 180.0 / n;
      for (int i = 0; i <= n; ++i) sum += weight(i) * LineMass(10, 400 + i * h * c - x, 70 + i * h * d);
      const double expected = sum * h / 3;
      EXPECT_NEAR(BodyGravity(sheet, x), expected, 1e-8 * expected) << "dip " << dip << ", x = " << x;
    }
  }
  const Body upright{BodyKind::Sheet, 500, 100, 0, 0, 300, 0.01, 200, 90};
  const Body thin{BodyKind::Prism, 500, 100, 300, 0, 300, 0.01};
  for (const double x : {0.0, 450.0, 499.0, 500.0, 700.0}) {
    EXPECT_NEAR(BodyGravity(upright, x), BodyGravity(thin, x), 1e-6 * BodyGravity(thin, x)) << x;
  }
}

TEST(ProfileAnomaly, NoiseIsBoundedReproducibleAndAddsToTheBodies) {
  SyntheticProfile quiet;
  quiet.bodies = {{BodyKind::Cylinder, 400, 150, 0, 30, 1000}};
  SyntheticProfile noisy = quiet;
  noisy.noiseAmplitude = 0.01;
  noisy.noiseSeed = 7;
  const std::vector<double> clean = ProfileAnomaly(quiet);
  const std::vector<double> a = ProfileAnomaly(noisy);
  EXPECT_EQ(a, ProfileAnomaly(noisy));
  ASSERT_EQ(a.size(), 101u);
  std::set<double> distinct;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double noise = a[i] - clean[i];
    EXPECT_GE(noise, -0.01 - 1e-15);
    EXPECT_LT(noise, 0.01 + 1e-15);
    distinct.insert(noise);
  }
  EXPECT_GT(distinct.size(), 90u);
  noisy.noiseSeed = 8;
  EXPECT_NE(ProfileAnomaly(noisy), a);
}

// The files under examples/ are what the generator writes, byte for byte, and nothing
// else.
TEST(ExampleFiles, AreTheGeneratorsOutput) {
  std::set<std::string> expected;
  for (const SyntheticProfile& profile : StandardExamples()) {
    expected.insert(profile.fileName);
    const std::string text = ProfileFileText(profile);
    EXPECT_EQ(testing_support::BytesOf(testing_support::ExamplePath(profile.fileName)),
              text)
        << profile.fileName << " differs: run quilmar-make-example --out-dir examples";
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("/ ", 0), 0u) << profile.fileName;
    EXPECT_NE(line.find("true depth"), std::string::npos) << profile.fileName;
    for (lines.seekg(0); std::getline(lines, line);) EXPECT_LT(line.size(), 200u) << line;
  }
  std::set<std::string> present;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QUILMAR_SOURCE_DIR) + "/examples")) {
    if (entry.path().extension() == ".txt") present.insert(entry.path().filename().string());
  }
  EXPECT_EQ(present, expected);
}

}  // namespace
}  // namespace quilmar
