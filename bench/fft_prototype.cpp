// The plain FFT-per-level sweep of the benchmarks.
#include "fft_prototype.h"

#include <fftw3.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace quilmar::bench {

namespace {

// Sweeps N* over a profile and records the largest Gn and its depth for each. The detrended
// profile's sine sums are formed once; each N* weights them into amplitudes, which each level
// damps, transforms and divides by its mean. All N* overwrite one section, so the shown N* must
// come last. Threads share the plan and amplitudes but have their own work buffers.
constexpr double kPi = std::numbers::pi;
constexpr double kBlank = 1.70141e38;

struct Extremes {
  double largest = -1e38;
  double smallest = 1e38;
};

}  // namespace

PrototypeSweep RunPrototypeSweep(const std::vector<double>& x, const std::vector<double>& cba,
                                 double startDepth, double endDepth, int32_t firstN,
                                 int32_t lastN, int32_t step, int32_t threads) {
  const auto m = static_cast<int32_t>(x.size()) - 1;
  const double length = x[m] - x[1];
  const double spacing = length / (m - 1);

  std::vector<double> v(m + 1);
  const double slope = (cba[m] - cba[1]) / (m - 1);
  for (int32_t i = 1; i <= m; ++i) v[i] = (cba[i] - cba[1]) - (i - 1) * slope;

  // Entry 0 is unused. The last level may pass endDepth: 0 to 25 with a spacing of 10 gives depths
  // 0, 10, 20, 30.
  std::vector<double> z{0.0, -startDepth};
  while (z.back() > -endDepth) z.push_back(z.back() - spacing);
  const auto levels = static_cast<int32_t>(z.size()) - 1;

  // Trapezoid sine sums, once: they do not depend on N*.
  std::vector<double> sineSums(m + 2, 0.0);
  for (int32_t n = 1; n <= m + 1; ++n) {
    double a = 0.0, b = 0.0;
    for (int32_t i = 1; i <= m; ++i) {
      const double s =
          std::sin(static_cast<double>(static_cast<int64_t>(i - 1) * n) * kPi / (m - 1)) * v[i];
      // One sum leaves out the first point and the other the last, so their mean gives the end
      // points half weight.
      if (i >= 2) a += s;
      if (i <= m - 1) b += s;
    }
    sineSums[n] = 0.5 * (a + b);
  }

  // At this length bin j - 1 has the phase pi (j - 1) n / (m - 1) of point j, and the p / 2 + 1
  // bins match the m points.
  const int32_t p = 2 * (m - 1);
  std::vector<double*> inputs(threads);
  std::vector<fftw_complex*> outputs(threads);
  for (int32_t t = 0; t < threads; ++t) {
    inputs[t] = fftw_alloc_real(p);
    outputs[t] = fftw_alloc_complex(p / 2 + 1);
  }
  // FFTW would answer from the wisdom the engine read into this process: the prototype
  // plans as it would alone.
  char* wisdom = fftw_export_wisdom_to_string();
  fftw_forget_wisdom();
  const fftw_plan plan = fftw_plan_dft_r2c_1d(p, inputs[0], outputs[0], FFTW_ESTIMATE);
  fftw_forget_wisdom();
  if (wisdom) {
    fftw_import_wisdom_from_string(wisdom);
    std::free(wisdom);
  }
  std::vector<std::vector<float>> section(m, std::vector<float>(levels));
  std::vector<Extremes> extremes(levels + 1);
  std::vector<double> amplitudes(m + 2);
  std::vector<std::vector<double>> gradients(threads, std::vector<double>(m + 1));

  PrototypeSweep result;
  result.levelCount = levels;
  // Every swept N*, then the one shown at the end.
  std::vector<int32_t> nStars;
  for (int32_t n = firstN; n <= lastN; n += step) nStars.push_back(n);
  // 2000 points by a step of 20 give 75 * 20 = 1500, which the sweep 1, 21, 41 and so on does not
  // visit itself.
  nStars.push_back(static_cast<int32_t>(std::floor(0.75 * m / step)) * step);
  for (std::size_t s = 0; s < nStars.size(); ++s) {
    const int32_t nStar = nStars[s];
    int32_t top = 0;
    double largest = 0.0;
    for (int32_t n = 1; n <= nStar; ++n) {
      const double c = n * kPi / nStar;
      const double sigma = std::sin(c) / c;
      const double b = 2 * sineSums[n] * sigma * sigma / (m - 1);
      amplitudes[n] = n * kPi * b / length;
      // If all amplitudes are zero, top stays 0: no term is divided by a zero largest, and the
      // levels come out blank.
      if (amplitudes[n] != 0.0) top = n;
      largest = std::max(largest, std::fabs(amplitudes[n]));
    }

#pragma omp parallel for schedule(static) num_threads(threads)
    for (int32_t k = 1; k <= levels; ++k) {
      const int t = omp_get_thread_num();
      double* in = inputs[t];
      std::vector<double>& g = gradients[t];
      const double alpha = std::fabs(z[k]) * kPi / length;
      std::fill(in, in + p, 0.0);
      for (int32_t n = 1; n <= top; ++n) {
        // The exponent is at most 0, so it cannot overflow, and the common scale cancels in g /
        // mean. Terms p apart have equal phase at every point and so share a slot: with 3 points p
        // is 4, and n = 4 goes to slot 0.
        in[n % p] += amplitudes[n] / largest * std::exp((n - top) * alpha);
      }
      fftw_execute_dft_r2c(plan, in, outputs[t]);
      double sum = 0.0;
      for (int32_t j = 1; j <= m; ++j) {
        g[j] = std::hypot(outputs[t][j - 1][0], outputs[t][j - 1][1]);
        sum += g[j];
      }
      const double mean = sum / (m - 1);
      Extremes e;
      for (int32_t j = 1; j <= m; ++j) {
        double gn = kBlank;
        if (mean != 0.0 && std::isfinite(mean)) {
          gn = g[j] / mean;
          e.largest = std::max(e.largest, gn);
          e.smallest = std::min(e.smallest, gn);
        }
        section[j - 1][levels - k] = static_cast<float>(gn);
      }
      extremes[k] = e;
    }

    double gnMax = -1e38, depth = 0.0;
    for (int32_t k = 1; k <= levels; ++k) {
      // Scanning in order after the parallel loop, with a strict comparison, keeps the shallowest
      // of equal maxima whatever the thread count.
      if (extremes[k].largest > gnMax) {
        gnMax = extremes[k].largest;
        depth = std::fabs(z[k]);
      }
    }
    if (s + 1 < nStars.size()) {
      result.gnMax.push_back(gnMax);
      result.gnMaxDepth.push_back(depth);
    }
  }

  result.shownN = nStars.back();
  result.section = std::move(section);
  fftw_destroy_plan(plan);
  for (int32_t t = 0; t < threads; ++t) {
    fftw_free(inputs[t]);
    fftw_free(outputs[t]);
  }
  return result;
}

}  // namespace quilmar::bench
