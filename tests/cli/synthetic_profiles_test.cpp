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
  EXPECT_NEAR(BodyGravity(cylinder, 280), BodyGravity(cylinder, 200) / 2, 1e-15);
  EXPECT_NEAR(BodyGravity(cylinder, 120), BodyGravity(cylinder, 200) / 2, 1e-15);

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
    EXPECT_NEAR(BodyGravity(step, x), sheet * sum * h / 3, 1e-10) << "x = " << x;
  }
  // Far out it is the whole slab, 2 pi G drho t, or nothing (to t z / u, relative).
  const double slab = sheet * std::numbers::pi * 100;
  EXPECT_NEAR(BodyGravity(step, 1e8), slab, 1e-6 * slab);
  EXPECT_NEAR(BodyGravity(step, -1e8), 0, 1e-6 * slab);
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
