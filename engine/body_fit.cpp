// Levenberg-Marquardt over the places of a few simple bodies, their amplitudes and a
// linear background solved exactly at each step.
#include "engine/body_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/source_picks_internal.h"

namespace quilmar {

namespace {

// Fits bodies to a stretch of profile values by searching only over each body's distance and
// depth. For every trial set of places, Projection solves the amplitudes and the linear background
// by least squares and returns what is left over. FitBodies differentiates those residuals
// numerically, takes damped steps within the bounds while the sum of squares falls, then derives
// the errors from the final curvature. Projection reuses its buffers, so its amplitudes belong to
// the latest successful Residuals call.
constexpr int kMaxIterations = 60;
constexpr double kDifferenceStep = 1e-5;  // of the depth, for the derivatives
constexpr double kStartDamping = 1e-3;
constexpr double kMaxDamping = 1e12;
constexpr double kConverged = 1e-12;  // relative fall of the squares

// The shape of a body's anomaly at x, 1 right above it.
double Shape(bool compact, double x, double depth) {
  // The depth factor scales the shape to 1 at its top, so a solved amplitude is directly the
  // anomaly's peak in the units of the values.
  return KindShape(x, depth, compact) * (compact ? depth * depth : depth);
}

// Solves a x = b for a small dense symmetric a (row-major, n x n) by Gaussian elimination
// with partial pivoting; false when a is singular. Overwrites a and b; x in b.
bool Solve(std::vector<double>& a, std::vector<double>& b, std::size_t n) {
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    }
    // A NaN pivot fails this test as well as a zero one. A nearly singular matrix passes, and the
    // finite check at the end catches it if the result overflows.
    if (!(std::fabs(a[pivot * n + c]) > 0)) return false;
    if (pivot != c) {
      for (std::size_t k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
      std::swap(b[c], b[pivot]);
    }
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (std::size_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      b[r] -= f * b[c];
    }
  }
  // Back substitution from the last row up: entries of b after c already hold solved unknowns.
  for (std::size_t c = n; c-- > 0;) {
    double s = b[c];
    for (std::size_t k = c + 1; k < n; ++k) s -= a[c * n + k] * b[k];
    b[c] = s / a[c * n + c];
  }
  return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

// The residuals of the best amplitudes and background for the places p (x0, z per body).
class Projection {
 public:
  // Keeps references to both arguments, so they must outlive the projection.
  Projection(const FitSamples& samples, const std::vector<BodyStart>& starts)
      : samples_(samples), starts_(starts) {
    count_ = static_cast<std::size_t>(std::max(0, samples.last - samples.first + 1));
    const double from = X(samples.first), to = X(samples.last);
    centre_ = 0.5 * (from + to);
    // The floor avoids a division by zero when the stretch has a single point.
    half_ = std::max(0.5 * (to - from), 1e-9);
    // One column per body, then the background's constant and its slope; the amplitudes come out
    // in the same order.
    columns_ = starts.size() + 2;
    design_.resize(count_ * columns_);
    normal_.resize(columns_ * columns_);
    right_.resize(columns_);
  }

  std::size_t Count() const { return count_; }
  std::size_t Columns() const { return columns_; }
  // Refers to the working buffer, which the next Residuals call overwrites.
  const std::vector<double>& Amplitudes() const { return right_; }

  // Fills residual (one per point); false when the amplitudes cannot be solved.
  bool Residuals(const std::vector<double>& p, std::vector<double>& residual) {
    const std::size_t bodies = starts_.size();
    for (std::size_t i = 0; i < count_; ++i) {
      const double x = X(samples_.first + static_cast<int32_t>(i));
      double* row = &design_[i * columns_];
      for (std::size_t b = 0; b < bodies; ++b) {
        row[b] = Shape(starts_[b].compact, x - p[2 * b], p[2 * b + 1]);
      }
      row[bodies] = 1.0;
      // Runs from -1 to 1 over the stretch, which keeps the normal equations well scaled beside
      // shapes of order 1, however large the distances are.
      row[bodies + 1] = (x - centre_) / half_;
    }
    std::fill(normal_.begin(), normal_.end(), 0.0);
    std::fill(right_.begin(), right_.end(), 0.0);
    const std::vector<double>& v = *samples_.values;
    for (std::size_t i = 0; i < count_; ++i) {
      const double* row = &design_[i * columns_];
      // The values are counted from 1 like the points, so first is the index itself.
      const double value = v[static_cast<std::size_t>(samples_.first) + i];
      for (std::size_t a = 0; a < columns_; ++a) {
        for (std::size_t c = 0; c < columns_; ++c) normal_[a * columns_ + c] += row[a] * row[c];
        right_[a] += row[a] * value;
      }
    }
    // Solve replaces right_ by the amplitudes and destroys normal_, which is why both are refilled
    // on each call.
    if (!Solve(normal_, right_, columns_)) return false;
    residual.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) {
      const double* row = &design_[i * columns_];
      double model = 0;
      for (std::size_t a = 0; a < columns_; ++a) model += row[a] * right_[a];
      residual[i] = v[static_cast<std::size_t>(samples_.first) + i] - model;
    }
    return true;
  }

