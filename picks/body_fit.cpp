// Levenberg-Marquardt over the places of a few simple bodies, their amplitudes and a
// linear background solved exactly at each step.
#include "picks/body_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "picks/body_fit_projection.h"

namespace quilmar {

namespace {

// Searches two numbers per body, distance at p[2b] and depth at p[2b + 1], while BodyFitProjection
// returns residuals with the amplitudes and background already solved for. Each outer pass
// differences those residuals into a Jacobian and forms its normal matrix and gradient. The inner
// loop then raises the damping until a trial lowers the sum of squares. p, residual, squares and
// the projection's accepted state must change together, because the derivatives are taken from the
// accepted state. A return before the end leaves `valid` false.
constexpr int kMaxIterations = 60;
constexpr double kDifferenceStep = 1e-5;  // of the depth, for the derivatives
constexpr double kStartDamping = 1e-3;
constexpr double kMaxDamping = 1e12;

double SumOfSquares(const std::vector<double>& r) {
  double s = 0;
  for (const double v : r) s += v * v;
  return s;
}

}  // namespace

BodyFit FitBodies(const FitSamples& samples, const std::vector<BodyStart>& starts,
                  double noise, const FitTolerance& tolerance) {
  BodyFit fit;
  const std::size_t bodies = starts.size();
  const std::size_t params = 2 * bodies;
  // The values are 1-based, so `first` must be at least 1 and `last` below the vector's size. The
  // negated test of the step also rejects NaN.
  if (bodies == 0 || !samples.values || samples.first < 1 ||
      samples.last >= static_cast<int32_t>(samples.values->size()) || !(samples.step > 0)) {
    return fit;
  }
  BodyFitProjection projection(samples, starts);
  const std::size_t count = projection.Count();
  // Leaves at least two degrees of freedom: one body on a linear background has 3 columns and 2
  // places, so it needs 7 points. An empty range has a count of 0 and ends here too.
  if (count < projection.Columns() + params + 2) return fit;

  std::vector<double> low(params), high(params), p(params);
  for (std::size_t b = 0; b < bodies; ++b) {
    const BodyStart& s = starts[b];
    low[2 * b] = s.distanceLow;
    high[2 * b] = s.distanceHigh;
    // The shapes divide by depth, so it is kept above zero. The upper bound is then raised to the
    // lower if need be, since std::clamp requires ordered bounds.
    low[2 * b + 1] = std::max(s.depthLow, 1e-6);
    high[2 * b + 1] = std::max(s.depthHigh, low[2 * b + 1]);
    p[2 * b] = std::clamp(s.distance, low[2 * b], high[2 * b]);
    p[2 * b + 1] = std::clamp(s.depth, low[2 * b + 1], high[2 * b + 1]);
  }
  auto clampAll = [&](std::vector<double>& q) {
    for (std::size_t j = 0; j < params; ++j) q[j] = std::clamp(q[j], low[j], high[j]);
  };

  std::vector<double> residual, trial, tried(params);
  std::vector<double> jacobian(params * count);  // one column of points per parameter
  std::vector<double> normal(params * params), gradient(params), damped(params * params);
  std::vector<double> delta(params), sums(params + 1);
  std::vector<const double*> derivatives(params + 1);
  for (std::size_t j = 0; j < params; ++j) derivatives[j] = &jacobian[j * count];
  if (!projection.Evaluate(p, residual)) return fit;
  projection.Accept();
  double squares = SumOfSquares(residual);

  auto differentiate = [&]() {
    for (std::size_t j = 0; j < params; ++j) {
      const std::size_t b = j / 2;
      // The step follows the body's depth for both parameters: at depth 200 it is 0.002.
      const double h = kDifferenceStep * std::max(p[2 * b + 1], 1e-3);
      // Step away from the bound, so the shifted place stays inside.
      const double signedStep = p[j] + h <= high[j] ? h : -h;
      double distance = p[2 * b], depth = p[2 * b + 1];
      (j % 2 == 0 ? distance : depth) += signedStep;
      // The amplitudes are solved again for the moved body, so the derivative includes their
      // response to the move.
      if (!projection.EvaluateMoved(b, distance, depth, trial)) return false;
      double* column = &jacobian[j * count];
      for (std::size_t i = 0; i < count; ++i) column[i] = (trial[i] - residual[i]) / signedStep;
    }
    // Set on every call, because accepting a trial swaps the buffers of `residual` and `trial`.
    derivatives[params] = residual.data();
    for (std::size_t a = 0; a < params; ++a) {
      // Row a from its diagonal on, with the product with the residual last. That last sum is the
      // gradient entry.
      SumsOfProducts(derivatives[a], &derivatives[a], params + 1 - a, count, &sums[a]);
      for (std::size_t c = a; c < params; ++c) {
        normal[a * params + c] = sums[c];
        normal[c * params + a] = sums[c];
      }
      gradient[a] = sums[params];
    }
    return true;
  };

  double damping = kStartDamping;
  bool differentiatedHere = false;  // the normal matrix is that of p
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    if (!differentiate()) return fit;
    differentiatedHere = true;
    bool moved = false;
    double fall = 0;
    while (damping < kMaxDamping) {
      damped = normal;
      for (std::size_t j = 0; j < params; ++j) {
        // Damping in proportion to the diagonal makes the step independent of each parameter's
        // scale.
        damped[j * params + j] += damping * std::max(normal[j * params + j], 1e-30);
        delta[j] = -gradient[j];
      }
      if (!SolveDense(damped, delta, params)) {
        damping *= 10;
        continue;
      }
      for (std::size_t j = 0; j < params; ++j) tried[j] = p[j] + delta[j];
      clampAll(tried);
      // A rejected trial leaves the accepted state as it was, so the next damping starts again
      // from p.
      if (projection.Evaluate(tried, trial)) {
        const double s = SumOfSquares(trial);
        if (s < squares) {
          fall = squares - s;
          p = tried;
          projection.Accept();
          residual.swap(trial);
          differentiatedHere = false;
          squares = s;
          damping = std::max(damping * 0.3, 1e-12);
          moved = true;
          break;
        }
      }
      damping *= 5;
    }
    // No move means the damping reached its limit without finding a lower sum.
    if (!moved || fall <= tolerance.relativeFall * std::max(squares, 1e-300)) break;
  }

