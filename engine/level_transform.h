// A depth level's sums over the terms: the first M outputs of the DFT of length
// P = 2 (M - 1) of the level's real term weights, for two levels at a time.
//
// FFTW is slow on lengths with a large prime factor (2 x 1999, 2 x 3 x 3 x 11 x 101).
// There the sums are formed instead as a convolution with a chirp (Bluestein's way) on a
// length K with small factors only: the two levels' weights are packed into one complex
// input, convolved by two complex FFTs of length K (the forward one, and the inverse one
// by the same plan on the conjugate), and separated afterwards by the symmetry of a real
// input's transform. That needs all P outputs, so K >= P + top, top being the last
// non-zero term; a few lengths are made, for ranges of top, and the chirp's kernel of
// each is transformed once, when a call first needs it.
// Elsewhere each level is one real FFT of length P.
//
// Which way a length takes is a fixed rule on its factors, never a timing, so results
// repeat; the FFTs' own plans come from fft_plans.h.
#pragma once

#include <fftw3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tng_field_internal.h"
#include "engine/vector_clones.h"

namespace quilmar {

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
using FftwComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;
using FftwRealBuffer = std::unique_ptr<double[], FftwFree>;

// Both throw std::bad_alloc when FFTW has no memory to give.
FftwComplexBuffer AllocateComplex(int32_t count);
FftwRealBuffer AllocateReal(int32_t count);

class LevelTransform {
 public:
  // For profiles of `pointCount` >= 2 points. The real FFT's plan is made here, the
  // chirp's plans and kernels by Prepare.
  LevelTransform(int32_t pointCount, FftPlanKind plans, LevelTransformKind kind);
  ~LevelTransform();
  LevelTransform(const LevelTransform&) = delete;
  LevelTransform& operator=(const LevelTransform&) = delete;

  // P, the entries of an input.
  int32_t length() const { return length_; }
  bool usesChirp() const { return !convolutions_.empty(); }

  // What one thread needs for Execute, for any kind of transform of its point count:
  // the convolution goes from one array to the other and back.
  struct Scratch {
    explicit Scratch(int32_t pointCount);
    FftwComplexBuffer packed;
    FftwComplexBuffer transformed;
  };

  // Makes what Execute needs for inputs ending at term `top` (<= M + 1): the plans and
  // the kernel of one convolution length, the first time a call needs it, so that a
  // sweep measures each new length's plans as its N* reach it and not all at its start.
  // On one thread, while no Execute runs.
  void Prepare(int32_t top);

  // The first M sums of `first` into firstOut, and of `second` (may be null) into
  // secondOut. Inputs have P entries from fftw_malloc, zero above `top`, which must be
  // below P and prepared; they are not changed. The same bits for the same inputs on
  // every thread.
  void Execute(const double* first, const double* second, int32_t top, fftw_complex* firstOut,
               fftw_complex* secondOut, Scratch& scratch) const;

 private:
  QUILMAR_VECTOR_CLONES void ExecuteChirp(const double* first, const double* second,
                                          int32_t top, fftw_complex* firstOut,
                                          fftw_complex* secondOut, Scratch& scratch) const;

  // One length K of the convolution, for inputs whose last non-zero term is at most top.
  struct Convolution {
    int32_t top;
    int32_t length;  // K >= P + top, of factors 2, 3 and 5
    fftw_plan forward;  // the inverse transform too, by conjugation
    FftwComplexBuffer conjugateKernel;  // the conjugate of the transformed conjugate
                                        // chirp, divided by K; null until prepared
  };

  const int32_t pointCount_;
  const int32_t length_;
  const FftPlanKind plans_;
  fftw_plan real_ = nullptr;
  FftwComplexBuffer chirp_;                // exp(-i pi n^2 / P), n = 0..P-1
  std::vector<Convolution> convolutions_;  // by rising top, the last up to M + 1; empty
                                           // for the real FFT
};

}  // namespace quilmar
