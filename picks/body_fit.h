// Simple bodies fitted together to a profile by least squares.
//
// Each body is a line source (anomaly A z^2 / r^2, a horizontal cylinder), a compact
// one (A z^3 / r^3, a sphere), r the distance from (x0, z), or a contact: the edge at x0 of
// a horizontal slab reaching to +x, centred at depth z, its throw t z (t < 2; 0 a thin
// sheet), whose anomaly rises by A from far on one side to far on the other
// (A (1/2 + atan(u / z) / pi) when thin, u = x - x0), or a block between two such edges
// of opposite sign (a 2-D prism). With them a linear background, or a quadratic one (a
// regional of second order). The amplitudes and the background enter linearly and are solved exactly
// for each choice of the places; the places (x0 and z of each body) are sought by
// Levenberg-Marquardt within bounds. A line through the profile's ends taken away leaves
// such a model as it was, so the detrended anomaly can be fitted as it stands.
// Units: metres, depth positive down; the amplitude is in the profile's unit.
#pragma once

#include <cstdint>
#include <vector>

namespace quilmar {

// The points fitted: values[i] at x = xMin + (i - 1) step for i = first..last (1-based).
struct FitSamples {
  const std::vector<double>* values = nullptr;
  double xMin = 0;
  double step = 0;
  int32_t first = 1;
  int32_t last = 0;
  bool quadratic = false;  // the background is of second order, not first
};

struct BodyStart {
  bool compact = false;
  double distance = 0;  // where the search starts
  double depth = 0;
  double distanceLow = 0, distanceHigh = 0;  // where it stays
  double depthLow = 0, depthHigh = 0;
  bool contact = false;   // a slab's edge; then compact is false
  double throwShare = 0;  // a contact's throw over its centre depth, below 2
  // With a contact: a block `widthShare` times its centre depth wide, centred at x0, whose
  // edges are contacts of opposite sign (a 2-D rectangular prism); 0 for one edge.
  double widthShare = 0;
};

struct FittedBody {
  bool compact = false;
  double distance = 0;
  double depth = 0;
  double peak = 0;           // the body's anomaly right above it (a contact: its rise A)
  double depthSigma = 0;     // standard errors from the noise given
  double distanceSigma = 0;
  bool atBound = false;      // the depth or distance ended on its bound
  bool contact = false;
  double throwShare = 0;
  double widthShare = 0;
};

struct BodyFit {
  bool valid = false;
  std::vector<FittedBody> bodies;
  double squares = 0;  // sum of squared residuals
  int32_t points = 0;
  std::vector<double> residual;  // one per point fitted, from `first`
};

// When the search stops: once a step lowers the squares by less than this share of them.
// Choices between many fits may stop earlier than the fit that is listed.
struct FitTolerance {
  double relativeFall = 1e-12;
};

// Fits the bodies together. `noise` is the standard deviation of one value; the errors
// are taken from it, or from the residual where that is larger.
BodyFit FitBodies(const FitSamples& samples, const std::vector<BodyStart>& starts,
                  double noise, const FitTolerance& tolerance = {});

}  // namespace quilmar
