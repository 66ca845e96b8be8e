// Euler deconvolution of a gravity profile: the textbook peer the source picks are
// measured against.
//
// A field g homogeneous of degree -N in the offset from its source at (x0, z0) obeys
// Euler's equation (z positive down, the profile at z = 0):
//
//   (x - x0) dg/dx + (z - z0) dg/dz = -N (g - B),
//
// with B a constant background. Rearranged with the unknowns on the left,
//
//   x0 dg/dx + z0 dg/dz + c = x dg/dx + z dg/dz + N g,      c = N B,
//
// it is linear in (x0, z0, c) and holds at every point of a window over the source, so a
// window of points gives them by least squares (Thompson 1982). For N = 0 (a contact) the
// background drops out of the equation and c stands for the constant that a contact's
// field leaves on the right (Reid et al. 1990). The structural index N is 0 for a
// contact, 1 for a horizontal cylinder or a thin sheet, 2 for a sphere; 0.5 lies between
// a contact and a sheet.
//
// The derivatives are taken in the wavenumber domain: the profile less its
// least-squares line, extended at both ends by its mirror image tapered to zero by half a
// cosine, padded to a power of two at least twice its length; then dg/dx = F^-1[i k G]
// and dg/dz = F^-1[|k| G] (the field grows downward towards the sources). Derivatives
// amplify the noise with k, so the field is first continued upward by h, G e^{-|k| h},
// with h = 2 / k_c and k_c the wavenumber at which the power falls to the spectrum's
// noise floor (on a clean profile, where the body's spectrum meets the rounding: h is
// then a small share of its depth). The continued field is homogeneous about the same
// source, seen from z = -h: the right side gains -h dg/dz, and z0 stays the depth below
// the profile. The vertical derivative is a two-dimensional field's: along a profile
// over a compact body (a sphere) it is not the true one, and the depth and index found
// there are those of the line source whose profile looks alike, as in any Euler
// deconvolution of a profile alone.
//
// Windows of several widths (5 to 20 % of the profile's points by 2.5 %) are moved along
// it by half their width. A window's solution is kept when its depth lies below the
// surface and no deeper than twice the window's width (nor the profile's length), x0 lies
// inside the window, and the depth's standard error (from the least-squares covariance,
// the residual's variance times (A^T A)^-1) is at most 15 % of the depth.
//
// The kept solutions of each index are clustered: a cluster gathers the solutions within
// 25 % of its depth of its centre (the medians of its members) in x and in depth, seeded
// at the solution with the most such neighbours; a cluster needs three members. The
// index chosen is the one whose strongest cluster is the tightest (the least spread, in
// x and depth, of its members over its depth), among those whose strongest cluster holds
// half as many solutions as the largest such cluster of any index or more: the criterion
// of Thompson (1982) and Reid et al. (1990). (Uieda et al. 2025 choose the index by the
// data misfit of their Euler inversion instead; that is not done here.) A cluster's
// strength is the sum, over its members, of the largest analytic-signal amplitude
// sqrt(gx^2 + gz^2) in each member's window: sources are listed strongest first, down to
// a tenth of the strongest, each at its centre with the depth range of two standard
// deviations of its members' depths either side.
//
// Thompson, D. T. (1982). EULDPH: A new technique for making computer-assisted depth
//   estimates from magnetic data. Geophysics 47(1), 31-37.
// Reid, A. B., Allsop, J. M., Granser, H., Millett, A. J. and Somerton, I. W. (1990).
//   Magnetic interpretation in three dimensions using Euler deconvolution. Geophysics
//   55(1), 80-91.
// Uieda, L., Souza-Junior, G. F., Uppal, I. and Oliveira Jr., V. C. (2025). Euler
//   inversion: locating sources of potential-field data through inversion of Euler's
//   homogeneity equation. Geophysical Journal International 241(3), 1535-1551.
#pragma once

#include <vector>

namespace quilmar::validation {

struct EulerSettings {
  // Of the profile's points.
  std::vector<double> windowShares{0.05, 0.075, 0.10, 0.125, 0.15, 0.175, 0.20};
  std::vector<double> indices{0.0, 0.5, 1.0, 2.0};
  double largestDepthError = 0.15;  // of the depth
  double deepestPerWidth = 2.0;     // the deepest solution a window gives, in its widths
  double clusterReach = 0.25;       // of the cluster's depth, in x and in depth
  int fewestInCluster = 3;
  double weakestListed = 0.1;  // of the strongest cluster's strength
};

// The field's derivatives at evenly spaced points, and the field they were taken of
// (the profile less its least-squares line, continued up by `height`).
struct FieldGradients {
  std::vector<double> field;
  std::vector<double> alongX;  // dg/dx, mGal/m
  std::vector<double> down;    // dg/dz, z positive down, mGal/m
  double height = 0;           // metres above the profile that all three were continued to
};
FieldGradients GradientsOf(const std::vector<double>& g, double spacing);

// One window's least-squares solution.
struct EulerSolution {
  double x0 = 0;
  double depth = 0;
  double depthError = 0;  // standard error
  double strength = 0;    // largest analytic-signal amplitude in the window
};

// The kept solutions of every window for one structural index.
std::vector<EulerSolution> WindowSolutions(const std::vector<double>& x,
                                           const FieldGradients& gradients, double index,
                                           const EulerSettings& settings);

struct EulerSource {
  double distance = 0;
  double depth = 0;
  double depthLow = 0;
  double depthHigh = 0;
  int solutions = 0;
  double strength = 0;
};

// What one structural index gave, for telling why one was chosen.
struct EulerIndexTrial {
  double index = 0;
  int kept = 0;  // window solutions kept
  int clusters = 0;
  EulerSource strongest;  // its strongest cluster (none: 0 solutions)
  double spread = 0;      // of that cluster's members in x and depth, over its depth
};

struct EulerResult {
  double index = 0;                  // the structural index chosen (0 when no index gave a cluster)
  std::vector<EulerSource> sources;  // strongest first
  std::vector<EulerIndexTrial> trials;  // one per index tried
  double height = 0;                    // metres: that the field was continued up to
};

// The profile at evenly spaced distances `x` (at least eight points), its derivatives
// taken by GradientsOf.
EulerResult EulerDeconvolution(const std::vector<double>& x, const std::vector<double>& g,
                               const EulerSettings& settings = {});

// The same from derivatives known otherwise (measured, or in closed form).
EulerResult EulerDeconvolution(const std::vector<double>& x, const FieldGradients& gradients,
                               const EulerSettings& settings = {});

}  // namespace quilmar::validation
