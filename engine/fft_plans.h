// The FFT plans of the field kernel: one per transform, length and kind, shared by every
// session and thread for the life of the process.
//
// Measured plans are faster than estimated ones (by a third at some lengths) but are
// chosen by timing, so two measurements can pick different algorithms that round
// differently in the last bits. To keep results repeatable, a measured plan is made once
// per length on a machine and kept as FFTW wisdom in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache: quilmar-tng/fftw-wisdom); every later run plans from
// it and so gets the same plan. Where no cache can be kept, plans are estimated, which
// is deterministic too. FFTW's wisdom belongs to the whole process, so the cache is used
// only once a program asks for it (UseFftWisdomCache); until then every plan is estimated
// and FFTW's wisdom left alone.
#pragma once

#include <fftw3.h>

#include <cstdint>
#include <string>

#include "engine/tng_field_internal.h"

namespace quilmar {

// The real-to-complex plan of `length` points, made on arrays from fftw_malloc: it may be
// executed with fftw_execute_dft_r2c on any arrays allocated the same way. A measured
// plan is asked of the wisdom cache, and measured and stored there when the length is
// new; when the cache cannot be kept, the estimated plan is given instead.
fftw_plan RealToComplexPlan(int32_t length, FftPlanKind kind);

// The out-of-place forward complex plan of `length` points (the inverse transform is its
// conjugate), made on arrays from fftw_malloc: it may be executed with
// fftw_execute_dft(plan, in, out) on any two such arrays; `in` is kept. Measured and kept
// like the real-to-complex plans.
fftw_plan ComplexPlan(int32_t length, FftPlanKind kind);

// Where the wisdom is kept; empty when no cache folder is known.
std::string FftWisdomPath();

// Measured plans from now on, read from and stored in the wisdom file at `path`, or at
// FftWisdomPath() (found when first needed) for an empty path.
void UseFftWisdomCache(std::string path = {});

// Destroys every plan and frees what FFTW keeps for the process (fftw_cleanup). For a
// program's end: no section may be computed meanwhile, and the plans of a later one are
// made anew.
void ReleaseFftPlans();

// Counts the calls of ReleaseFftPlans: a holder of plans made under another count holds
// plans that are gone.
uint64_t FftPlanGeneration();

}  // namespace quilmar