  // The errors of the places from the curvature at the end, scaled by the noise of a
  // value or by the residual's, whichever is larger.
  const std::vector<double>& amplitudes = projection.AcceptedAmplitudes();
  // After an accepted step the normal matrix still belongs to the previous place, so it is made
  // again at the final p.
  if (!differentiatedHere && !differentiate()) return fit;
  const double freedom =
      static_cast<double>(count) - static_cast<double>(params + projection.Columns());
  const double variance = std::max(noise * noise, squares / std::max(freedom, 1.0));
  std::vector<double> covariance(params * params), inverted(params * params), unit(params);
  // Inverts the normal matrix one unit vector at a time, on a copy because SolveDense overwrites
  // it. A singular matrix gives infinite entries instead of failing the fit.
  for (std::size_t j = 0; j < params; ++j) {
    inverted = normal;
    unit.assign(params, 0.0);
    unit[j] = 1.0;
    if (!SolveDense(inverted, unit, params)) unit.assign(params, HUGE_VAL);
    for (std::size_t k = 0; k < params; ++k) covariance[k * params + j] = unit[k];
  }

  fit.valid = true;
  fit.squares = squares;
  fit.residual = residual;
  fit.points = static_cast<int32_t>(count);
  for (std::size_t b = 0; b < bodies; ++b) {
    FittedBody body;
    body.compact = starts[b].compact;
    body.contact = starts[b].contact;
    body.throwShare = starts[b].throwShare;
    body.widthShare = starts[b].widthShare;
    body.distance = p[2 * b];
    body.depth = p[2 * b + 1];
    body.peak = amplitudes[b];
    body.distanceSigma = std::sqrt(std::fabs(variance * covariance[(2 * b) * params + 2 * b]));
    body.depthSigma =
        std::sqrt(std::fabs(variance * covariance[(2 * b + 1) * params + 2 * b + 1]));
    auto onBound = [&](std::size_t j) {
      // The margin is a millionth of the range, at least 1e-6: for a range of 500 it is 0.0005.
      const double near = 1e-6 * std::max(1.0, std::fabs(high[j] - low[j]));
      return p[j] - low[j] <= near || high[j] - p[j] <= near;
    };
    body.atBound = onBound(2 * b) || onBound(2 * b + 1);
    fit.bodies.push_back(body);
  }
  return fit;
}

}  // namespace quilmar
