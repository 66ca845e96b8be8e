// Synthetic gravity profiles over bodies whose anomaly has a closed form.
//
// These make the worked examples and the validation models: each file states its model
// and true depth in a '/' comment line, so a result can be checked against the truth.
// Units: x and depths in metres (depth positive down), densities in kg/m^3, gravity in
// mGal. Every body is two-dimensional along the profile except the sphere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quilmar {

enum class BodyKind {
  Cylinder,  // horizontal cylinder across the profile (a 2-D line mass)
  Sphere,
  Step,      // a horizontal slab from depth to bottomDepth ending at x (a fault),
             // extending towards +x
  Prism,     // a rectangle across the profile: centred at x, `width` wide, from depth
             // to bottomDepth
  Sheet,     // a thin sheet `width` thick, its top edge at (x, depth), reaching
             // `length` down a dip of `dipDegrees` from the horizontal towards +x
};

struct Body {
  BodyKind kind = BodyKind::Cylinder;
  double x = 0;            // centre, or the x of the step's edge or the sheet's top edge
  double depth = 0;        // depth of the centre, or of the top of a step, prism or sheet
  double bottomDepth = 0;  // step and prism: depth of the base
  double radius = 0;       // cylinder and sphere
  double densityContrast = 0;
  double width = 0;       // prism: across; sheet: its thickness
  double length = 0;      // sheet only: down the dip
  double dipDegrees = 0;  // sheet only
};

// The vertical attraction of one body at the surface point x, mGal (positive over a
// body denser than its host).
double BodyGravity(const Body& body, double x);

struct SyntheticProfile {
  std::string fileName;     // e.g. "cylinder_100m.txt"
  std::string description;    // the model, for the first comment line
  std::string trueDepthText;  // "true depth 100 m", ends the first comment line
  std::vector<Body> bodies;
  double xFirst = 0;
  double xLast = 1000;
  int32_t pointCount = 101;
  double noiseAmplitude = 0;  // mGal; uniform noise in [-a, a)
  uint32_t noiseSeed = 0;
};

// The anomaly at each of the evenly spaced points: the sum of the bodies plus the noise,
// which is reproducible from the seed on every platform.
std::vector<double> ProfileAnomaly(const SyntheticProfile& profile);

// The whole file: a '/' line with the model and its true depth, a '/' line with the
// points and columns, a header line "X CBA", then one "x cba" line per point ('.' as
// decimal mark, x to 0.1 m, CBA to 1e-6 mGal, LF line ends). Every line is short, so
// that any reader of such files, old ones with a line buffer included, takes it whole.
std::string ProfileFileText(const SyntheticProfile& profile);

// The worked examples (0 to 1000 m, 101 points): cylinders at 50, 100, 150 and 200 m,
// spheres at 100 and 150 m, a step, two cylinders side by side and a noisy cylinder.
std::vector<SyntheticProfile> StandardExamples();

}  // namespace quilmar
