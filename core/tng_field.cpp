// The production field kernel: one real FFT per level, no overflow, levels in parallel.
//
// With phi_j = (j - 1) pi / (M - 1) and P = 2 (M - 1), a level's two sums over the terms
// are C_j - i S_j = sum_n w_n exp(-2 pi i n (j - 1) / P): the first M outputs of a
// real-to-complex DFT of length P of the term weights w_n = A_n exp(n pi |z| / L), with
// n taken modulo P. Gn = G / mean does not change when every weight of a level is
// multiplied by one factor, so each level's weights are divided by max |A_n| and by
// exp(nTop pi |z| / L), nTop being the last term with a non-zero amplitude: the largest
// factor is 1 and no depth overflows.
//
// The coefficients are the same doubles as the literal kernel's (the same functions, the
// sine sums computed once per anomaly and kept in the session's engine cache). Levels are
// computed independently into their own buffers and reduced afterwards in level order,
// so the section and its extremes are the same bits for any number of threads.
#include <fftw3.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>

#include "core/tng_engine_cache.h"
#include "core/tng_field.h"
#include "core/tng_field_internal.h"
#include "core/tng_session.h"

namespace quilmar {

namespace {

constexpr double kPi = std::numbers::pi;

// Below this many nodes (levels x transform length) a section is computed on one thread:
// waking the team costs more than it saves. Measured by the sweep benchmark.
constexpr int64_t kSerialNodeLimit = 60'000;
// Below this many sines (M x (M + 1)) the sine sums are computed on one thread.
constexpr int64_t kSerialSineLimit = 200'000;

// FFTW plans, one per transform length, for the life of the process. Making and
// destroying plans goes through the planner, which is not thread-safe; executing a plan
// on new arrays is, so the plans are shared by every session and thread.
class PlanRegistry {
 public:
  static PlanRegistry& Instance() {
    static PlanRegistry registry;
    return registry;
  }

  fftw_plan RealToComplex(int length) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = plans_.find(length);
    if (found != plans_.end()) return found->second;
    // Arrays from fftw_malloc, so that the plan fits every buffer allocated the same way.
    double* input = fftw_alloc_real(static_cast<std::size_t>(length));
    fftw_complex* output = fftw_alloc_complex(static_cast<std::size_t>(length) / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(length, input, output, FFTW_ESTIMATE);
    fftw_free(output);
    fftw_free(input);
    plans_.emplace(length, plan);
    return plan;
  }

  ~PlanRegistry() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [length, plan] : plans_) fftw_destroy_plan(plan);
    fftw_cleanup();
  }

 private:
  PlanRegistry() = default;
  std::mutex mutex_;
  std::map<int, fftw_plan> plans_;
};

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};

// What one thread needs for one level; sized for the profile, reused for every level.
struct LevelBuffers {
  std::unique_ptr<double[], FftwFree> input;          // P weights
  std::unique_ptr<fftw_complex[], FftwFree> output;   // P / 2 + 1 = M sums
  std::vector<double> factors;                        // scaled continuation factors, 1..M+1
  std::vector<double> gradient;                       // scaled G, 1..M
};

class FftWorkspace final : public TngEngineWorkspace {
 public:
  FftWorkspace(int32_t pointCount, int32_t threadCount)
      : pointCount(pointCount), length(2 * (pointCount - 1)),
        plan(PlanRegistry::Instance().RealToComplex(length)),
        buffers(static_cast<std::size_t>(threadCount)) {
    for (LevelBuffers& b : buffers) {
      b.input.reset(fftw_alloc_real(static_cast<std::size_t>(length)));
      b.output.reset(fftw_alloc_complex(static_cast<std::size_t>(length) / 2 + 1));
      b.factors.assign(static_cast<std::size_t>(pointCount) + 2, 0.0);
      b.gradient.assign(static_cast<std::size_t>(pointCount) + 1, 0.0);
    }
  }

  const int32_t pointCount;
  const int32_t length;
  const fftw_plan plan;
  std::vector<LevelBuffers> buffers;
};

