// A level's sums by one real FFT, or two levels' by a chirp convolution on a smooth length.
#include "engine/level_transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <numbers>

#include "engine/fft_plans.h"

namespace quilmar {

namespace {

// FFTW has fast code of its own for every factor up to 13; a larger prime factor of P
// makes the real FFT of length P slower than the two complex ones of a smooth length
// 1.5 P (measured from 2 x 17 x 59 to 2 x 1999: 1.3 to 2 times slower).
constexpr int32_t kLargestFastFactor = 13;
// Below this, a level is a few hundred nanoseconds either way.
constexpr int32_t kSmallestChirpPoints = 32;

int32_t LargestPrimeFactor(int32_t n) {
  int32_t largest = 1;
  for (int32_t p = 2; static_cast<int64_t>(p) * p <= n; ++p) {
    while (n % p == 0) {
      largest = p;
      n /= p;
    }
  }
  return std::max(largest, n);
}

// The smallest K >= bound of the form 2^a 3^b 5^c with a >= 2: FFTW is fastest on those
// (a length of odd factors only, such as 3^5 x 5^2, is half as fast again).
int32_t SmoothLengthAtLeast(int32_t bound) {
  for (int32_t k = std::max(bound, 4);; ++k) {
    if (k % 4 != 0) continue;
    int32_t rest = k;
    for (const int32_t p : {2, 3, 5}) {
      while (rest % p == 0) rest /= p;
    }
    if (rest == 1) return k;
  }
}

// The chirp needs every term n <= M + 1 below P, and a convolution of K >= P + top for
// terms up to top.
bool ChirpPossible(int32_t pointCount) { return pointCount >= 4; }

int32_t ChirpLengthFor(int32_t pointCount, int32_t top) {
  return SmoothLengthAtLeast(2 * (pointCount - 1) + top);
}

// Lengths of convolution made for each transform: the levels of a small N* end at a low
// term and take a shorter one (a default sweep's N* rise evenly to M - 1: an eighth less
// work on average), each length costing its plans and one kernel.
constexpr int32_t kConvolutionTiers = 4;

bool UseChirp(int32_t pointCount, LevelTransformKind kind) {
  if (!ChirpPossible(pointCount)) return false;
  switch (kind) {
    case LevelTransformKind::RealFft:
      return false;
    case LevelTransformKind::Chirp:
      return true;
    case LevelTransformKind::Fastest:
      return pointCount >= kSmallestChirpPoints &&
             LargestPrimeFactor(2 * (pointCount - 1)) > kLargestFastFactor;
  }
  return false;
}

// The exponent that scales the largest |x[0..top]| into [1, 2) (0 for an all-zero input);
// false when an entry is no finite number.
bool ScaleExponent(const double* x, int32_t top, int* exponent) {
  double largest = 0.0;
  bool finite = true;
  for (int32_t n = 0; n <= top; ++n) {
    const double a = std::fabs(x[n]);
    finite &= a <= DBL_MAX;
    largest = std::max(largest, a);
  }
  // Kept well inside the range, so that 2^-exponent and 2^exponent are both finite.
  *exponent = largest > 0.0 ? std::clamp(std::ilogb(largest), -1000, 1000) : 0;
  return finite;
}

}  // namespace

// fftw_malloc gives null when memory runs out: thrown as any failed allocation.
FftwComplexBuffer AllocateComplex(int32_t count) {
  FftwComplexBuffer buffer(fftw_alloc_complex(static_cast<std::size_t>(std::max(count, 1))));
  if (!buffer) throw std::bad_alloc();
  return buffer;
}

FftwRealBuffer AllocateReal(int32_t count) {
  FftwRealBuffer buffer(fftw_alloc_real(static_cast<std::size_t>(std::max(count, 1))));
  if (!buffer) throw std::bad_alloc();
  return buffer;
}

LevelTransform::Scratch::Scratch(int32_t pointCount) {
  const int32_t size = ChirpPossible(pointCount) ? ChirpLengthFor(pointCount, pointCount + 1) : 0;
  packed = AllocateComplex(size);
  transformed = AllocateComplex(size);
}

LevelTransform::LevelTransform(int32_t pointCount, FftPlanKind plans, LevelTransformKind kind)
    : pointCount_(pointCount), length_(2 * (pointCount - 1)), plans_(plans) {
  if (!UseChirp(pointCount, kind)) {
    real_ = RealToComplexPlan(length_, plans);
    return;
  }
  // exp(-i pi n^2 / P) from the exact n^2 mod 2P: the phase stays below 2 pi, so every
  // factor is as accurate as one cosine and one sine of a small argument.
  chirp_ = AllocateComplex(length_);
  const int64_t period = 2 * static_cast<int64_t>(length_);
  for (int32_t n = 0; n < length_; ++n) {
    const auto phase = static_cast<double>(static_cast<int64_t>(n) * n % period);
    const double angle = std::numbers::pi * phase / length_;
    chirp_[n][0] = std::cos(angle);
    chirp_[n][1] = -std::sin(angle);
  }
  for (int32_t tier = 1; tier <= kConvolutionTiers; ++tier) {
    const int32_t top = (tier * (pointCount + 1) + kConvolutionTiers - 1) / kConvolutionTiers;
    const int32_t length = ChirpLengthFor(pointCount, top);
    if (!convolutions_.empty() && convolutions_.back().length == length) {
      convolutions_.back().top = top;
      continue;
    }
    convolutions_.push_back({top, length, nullptr, nullptr});
  }
}

void LevelTransform::Prepare(int32_t top) {
  if (!usesChirp()) return;
  Convolution* c = convolutions_.data();
  while (c->top < top && c + 1 != convolutions_.data() + convolutions_.size()) ++c;
  if (c->conjugateKernel) return;
  c->forward = ComplexPlan(c->length, plans_);
  // The kernel: conj(chirp) at offsets -top..P - 1, wrapped onto K.
  FftwComplexBuffer offsets = AllocateComplex(c->length);
  std::fill(&offsets[0][0], &offsets[0][0] + 2 * static_cast<std::size_t>(c->length), 0.0);
  for (int32_t k = 0; k < length_; ++k) {
    offsets[k][0] = chirp_[k][0];
    offsets[k][1] = -chirp_[k][1];
  }
  for (int32_t k = 1; k <= c->top; ++k) {
    offsets[c->length - k][0] = chirp_[k][0];
    offsets[c->length - k][1] = -chirp_[k][1];
  }
  FftwComplexBuffer kernel = AllocateComplex(c->length);
  fftw_execute_dft(c->forward, offsets.get(), kernel.get());
  const double inverseLength = 1.0 / c->length;  // the inverse transform does not divide
  for (int32_t k = 0; k < c->length; ++k) {
    kernel[k][0] *= inverseLength;
    kernel[k][1] *= -inverseLength;
  }
  c->conjugateKernel = std::move(kernel);
}

LevelTransform::~LevelTransform() = default;  // the plans belong to fft_plans

void LevelTransform::Execute(const double* first, const double* second, int32_t top,
                             fftw_complex* firstOut, fftw_complex* secondOut,
                             Scratch& scratch) const {
  if (!usesChirp()) {
    // FFTW keeps the input of an out-of-place real transform.
    fftw_execute_dft_r2c(real_, const_cast<double*>(first), firstOut);
    if (second) fftw_execute_dft_r2c(real_, const_cast<double*>(second), secondOut);
    return;
  }
  ExecuteChirp(first, second, top, firstOut, secondOut, scratch);
}

// Declared with the same clones, as a multiversioned function must be.
QUILMAR_VECTOR_CLONES void LevelTransform::ExecuteChirp(
    const double* first, const double* second, int32_t top, fftw_complex* firstOut,
    fftw_complex* secondOut, Scratch& scratch) const {
  // Each input is scaled by a power of two (exactly, and undone exactly) to a largest
  // weight near 1: a deep level's sums may be far smaller than its neighbour's, and
  // would otherwise drown in the neighbour's rounding errors.
  int firstExponent = 0;
  int secondExponent = 0;
  const bool finite = ScaleExponent(first, top, &firstExponent);
  if (second && !(finite && ScaleExponent(second, top, &secondExponent))) {
    // NaN or infinity in one level would spread to every sum of the other: apart.
    ExecuteChirp(first, nullptr, top, firstOut, nullptr, scratch);
    ExecuteChirp(second, nullptr, top, secondOut, nullptr, scratch);
    return;
  }
  // The shortest convolution that takes terms up to top.
  const Convolution* c = convolutions_.data();
  while (c->top < top && c + 1 != convolutions_.data() + convolutions_.size()) ++c;
  const int32_t chirpLength = c->length;
  const double firstScale = std::ldexp(1.0, -firstExponent);
  const double secondScale = std::ldexp(1.0, -secondExponent);
  fftw_complex* packed = scratch.packed.get();
  fftw_complex* transformed = scratch.transformed.get();
  for (int32_t n = 0; n <= top; ++n) {
    const double re = first[n] * firstScale;
    const double im = second ? second[n] * secondScale : 0.0;
    const double cr = chirp_[n][0];
    const double ci = chirp_[n][1];
    packed[n][0] = re * cr - im * ci;
    packed[n][1] = re * ci + im * cr;
  }
  std::fill(&packed[top + 1][0], &packed[0][0] + 2 * static_cast<std::size_t>(chirpLength), 0.0);
  fftw_execute_dft(c->forward, packed, transformed);
  // The inverse transform of w is conj(forward(conj w)), so one plan serves both ways
  // (half the planning of a new length). The conjugations cost no pass of their own: the
  // kernel is kept conjugated, conj(y k) = conj(y) conj(k), and the result is read
  // conjugated below.
  const fftw_complex* conjugateKernel = c->conjugateKernel.get();
  for (int32_t k = 0; k < chirpLength; ++k) {
    const double yr = transformed[k][0];
    const double yi = transformed[k][1];
    const double kr = conjugateKernel[k][0];
    const double ki = conjugateKernel[k][1];
    packed[k][0] = yr * kr + yi * ki;
    packed[k][1] = yr * ki - yi * kr;
  }
  fftw_execute_dft(c->forward, packed, transformed);
  const fftw_complex* conjugateY = transformed;

  // z_j = chirp_j y_j is the packed input's DFT; chirp_{P-j} = chirp_j, P being even.
  // The real input's part is (z_j + conj z_{P-j}) / 2, the imaginary's (z_j - conj
  // z_{P-j}) / 2i.
  const double firstBack = 0.5 * std::ldexp(1.0, firstExponent);
  const double secondBack = 0.5 * std::ldexp(1.0, secondExponent);
  for (int32_t j = 0; j < pointCount_; ++j) {
    const int32_t mirror = j == 0 ? 0 : length_ - j;
    const double cr = chirp_[j][0];
    const double ci = chirp_[j][1];
    const double yr = conjugateY[j][0];
    const double yi = conjugateY[j][1];  // -Im y
    const double ymr = conjugateY[mirror][0];
    const double ymi = conjugateY[mirror][1];
    const double zr = cr * yr + ci * yi;
    const double zi = ci * yr - cr * yi;
    const double mr = cr * ymr + ci * ymi;
    const double mi = ci * ymr - cr * ymi;
    firstOut[j][0] = (zr + mr) * firstBack;
    firstOut[j][1] = (zi - mi) * firstBack;
    if (second) {
      secondOut[j][0] = (zi + mi) * secondBack;
      secondOut[j][1] = (mr - zr) * secondBack;
    }
  }
}

}  // namespace quilmar
