// The linear part of the body fit, with the columns of the places not moved kept.
#include "picks/body_fit_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "picks/source_picks_internal.h"

namespace quilmar {

namespace {

// The shape of a body's anomaly at x, 1 right above it.
double Shape(bool compact, double x, double depth) {
  // The factor brings the value above the body to 1, so the amplitude solved for it is the anomaly
  // there.
  return KindShape(x, depth, compact) * (compact ? depth * depth : depth);
}

constexpr double kPi = 3.14159265358979323846;
// Below this throw share a contact is taken as a thin sheet's edge.
constexpr double kThinThrow = 1e-3;

// A contact's shape at u from its edge: from 0 far on the -x side to 1 far on the +x side.
double ContactShape(double u, double depth, double throwShare) {
  // The general formula divides by the throw, which vanishes for a thin sheet.
  if (throwShare < kThinThrow) return 0.5 + std::atan(u / depth) / kPi;
  // At depth 100 and throw share 0.5 the slab runs from 75 to 125. The share must stay below 2, or
  // the top would reach the surface.
  const double top = depth * (1 - 0.5 * throwShare), bottom = depth * (1 + 0.5 * throwShare);
  const double u2 = u * u;
  const double spread = u == 0 ? 0.0 : 0.5 * u * std::log((u2 + bottom * bottom) / (u2 + top * top));
  // This is the thin sheet's shape integrated over depth from top to bottom. Dividing by the
  // thickness below gives its mean, so at u = 0 the result is 0.5, as for the thin sheet.
  const double slab = spread + bottom * (0.5 * kPi + std::atan(u / bottom)) -
                      top * (0.5 * kPi + std::atan(u / top));
  return slab / (kPi * (bottom - top));
}

constexpr std::size_t kSumsAtOnce = 8;

template <std::size_t K>
void SumsAtOnce(const double* a, const double* const* others, std::size_t count, double* sums) {
  // The sums build up in a local array, apart from the caller's memory, and are stored once at the
  // end.
  double s[K] = {};
  for (std::size_t i = 0; i < count; ++i) {
    const double ai = a[i];
    for (std::size_t k = 0; k < K; ++k) s[k] += ai * others[k][i];
  }
  for (std::size_t k = 0; k < K; ++k) sums[k] = s[k];
}

// residual = values - the K columns times their amplitudes, the model of each point summed
// over the columns in order from zero.
template <std::size_t K>
void ResidualOf(const double* const* columns, const double* amplitudes, const double* values,
                std::size_t count, double* residual) {
  for (std::size_t i = 0; i < count; ++i) {
    double model = 0.0;
    for (std::size_t a = 0; a < K; ++a) model += columns[a][i] * amplitudes[a];
    residual[i] = values[i] - model;
  }
}

}  // namespace

bool SolveDense(std::vector<double>& a, std::vector<double>& b, std::size_t n) {
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    }
    // Fails on a column of exact zeros, and the negated comparison catches a NaN pivot as well.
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
  // Back substitution from the last row up; the test before the decrement lets the unsigned index
  // stop after row 0.
  for (std::size_t c = n; c-- > 0;) {
    double s = b[c];
    for (std::size_t k = c + 1; k < n; ++k) s -= a[c * n + k] * b[k];
    b[c] = s / a[c * n + c];
  }
  // A nearly singular matrix can pass the pivot test and still overflow, so a solution that is not
  // finite also counts as a failure.
  return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

void SumsOfProducts(const double* a, const double* const* others, std::size_t n,
                    std::size_t count, double* sums) {
  // Up to eight sums at a time, each in its own register, so the additions overlap.
  for (std::size_t k = 0; k < n; k += kSumsAtOnce) {
    // Eleven sums are done as 8 and then 3; the default case takes a single one left over.
    switch (std::min(n - k, kSumsAtOnce)) {
      case 8: SumsAtOnce<8>(a, others + k, count, sums + k); break;
      case 7: SumsAtOnce<7>(a, others + k, count, sums + k); break;
      case 6: SumsAtOnce<6>(a, others + k, count, sums + k); break;
      case 5: SumsAtOnce<5>(a, others + k, count, sums + k); break;
      case 4: SumsAtOnce<4>(a, others + k, count, sums + k); break;
      case 3: SumsAtOnce<3>(a, others + k, count, sums + k); break;
      case 2: SumsAtOnce<2>(a, others + k, count, sums + k); break;
      default: SumsAtOnce<1>(a, others + k, count, sums + k); break;
    }
  }
}

BodyFitProjection::BodyFitProjection(const FitSamples& samples,
                                     const std::vector<BodyStart>& starts) {
  // A `last` below `first` gives no points instead of a huge unsigned count.
  count_ = static_cast<std::size_t>(std::max(0, samples.last - samples.first + 1));
  bodies_ = starts.size();
  quadratic_ = samples.quadratic;
  columns_ = bodies_ + (quadratic_ ? 3 : 2);
  // Points into the caller's vector, which must outlive this object and not be reallocated
  // meanwhile.
  values_ = samples.values->data() + samples.first;
  auto xAt = [&](int32_t i) { return samples.xMin + (i - 1) * samples.step; };
  x_.resize(count_);
  for (std::size_t i = 0; i < count_; ++i) x_[i] = xAt(samples.first + static_cast<int32_t>(i));
  for (const BodyStart& s : starts) {
    // A contact takes precedence when both flags are set.
    compact_.push_back(s.compact && !s.contact);
    contact_.push_back(s.contact);
    // At the limit of 1.9 the top of a contact still lies at 0.05 of its centre depth, which keeps
    // ContactShape's divisors positive.
    throwShare_.push_back(std::clamp(s.throwShare, 0.0, 1.9));
    widthShare_.push_back(s.contact ? std::max(s.widthShare, 0.0) : 0.0);
  }
  moved_.resize(count_);
  solveNormal_.resize(columns_ * columns_);
  movedAmplitudes_.resize(columns_);
  columnsOf_.resize(columns_ + 1);
  sums_.resize(columns_ + 1);

  // The background's columns, and their own entries of the normal matrix, never change.
  const double from = xAt(samples.first), to = xAt(samples.last);
  const double centre = 0.5 * (from + to);
  // Maps x onto -1 to 1 so that the background columns are of similar size. For a profile from
  // 1000 to 3000, x = 2500 gives a slope of 0.5 and a curve of 0.25. The floor avoids dividing by
  // zero when there is one point.
  const double half = std::max(0.5 * (to - from), 1e-9);
  // Both states need the background, because Accept swaps them and Evaluate refills just the
  // bodies' columns and entries.
  for (State* s : {&accepted_, &work_}) {
    s->design.assign(count_ * columns_, 0.0);
    s->normal.assign(columns_ * columns_, 0.0);
    s->right.assign(columns_, 0.0);
    s->amplitudes.assign(columns_, 0.0);
    double* level = &s->design[bodies_ * count_];
    double* slope = &s->design[(bodies_ + 1) * count_];
    for (std::size_t i = 0; i < count_; ++i) {
      level[i] = 1.0;
      slope[i] = (x_[i] - centre) / half;
    }
    if (quadratic_) {
      double* curve = &s->design[(bodies_ + 2) * count_];
      for (std::size_t i = 0; i < count_; ++i) curve[i] = slope[i] * slope[i];
    }
    for (std::size_t a = 0; a < columns_; ++a) columnsOf_[a] = Column(*s, a);
    columnsOf_[columns_] = values_;
    for (std::size_t a = bodies_; a < columns_; ++a) {
      // Starting at a leaves out the bodies' columns, which are still zero here; Evaluate fills
      // the entries they share with the background.
      FillNormal(a, a, columnsOf_.data(), s->normal, s->right);
    }
  }
}

void BodyFitProjection::FillColumn(std::size_t b, double distance, double depth,
                                   double* column) const {
  // Apart, so that each loop is one shape and can run on whole vectors.
  if (contact_[b] && widthShare_[b] > 0) {
    // The width grows with depth: a share of 2 at depth 100 puts the edges 100 to either side.
    const double t = throwShare_[b], half = 0.5 * widthShare_[b] * depth;
    for (std::size_t i = 0; i < count_; ++i) {
      const double u = x_[i] - distance;
      // Two rising edges subtracted fall to zero far away on both sides. The centre is not scaled
      // to 1: a thin block with a width share of 2 has 0.5 there, so its amplitude is the rise of
      // one edge.
      column[i] = ContactShape(u + half, depth, t) - ContactShape(u - half, depth, t);
    }
  } else if (contact_[b]) {
    const double t = throwShare_[b];
    for (std::size_t i = 0; i < count_; ++i) column[i] = ContactShape(x_[i] - distance, depth, t);
  } else if (compact_[b]) {
    for (std::size_t i = 0; i < count_; ++i) column[i] = Shape(true, x_[i] - distance, depth);
  } else {
    for (std::size_t i = 0; i < count_; ++i) column[i] = Shape(false, x_[i] - distance, depth);
  }
}

void BodyFitProjection::FillNormal(std::size_t a, std::size_t from,
                                   const double* const* columns, std::vector<double>& normal,
                                   std::vector<double>& right) {
  // With 3 columns and `from` 1 this writes sums_[1] to sums_[3], the last being the product with
  // the values. sums_ is shared scratch, so its contents last until the next call.
  SumsOfProducts(columns[a], columns + from, columns_ + 1 - from, count_, sums_.data() + from);
  for (std::size_t c = from; c < columns_; ++c) {
    normal[a * columns_ + c] = sums_[c];
    normal[c * columns_ + a] = sums_[c];
  }
  right[a] = sums_[columns_];
}

void BodyFitProjection::FillResidual(const double* const* columns,
                                     const std::vector<double>& amplitudes,
                                     std::vector<double>& residual) const {
  residual.resize(count_);
  // The fixed sizes cover one to six bodies on a linear background, or one to five on a quadratic
  // one.
  switch (columns_) {
    case 3: ResidualOf<3>(columns, amplitudes.data(), values_, count_, residual.data()); return;
    case 4: ResidualOf<4>(columns, amplitudes.data(), values_, count_, residual.data()); return;
    case 5: ResidualOf<5>(columns, amplitudes.data(), values_, count_, residual.data()); return;
    case 6: ResidualOf<6>(columns, amplitudes.data(), values_, count_, residual.data()); return;
    case 7: ResidualOf<7>(columns, amplitudes.data(), values_, count_, residual.data()); return;
    case 8: ResidualOf<8>(columns, amplitudes.data(), values_, count_, residual.data()); return;
    default: break;
  }
  // More bodies than are ever fitted together: column by column, in the same order.
  for (std::size_t i = 0; i < count_; ++i) residual[i] = 0.0;
  // `residual` holds the model until the last loop subtracts it from the values.
  for (std::size_t a = 0; a < columns_; ++a) {
    for (std::size_t i = 0; i < count_; ++i) residual[i] += columns[a][i] * amplitudes[a];
  }
  for (std::size_t i = 0; i < count_; ++i) residual[i] = values_[i] - residual[i];
}

bool BodyFitProjection::Evaluate(const std::vector<double>& p, std::vector<double>& residual) {
  // Everything is written to work_, so the accepted state survives a failed solve or a trial the
  // caller rejects.
  for (std::size_t b = 0; b < bodies_; ++b) {
    FillColumn(b, p[2 * b], p[2 * b + 1], &work_.design[b * count_]);
  }
  for (std::size_t a = 0; a < columns_; ++a) columnsOf_[a] = Column(work_, a);
  columnsOf_[columns_] = values_;
  for (std::size_t b = 0; b < bodies_; ++b) {
    // Row b starts at its diagonal because earlier rows have already mirrored their entries into
    // it. With two bodies and two background columns, row 0 fills four entries and row 1 three.
    FillNormal(b, b, columnsOf_.data(), work_.normal, work_.right);
  }
  // The solve destroys its input, and EvaluateMoved later needs the matrix and right-hand side
  // unsolved, so copies are solved.
  solveNormal_ = work_.normal;
  work_.amplitudes = work_.right;
  if (!SolveDense(solveNormal_, work_.amplitudes, columns_)) return false;
  FillResidual(columnsOf_.data(), work_.amplitudes, residual);
  return true;
}

// Exchanges buffers without copying. It must follow a successful Evaluate, and just once: a second
// call would bring the earlier places back.
void BodyFitProjection::Accept() { std::swap(accepted_, work_); }

bool BodyFitProjection::EvaluateMoved(std::size_t b, double distance, double depth,
                                      std::vector<double>& residual) {
  // The moved column goes into a buffer of its own and accepted_ is not changed, so moves can be
  // tried in any order without undoing them.
  FillColumn(b, distance, depth, moved_.data());
  for (std::size_t a = 0; a < columns_; ++a) columnsOf_[a] = Column(accepted_, a);
  columnsOf_[b] = moved_.data();
  columnsOf_[columns_] = values_;
  // Starts from the accepted matrix and right-hand side, in which just row b, column b and
  // right-hand entry b are out of date.
  solveNormal_ = accepted_.normal;
  movedAmplitudes_ = accepted_.right;
  // Starts at 0, unlike in Evaluate, because the products with the columns before b have changed
  // as well.
  FillNormal(b, 0, columnsOf_.data(), solveNormal_, movedAmplitudes_);
  if (!SolveDense(solveNormal_, movedAmplitudes_, columns_)) return false;
  FillResidual(columnsOf_.data(), movedAmplitudes_, residual);
  return true;
}

}  // namespace quilmar