// |(re, im)|: the plain square root where the squares keep full precision, hypot only
// where they would underflow.
inline double Magnitude(double re, double im) {
  const double squares = re * re + im * im;
  if (squares >= 1e-290 && squares <= 1e290) return std::sqrt(squares);
  return std::hypot(re, im);
}

int32_t ThreadsFor(const TngSession& session, const TngKernelOptions& options,
                   int64_t work, int64_t serialLimit, int32_t parallelItems) {
  int32_t threads = options.threads > 0 ? options.threads : session.ComputeThreads;
  if (threads <= 0) threads = omp_get_max_threads();
  if (!options.forceParallel && work < serialLimit) threads = 1;
  return std::max(1, std::min(threads, parallelItems));
}

TngEngineCache& CacheOf(TngSession& session) {
  if (!session.EngineCache) session.EngineCache = std::make_unique<TngEngineCache>();
  return *session.EngineCache;
}

// T_n for n = 1..M + 1 of the current anomaly, recomputed only when the anomaly changed.
void EnsureSineSums(TngSession& session, TngEngineCache& cache, const TngKernelOptions& options) {
  const int32_t m = session.PointCount;
  const std::size_t valueBytes = sizeof(double) * static_cast<std::size_t>(m);
  if (cache.sineSumsValid && cache.sineSumsSource.size() == static_cast<std::size_t>(m) &&
      std::memcmp(cache.sineSumsSource.data(), session.ProfileValues.data() + 1, valueBytes) == 0) {
    return;
  }
  cache.sineSumsValid = false;
  cache.sineSumsSource.assign(session.ProfileValues.begin() + 1,
                              session.ProfileValues.begin() + 1 + m);
  cache.sineSums.assign(static_cast<std::size_t>(m) + 2, 0.0);
  const int32_t terms = m + 1;
  const int32_t threads = ThreadsFor(session, options, static_cast<int64_t>(m) * terms,
                                     kSerialSineLimit, terms);
  const std::vector<double>& values = session.ProfileValues;
  double* sums = cache.sineSums.data();
#pragma omp parallel for num_threads(threads) schedule(static) if (threads > 1)
  for (int32_t n = 1; n <= terms; ++n) sums[n] = TrapezoidSineSum(values, m, n);
  cache.sineSumsValid = true;
}

FftWorkspace& WorkspaceFor(TngEngineCache& cache, int32_t pointCount, int32_t threads) {
  auto* workspace = dynamic_cast<FftWorkspace*>(cache.workspace.get());
  if (!workspace || workspace->pointCount != pointCount ||
      workspace->buffers.size() < static_cast<std::size_t>(threads)) {
    cache.workspace = std::make_unique<FftWorkspace>(pointCount, threads);
    workspace = static_cast<FftWorkspace*>(cache.workspace.get());
  }
  return *workspace;
}

// Everything one level needs to read; shared by all threads.
struct SectionJob {
  TngSession& session;
  const FftWorkspace& workspace;
  const double* amplitudes;  // A_n / max |A|, 1..top
  int32_t top;               // last term with a non-zero amplitude
  TngLevelExtremes* extremes;
  double* probe;             // nullptr, or K x M doubles
};

void ComputeLevel(const SectionJob& job, int32_t k, LevelBuffers& b) {
  TngSession& session = job.session;
  const int32_t m = session.PointCount;
  const int32_t levelCount = session.DepthLevelCount;
  const int32_t length = job.workspace.length;
  const double alpha = std::fabs(session.DepthLevels[k]) * kPi / session.ProfileLength;

  double* input = b.input.get();
  std::fill(input, input + length, 0.0);
  for (int32_t n = 1; n <= job.top; ++n) {
    const double factor = std::exp(-(job.top - n) * alpha);
    b.factors[n] = factor;
    input[n < length ? n : n % length] += job.amplitudes[n] * factor;
  }
  fftw_execute_dft_r2c(job.workspace.plan, input, b.output.get());

  const fftw_complex* sums = b.output.get();
  double sum = 0.0;
  for (int32_t j = 1; j <= m; ++j) {
    b.gradient[j] = Magnitude(sums[j - 1][0], sums[j - 1][1]);
    sum += b.gradient[j];
  }
  const double mean = sum / (m - 1);

  TngLevelExtremes extremes;
  double* probeRow = job.probe ? job.probe + static_cast<std::size_t>(k - 1) * m : nullptr;
  const bool lastLevel = k == levelCount;
  for (int32_t j = 1; j <= m; ++j) {
    double g = kBlankValue;
    if (mean != 0.0) {
      g = b.gradient[j] / mean;
      if (g > extremes.largest) extremes.largest = g;
      if (g < extremes.smallest) extremes.smallest = g;
    }
    session.GridRows[j - 1][levelCount - k] = static_cast<float>(g);
    if (probeRow) probeRow[j - 1] = g;
    if (lastLevel) session.GnRow[j] = g;
  }
  job.extremes[k - 1] = extremes;

  if (lastLevel) {
    std::copy(b.gradient.begin() + 1, b.gradient.begin() + 1 + m, session.GradientRow.begin() + 1);
    std::copy(b.factors.begin() + 1, b.factors.begin() + 1 + job.top,
              session.DecayFactors.begin() + 1);
  }
}

}  // namespace

