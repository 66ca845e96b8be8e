// Closed-form anomalies of simple bodies and the worked example files made from them.
#include "cli/synthetic_profiles.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <system_error>

namespace quilmar {

namespace {

constexpr double kGravitationalConstant = 6.674e-11;  // m^3 kg^-1 s^-2
constexpr double kMilligalPerMetrePerSecondSquared = 1e5;

// Fixed-point text without the locale; negative zero is written as zero.
void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  out += text;
}

// A length or density as text: whole numbers without decimals, others to 0.1.
std::string Number(double value) {
  std::string text;
  AppendFixed(text, value, value == std::floor(value) ? 0 : 1);
  return text;
}

std::string Metres(double value) { return Number(value) + " m"; }

Body Cylinder(double x, double depth, double radius, double densityContrast) {
  return {BodyKind::Cylinder, x, depth, 0, radius, densityContrast};
}

Body Sphere(double x, double depth, double radius, double densityContrast) {
  return {BodyKind::Sphere, x, depth, 0, radius, densityContrast};
}

// "centre x = 500 m, depth 100 m, radius 30 m, density contrast 1000 kg/m^3"
std::string PlaceText(const Body& b) {
  return "centre x = " + Metres(b.x) + ", depth " + Metres(b.depth) + ", radius " +
         Metres(b.radius) + ", density contrast " + Number(b.densityContrast) + " kg/m^3";
}

SyntheticProfile SingleBody(std::string fileName, const Body& body) {
  SyntheticProfile p;
  p.fileName = std::move(fileName);
  p.bodies = {body};
  p.description = (body.kind == BodyKind::Sphere ? "sphere, " : "horizontal cylinder, ") +
                  PlaceText(body);
  p.trueDepthText = "true depth " + Metres(body.depth);
  return p;
}

// The even spacing of the profile's points; 0 for a single point.
double PointSpacing(const SyntheticProfile& profile) {
  return profile.pointCount > 1 ? (profile.xLast - profile.xFirst) / (profile.pointCount - 1)
                                : 0.0;
}

}  // namespace

double BodyGravity(const Body& body, double x) {
  const double u = x - body.x;
  const double scale = kGravitationalConstant * body.densityContrast *
                       kMilligalPerMetrePerSecondSquared;
  switch (body.kind) {
    case BodyKind::Cylinder: {
      const double z = body.depth;
      return 2 * std::numbers::pi * scale * body.radius * body.radius * z / (u * u + z * z);
    }
    case BodyKind::Sphere: {
      const double z = body.depth;
      const double r2 = u * u + z * z;
      return 4.0 / 3.0 * std::numbers::pi * scale * body.radius * body.radius * body.radius *
             z / (r2 * std::sqrt(r2));
    }
    case BodyKind::Step: {
      // The slab x' >= body.x, depth <= z' <= bottomDepth, integrated in closed form.
      const double z1 = body.depth;
      const double z2 = body.bottomDepth;
      return 2 * scale *
             (std::numbers::pi / 2 * (z2 - z1) + z2 * std::atan(u / z2) -
              z1 * std::atan(u / z1) +
              u / 2 * std::log1p((z2 * z2 - z1 * z1) / (u * u + z1 * z1)));
    }
    case BodyKind::Prism: {
      // The slab from its left edge on, less the slab from its right edge on.
      Body edge = body;
      edge.kind = BodyKind::Step;
      edge.x = body.x - body.width / 2;
      const double fromLeft = BodyGravity(edge, x);
      edge.x = body.x + body.width / 2;
      return fromLeft - BodyGravity(edge, x);
    }
    case BodyKind::Sheet: {
      // Line masses 2 G drho t z / r^2 along the sheet, integrated in closed form: the
      // sheet at (a + s c, b + s d) from the point, s from 0 to its length.
      const double dip = body.dipDegrees * std::numbers::pi / 180;
      const double c = std::cos(dip), d = std::sin(dip);
      const double a = -u, b = body.depth, length = body.length;
      const double p = a * c + b * d;
      const double q = a * a + b * b;
      const double w = std::fabs(a * d - b * c);  // the point's distance from the sheet's line
      double sum = d / 2 * std::log((length * length + 2 * p * length + q) / q);
      // On the sheet's line the second part vanishes: b - d p is zero there.
      if (w > 1e-9 * (std::fabs(b) + length)) {
        sum += (b - d * p) / w * (std::atan((length + p) / w) - std::atan(p / w));
      }
      return 2 * scale * body.width * sum;
    }
  }
  return 0;
}