 private:
  // Point 1 lies at xMin: with xMin 100 and step 5, point 3 is at 110.
  double X(int32_t i) const { return samples_.xMin + (i - 1) * samples_.step; }

  const FitSamples& samples_;
  const std::vector<BodyStart>& starts_;
  std::size_t count_ = 0;
  std::size_t columns_ = 0;
  double centre_ = 0;
  double half_ = 1;
  std::vector<double> design_;
  std::vector<double> normal_;
  std::vector<double> right_;
};

double SumOfSquares(const std::vector<double>& r) {
  double s = 0;
  for (const double v : r) s += v * v;
  return s;
}

}  // namespace

BodyFit FitBodies(const FitSamples& samples, const std::vector<BodyStart>& starts,
                  double noise) {
  BodyFit fit;
  const std::size_t bodies = starts.size();
  const std::size_t params = 2 * bodies;
  // Entry 0 of the values is not used, so last must be below the vector's size.
  if (bodies == 0 || !samples.values || samples.first < 1 ||
      samples.last >= static_cast<int32_t>(samples.values->size()) || !(samples.step > 0)) {
    return fit;
  }
  Projection projection(samples, starts);
  const std::size_t count = projection.Count();
  // One body needs 3 columns + 2 places + 2 = 7 points, two bodies need 10, which leaves at least
  // 2 degrees of freedom for the variance.
  if (count < projection.Columns() + params + 2) return fit;

  std::vector<double> low(params), high(params), p(params);
  for (std::size_t b = 0; b < bodies; ++b) {
    const BodyStart& s = starts[b];
    low[2 * b] = s.distanceLow;
    high[2 * b] = s.distanceHigh;
    low[2 * b + 1] = std::max(s.depthLow, 1e-6);
    // std::clamp needs ordered bounds, so the upper depth is raised to the lower one if necessary.
    // The distance bounds must arrive in order.
    high[2 * b + 1] = std::max(s.depthHigh, low[2 * b + 1]);
    p[2 * b] = std::clamp(s.distance, low[2 * b], high[2 * b]);
    p[2 * b + 1] = std::clamp(s.depth, low[2 * b + 1], high[2 * b + 1]);
  }
  auto clampAll = [&](std::vector<double>& q) {
    for (std::size_t j = 0; j < params; ++j) q[j] = std::clamp(q[j], low[j], high[j]);
  };

  std::vector<double> residual, trial, shifted, tried(params);
  std::vector<double> jacobian(count * params);
  std::vector<double> normal(params * params), gradient(params), damped(params * params);
  std::vector<double> delta(params);
  if (!projection.Residuals(p, residual)) return fit;
  double squares = SumOfSquares(residual);

  // Expects residual to belong to p. It overwrites trial and the projection's amplitudes, and
  // leaves the undamped normal matrix and the gradient.
  auto differentiate = [&]() {
    for (std::size_t j = 0; j < params; ++j) {
      shifted = p;
      // 2 * (j / 2) + 1 is the depth entry of the body that j belongs to: j = 2 and j = 3 both
      // give 3. A depth of 20 gives a step of 0.0002.
      const double h = kDifferenceStep * std::max(p[2 * (j / 2) + 1], 1e-3);
      // Step away from the bound, so the shifted place stays inside.
      const double signedStep = p[j] + h <= high[j] ? h : -h;
      shifted[j] += signedStep;
      if (!projection.Residuals(shifted, trial)) return false;
      for (std::size_t i = 0; i < count; ++i) {
        // The amplitudes were solved again at the shifted place, so the derivative already
        // includes their adjustment.
        jacobian[i * params + j] = (trial[i] - residual[i]) / signedStep;
      }
    }
    std::fill(normal.begin(), normal.end(), 0.0);
    std::fill(gradient.begin(), gradient.end(), 0.0);
    for (std::size_t i = 0; i < count; ++i) {
      const double* row = &jacobian[i * params];
      for (std::size_t a = 0; a < params; ++a) {
        for (std::size_t c = 0; c < params; ++c) normal[a * params + c] += row[a] * row[c];
        gradient[a] += row[a] * residual[i];
      }
    }
    return true;
  };

  double damping = kStartDamping;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    if (!differentiate()) return fit;
    bool moved = false;
    double fall = 0;
    // Damping carries over between iterations. From 0.001, one rejected step gives 0.005 and an
    // accepted one then 0.0015; 22 rejections in a row reach the limit and end the search.
    while (damping < kMaxDamping) {
      damped = normal;
      for (std::size_t j = 0; j < params; ++j) {
        // Scaling each diagonal entry by itself damps distance and depth in their own measure; the
        // floor keeps a place with no influence from making the matrix singular.
        damped[j * params + j] += damping * std::max(normal[j * params + j], 1e-30);
        delta[j] = -gradient[j];
      }
      if (!Solve(damped, delta, params)) {
        damping *= 10;
        continue;
      }
      for (std::size_t j = 0; j < params; ++j) tried[j] = p[j] + delta[j];
      // Clamped before it is judged, so the squares compared are those of the place that would be
      // kept.
      clampAll(tried);
      if (projection.Residuals(tried, trial)) {
        const double s = SumOfSquares(trial);
        // A NaN sum fails this comparison and counts as a rejected step.
        if (s < squares) {
          fall = squares - s;
          p = tried;
          residual.swap(trial);
          squares = s;
          damping = std::max(damping * 0.3, 1e-12);
          moved = true;
          break;
        }
      }
      damping *= 5;
    }
    if (!moved || fall <= kConverged * std::max(squares, 1e-300)) break;
  }

  // The errors of the places from the curvature at the end, scaled by the noise of a
  // value or by the residual's, whichever is larger.
  if (!projection.Residuals(p, residual)) return fit;
  // A copy, because differentiate solves for shifted places and overwrites the projection's
  // amplitudes. The Residuals call before it is needed for the same reason: the last trial may
  // have been a rejected one.
  const std::vector<double> amplitudes = projection.Amplitudes();
  if (!differentiate()) return fit;
  const double freedom =
      static_cast<double>(count) - static_cast<double>(params + projection.Columns());
  // With 40 points, one body and squares of 12, the residual gives 12 / 35 = 0.34; a noise of 0.5
  // gives 0.25, so 0.34 is used.
  const double variance = std::max(noise * noise, squares / std::max(freedom, 1.0));
  std::vector<double> covariance(params * params);
  for (std::size_t j = 0; j < params; ++j) {
    // Solve overwrites its matrix, so each column of the inverse starts from a fresh copy.
    std::vector<double> a = normal;
    std::vector<double> unit(params, 0.0);
    unit[j] = 1.0;
    // A singular curvature does not discard the fit: the places stand, and their errors become
    // infinite for a nonzero variance.
    if (!Solve(a, unit, params)) unit.assign(params, HUGE_VAL);
    for (std::size_t k = 0; k < params; ++k) covariance[k * params + j] = unit[k];
  }

  // Set only here, after the last step that can fail; the earlier returns hand back the fit as
  // constructed.
  fit.valid = true;
  fit.squares = squares;
  fit.points = static_cast<int32_t>(count);
  for (std::size_t b = 0; b < bodies; ++b) {
    FittedBody body;
    body.compact = starts[b].compact;
    body.distance = p[2 * b];
    body.depth = p[2 * b + 1];
    // The amplitude has no bounds, so a peak may be negative.
    body.peak = amplitudes[b];
    body.distanceSigma = std::sqrt(std::fabs(variance * covariance[(2 * b) * params + 2 * b]));
    body.depthSigma =
        std::sqrt(std::fabs(variance * covariance[(2 * b + 1) * params + 2 * b + 1]));
    auto onBound = [&](std::size_t j) {
      // Relative to the range but at least 1e-6: a range of 50 gives 0.00005. Equal bounds count
      // as reached.
      const double tolerance = 1e-6 * std::max(1.0, std::fabs(high[j] - low[j]));
      return p[j] - low[j] <= tolerance || high[j] - p[j] <= tolerance;
    };
    body.atBound = onBound(2 * b) || onBound(2 * b + 1);
    fit.bodies.push_back(body);
  }
  return fit;
}

}  // namespace quilmar