bool ComputeTngFieldWith(TngSession& session, int32_t nStar, const TngKernelOptions& options) {
  const int32_t m = session.PointCount;
  const int32_t levelCount = session.DepthLevelCount;
  TngEngineCache& cache = CacheOf(session);
  EnsureSineSums(session, cache, options);

  const int32_t length = 2 * (m - 1);
  const int32_t threads = ThreadsFor(session, options, static_cast<int64_t>(levelCount) * length,
                                     kSerialNodeLimit, levelCount);
  FftWorkspace& workspace = WorkspaceFor(cache, m, threads);
  if (cache.levelExtremes.size() < static_cast<std::size_t>(levelCount)) {
    cache.levelExtremes.resize(static_cast<std::size_t>(levelCount));
  }
  if (cache.amplitudes.size() < static_cast<std::size_t>(m) + 2) {
    cache.amplitudes.resize(static_cast<std::size_t>(m) + 2);
  }

  int32_t top = 0;
  double largestAmplitude = 0.0;
  for (int32_t n = 1; n <= nStar; ++n) {
    session.SeriesB[n] = SmoothedSineCoefficient(cache.sineSums[n], n, nStar, m);
    session.SeriesA[n] = n * kPi * session.SeriesB[n] / session.ProfileLength;
    if (session.SeriesA[n] != 0.0) top = n;
    largestAmplitude = std::max(largestAmplitude, std::fabs(session.SeriesA[n]));
  }
  for (int32_t n = 1; n <= top; ++n) cache.amplitudes[n] = session.SeriesA[n] / largestAmplitude;

  if (options.gnProbe) options.gnProbe->assign(static_cast<std::size_t>(levelCount) * m, 0.0);
  const SectionJob job{session, workspace, cache.amplitudes.data(), top,
                       cache.levelExtremes.data(),
                       options.gnProbe ? options.gnProbe->data() : nullptr};
  if (threads > 1) {
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int32_t k = 1; k <= levelCount; ++k) {
      ComputeLevel(job, k, workspace.buffers[omp_get_thread_num()]);
    }
  } else {
    for (int32_t k = 1; k <= levelCount; ++k) {
      ComputeLevel(job, k, workspace.buffers[0]);
    }
  }

  // In level order with strict comparisons: the shallowest of equal maxima wins, as in a
  // scan of the whole section.
  session.SectionMin = 1e38;
  session.SectionMax = -1e38;
  session.GnMax = -1e38;
  for (int32_t k = 1; k <= levelCount; ++k) {
    const TngLevelExtremes& e = cache.levelExtremes[k - 1];
    if (e.largest > session.GnMax) {
      session.GnMax = e.largest;
      session.GnMaxDepth = std::fabs(session.DepthLevels[k]);
    }
    if (e.smallest < session.SectionMin) session.SectionMin = e.smallest;
    if (e.largest > session.SectionMax) session.SectionMax = e.largest;
  }

  FillSectionHeader(session);
  return true;
}

bool ComputeTngField(TngSession& session, int32_t nStar) {
  return ComputeTngFieldWith(session, nStar, {});
}

}  // namespace quilmar