std::vector<double> ProfileAnomaly(const SyntheticProfile& profile) {
  std::vector<double> values(static_cast<std::size_t>(profile.pointCount), 0.0);
  // The raw 32-bit output of mt19937 is fixed by the language standard; the library's
  // distributions are not, so the uniform noise is formed here.
  std::mt19937 engine(profile.noiseSeed);
  const double spacing = PointSpacing(profile);
  for (int32_t i = 0; i < profile.pointCount; ++i) {
    const double x = profile.xFirst + i * spacing;
    double g = 0;
    for (const Body& body : profile.bodies) g += BodyGravity(body, x);
    if (profile.noiseAmplitude > 0) {
      const double unit = static_cast<double>(engine()) / 4294967296.0;  // [0, 1)
      g += profile.noiseAmplitude * (2 * unit - 1);
    }
    values[static_cast<std::size_t>(i)] = g;
  }
  return values;
}

std::string ProfileFileText(const SyntheticProfile& profile) {
  std::string text = "/ " + profile.description + "; " + profile.trueDepthText + "\n/ " +
                     std::to_string(profile.pointCount) + " points from " +
                     Metres(profile.xFirst) + " to " + Metres(profile.xLast) +
                     "; columns x [m], CBA [mGal]\nX CBA\n";
  const std::vector<double> anomaly = ProfileAnomaly(profile);
  const double spacing = PointSpacing(profile);
  for (int32_t i = 0; i < profile.pointCount; ++i) {
    AppendFixed(text, profile.xFirst + i * spacing, 1);
    text += ' ';
    AppendFixed(text, anomaly[static_cast<std::size_t>(i)], 6);
    text += '\n';
  }
  return text;
}

std::vector<SyntheticProfile> StandardExamples() {
  constexpr double kRadius = 30;        // cylinders, metres
  constexpr double kSphereRadius = 50;  // metres
  constexpr double kContrast = 1000;    // kg/m^3
  std::vector<SyntheticProfile> examples;
  for (const double depth : {50.0, 100.0, 150.0, 200.0}) {
    examples.push_back(SingleBody("cylinder_" + std::to_string(static_cast<int>(depth)) + "m.txt",
                                  Cylinder(500, depth, kRadius, kContrast)));
  }
  for (const double depth : {100.0, 150.0}) {
    examples.push_back(SingleBody("sphere_" + std::to_string(static_cast<int>(depth)) + "m.txt",
                                  Sphere(500, depth, kSphereRadius, kContrast)));
  }

  SyntheticProfile step;
  step.fileName = "step_100m_200m.txt";
  step.bodies = {{BodyKind::Step, 600, 100, 200, 0, 300}};
  step.description =
      "vertical step (fault) at x = 600 m: a slab from depth 100 m to 200 m for x > 600 m, "
      "density contrast 300 kg/m^3";
  step.trueDepthText = "true depths 100 m and 200 m (the edges of the step)";
  examples.push_back(step);

  SyntheticProfile two;
  two.fileName = "two_cylinders_100m.txt";
  two.bodies = {Cylinder(300, 100, kRadius, kContrast), Cylinder(700, 100, kRadius, kContrast)};
  two.description =
      "two horizontal cylinders, centres x = 300 m and 700 m, depth 100 m, radius 30 m, "
      "density contrast 1000 kg/m^3";
  two.trueDepthText = "true depth 100 m";
  examples.push_back(two);

  SyntheticProfile noisy =
      SingleBody("noisy_cylinder_150m.txt", Cylinder(400, 150, kRadius, kContrast));
  noisy.noiseAmplitude = 0.01;
  noisy.noiseSeed = 20240501;
  noisy.description += ", uniform noise +-0.01 mGal (seed 20240501)";
  examples.push_back(noisy);
  return examples;
}

}  // namespace quilmar
