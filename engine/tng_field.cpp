// The production field kernel: FFTs over the terms, no overflow, levels in parallel.
//
// With phi_j = (j - 1) pi / (M - 1) and P = 2 (M - 1), a level's two sums over the terms
// are C_j - i S_j = sum_n w_n exp(-2 pi i n (j - 1) / P): the first M outputs of a
// real-to-complex DFT of length P of the term weights w_n = A_n exp(n pi |z| / L), with
// n taken modulo P; level_transform.h forms them for two neighbouring levels at a time.
// Gn = G / mean does not change when every weight of a level is multiplied by one
// factor, so each level's weights are divided by max |A_n| and by exp(nTop pi |z| / L),
// nTop being the last term with a non-zero amplitude: the largest factor is 1 and no
// depth overflows.
//
// The coefficients are the same doubles as the literal kernel's (the same functions, the
// sine sums computed once per anomaly and kept in the session's engine cache). Levels are
// computed in fixed pairs (1 and 2, 3 and 4, ...), in small blocks of whole pairs, by
// the caller and the session's helper threads, each into its own buffers, and reduced
// afterwards in level order, so the section and its extremes are the same bits for any
// number of threads. Nothing is allocated per level or node: the buffers live in the
// engine cache from call to call.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

#include "core/profile_data.h"
#include "engine/section_data.h"
#include "engine/fft_plans.h"
#include "engine/level_transform.h"
#include "engine/sine_sums.h"
#include "engine/tng_engine_cache.h"
#include "engine/thread_team.h"
#include "engine/tng_field.h"
#include "engine/tng_field_internal.h"
#include "engine/vector_clones.h"

namespace quilmar {

namespace {

constexpr double kPi = std::numbers::pi;

// Below this many nodes (levels x transform length, about 0.1 ms of work) a section is
// computed on one thread: waking the helpers would cost about what they save. Measured
// with the per-call timings of the sweep benchmark's sizes.
constexpr int64_t kSerialNodeLimit = 8'000;
// Below this many sines (M x (M + 1)) the sine sums are computed on one thread.
constexpr int64_t kSerialSineLimit = 50'000;

// The continuation factors exp(-d alpha), d = 0..top - 1, as products of one factor of
// each of two tables: d = q * kFactorBlock + r. Two roundings instead of one exp per term.
constexpr int32_t kFactorBlock = 64;
// Levels are computed in blocks of up to this many neighbours and written into the grid
// rows together: the entries of one row for neighbouring levels share a cache line.
constexpr int32_t kMaxLevelBlock = 16;

// One level of the pair a thread computes together.
struct LevelSlot {
  FftwRealBuffer input;          // P weights, zero from `filled` on
  int32_t filled = 0;            // entries of input that may be non-zero
  FftwComplexBuffer output;      // P / 2 + 1 = M sums
  std::vector<double> factors;   // scaled continuation factors, 1..M+1
  std::vector<double> gradient;  // scaled G, 1..M
};

// What one thread needs for one pair of levels; sized for the profile, reused for every
// pair.
struct LevelBuffers {
  explicit LevelBuffers(int32_t pointCount) : scratch(pointCount) {}
  LevelSlot level[2];
  LevelTransform::Scratch scratch;    // the transform's
  std::vector<double> fineFactors;    // exp(-r alpha), r < kFactorBlock
  std::vector<double> coarseFactors;  // exp(-q kFactorBlock alpha)
  std::vector<float> staged;          // Gn of a block of levels, level-major
};

struct SectionJob;

class FftWorkspace final : public TngEngineWorkspace {
 public:
  // Out of line, below SectionJob: the jobs' vector needs the whole type there.
  explicit FftWorkspace(int32_t points);
  ~FftWorkspace() override;

  // Buffers for `slots` threads.
  void EnsureSlots(int32_t slots) {
    while (buffers.size() < static_cast<std::size_t>(slots)) {
      LevelBuffers& b = buffers.emplace_back(pointCount);
      for (LevelSlot& level : b.level) {
        level.input = AllocateReal(length);
        level.filled = length;
        level.output = AllocateComplex(length / 2 + 1);
        level.factors.assign(static_cast<std::size_t>(pointCount) + 2, 0.0);
        level.gradient.assign(static_cast<std::size_t>(pointCount) + 1, 0.0);
      }
      b.fineFactors.assign(kFactorBlock, 0.0);
      b.coarseFactors.assign(static_cast<std::size_t>(pointCount) / kFactorBlock + 2, 0.0);
      b.staged.assign(static_cast<std::size_t>(kMaxLevelBlock) * pointCount, 0.0f);
    }
  }

  // The transform of the given kinds, made on first use; the caller's thread only.
  LevelTransform& Transform(FftPlanKind plans, LevelTransformKind kind) {
    // Plans released since (ReleaseFftPlans) are gone: the transforms are made again.
    if (const uint64_t now = FftPlanGeneration(); now != planGeneration) {
      for (auto& byKind : transforms) {
        for (std::unique_ptr<LevelTransform>& transform : byKind) transform.reset();
      }
      planGeneration = now;
    }
    std::unique_ptr<LevelTransform>& made =
        transforms[static_cast<int>(plans)][static_cast<int>(kind)];
    if (!made) made = std::make_unique<LevelTransform>(pointCount, plans, kind);
    return *made;
  }

  const int32_t pointCount;
  const int32_t length;
  std::vector<LevelBuffers> buffers;  // one per slot
  std::vector<SectionJob> sweptJobs;  // the N* of the last call of several
  std::unique_ptr<LevelTransform> transforms[2][3];  // by FftPlanKind, LevelTransformKind
  uint64_t planGeneration = FftPlanGeneration();  // of the plans the transforms hold
};

// |(re, im)| of the first M outputs into gradient[1..M]: the plain square root of the
// squares, in a loop the compiler turns into vector instructions, then hypot for the few
// nodes where the squares would have underflowed or overflowed.
QUILMAR_VECTOR_CLONES void Magnitudes(const fftw_complex* sums, int32_t m, double* gradient) {
  for (int32_t j = 1; j <= m; ++j) {
    const double re = sums[j - 1][0];
    const double im = sums[j - 1][1];
    gradient[j] = std::sqrt(re * re + im * im);
  }
  bool outOfRange = false;
  for (int32_t j = 1; j <= m; ++j) {
    outOfRange |= !(gradient[j] >= 1e-145 && gradient[j] <= 1e145);
  }
  if (!outOfRange) return;
  for (int32_t j = 1; j <= m; ++j) {
    if (!(gradient[j] >= 1e-145 && gradient[j] <= 1e145)) {
      gradient[j] = std::hypot(sums[j - 1][0], sums[j - 1][1]);
    }
  }
}

// The sum of gradient[1..M] in four interleaved partial sums: a quarter of the chain of
// dependent additions. Fixed order, so the same bits on every run and thread.
double SumOfGradients(const double* gradient, int32_t m) {
  double partial[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t j = 1;
  for (; j + 3 <= m; j += 4) {
    for (int32_t lane = 0; lane < 4; ++lane) partial[lane] += gradient[j + lane];
  }
  for (; j <= m; ++j) partial[0] += gradient[j];
  return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}

// Threads asked for: the call's own choice, else the session's, else the process's CPUs.
int32_t RequestedThreads(const SectionData& section, const TngKernelOptions& options) {
  return ThreadsOrEveryCore(options.threads > 0 ? options.threads : section.ComputeThreads);
}

// Threads worth using for `items` independent items of `work` in all.
int32_t ThreadsFor(int32_t requested, const TngKernelOptions& options, int64_t work,
                   int64_t serialLimit, int32_t items) {
  if (!options.forceParallel && work < serialLimit) return 1;
  return std::max(1, std::min(requested, items));
}

TngEngineCache& CacheOf(SectionData& section) {
  if (!section.EngineCache) section.EngineCache = std::make_unique<TngEngineCache>();
  return *section.EngineCache;
}

FftWorkspace& WorkspaceFor(TngEngineCache& cache, int32_t pointCount) {
  auto* workspace = dynamic_cast<FftWorkspace*>(cache.workspace.get());
  if (!workspace || workspace->pointCount != pointCount) {
    cache.workspace = std::make_unique<FftWorkspace>(pointCount);
    workspace = static_cast<FftWorkspace*>(cache.workspace.get());
  }
  return *workspace;
}

// T_n for n = 1..M + 1 of the current anomaly, recomputed only when the anomaly changed.
void EnsureSineSums(const ProfileData& profile, TngEngineCache& cache, FftWorkspace& workspace,
                    int32_t requestedThreads, const TngKernelOptions& options) {
  const int32_t m = profile.PointCount;
  const std::size_t valueBytes = sizeof(double) * static_cast<std::size_t>(m);
  const bool byTransform = options.sineSumsByTransform && m >= 4;
  if (cache.sineSumsValid && cache.sineSumsByTransform == byTransform &&
      cache.sineSumsSource.size() == static_cast<std::size_t>(m) &&
      std::memcmp(cache.sineSumsSource.data(), profile.ProfileValues.data() + 1, valueBytes) == 0) {
    return;
  }
  cache.sineSumsValid = false;
  cache.sineSumsByTransform = byTransform;
  cache.sineSumsSource.assign(profile.ProfileValues.begin() + 1,
                              profile.ProfileValues.begin() + 1 + m);
  const std::vector<double>& values = profile.ProfileValues;
  if (byTransform) {
    // The trapezoid's half of the last point: its sine is sin(n pi), zero but for rounding,
    // formed as the direct sum forms it.
    InteriorSineSums(values, m, cache.sineSums);
    for (int32_t n = 1; n <= m + 1; ++n) {
      const double angle = static_cast<double>(static_cast<int64_t>(m - 1) * n) * kPi / (m - 1);
      cache.sineSums[static_cast<std::size_t>(n)] += 0.5 * std::sin(angle) * values[m];
    }
    cache.sineSumsValid = true;
    return;
  }
  cache.sineSums.assign(static_cast<std::size_t>(m) + 2, 0.0);
  const int32_t terms = m + 1;
  const int32_t threads = ThreadsFor(requestedThreads, options, static_cast<int64_t>(m) * terms,
                                     kSerialSineLimit, terms);
  double* sums = cache.sineSums.data();
  if (threads > 1) {
    workspace.EnsureSlots(threads);
    struct {
      const std::vector<double>& values;
      int32_t m;
      double* sums;
    } job{values, m, sums};
    RunOnThreadTeam(terms, threads, [&job](int32_t item, int32_t) {
      job.sums[item + 1] = TrapezoidSineSum(job.values, job.m, item + 1);
    });
  } else {
    for (int32_t n = 1; n <= terms; ++n) sums[n] = TrapezoidSineSum(values, m, n);
  }
  cache.sineSumsValid = true;
}

// Everything one level needs to read; shared by all threads.
struct SectionJob {
  ProfileData& profile;
  SectionData& section;
  const FftWorkspace& workspace;
  const LevelTransform& transform;
  bool keepSection;          // false: extremes and the last level only
  const double* amplitudes;  // A_n / max |A|, 1..top
  int32_t top;               // last term with a non-zero amplitude
  TngLevelExtremes* extremes;
  double* probe;             // nullptr, or K x M doubles
  bool keepsLastLevel;       // leaves the work arrays of its last level (the call's last N*)
};

FftWorkspace::FftWorkspace(int32_t points) : pointCount(points), length(2 * (points - 1)) {}
FftWorkspace::~FftWorkspace() = default;

// Level k's scaled weights into s.input, and their continuation factors into s.factors.
QUILMAR_VECTOR_CLONES void LevelWeights(const SectionJob& job, int32_t k, LevelBuffers& b,
                                        LevelSlot& s) {
  const ProfileData& profile = job.profile;
  const int32_t length = job.workspace.length;
  const double alpha = std::fabs(profile.DepthLevels[k]) * kPi / job.section.ProfileLength;

  double* input = s.input.get();
  if (job.top < length) {
    input[0] = 0.0;
    if (s.filled > job.top + 1) std::fill(input + job.top + 1, input + s.filled, 0.0);
    s.filled = job.top + 1;
  } else {
    std::fill(input, input + length, 0.0);  // terms fold onto the transform's period
    s.filled = length;
  }
  const int32_t fineCount = std::min(kFactorBlock, job.top);
  for (int32_t r = 0; r < fineCount; ++r) b.fineFactors[r] = std::exp(-r * alpha);
  for (int32_t q = 0; q * kFactorBlock < job.top; ++q) {
    b.coarseFactors[q] = std::exp(-(q * kFactorBlock) * alpha);
  }
  if (job.top >= length) {
    for (int32_t n = 1; n <= job.top; ++n) {
      const int32_t d = job.top - n;
      const double factor = b.coarseFactors[d / kFactorBlock] * b.fineFactors[d % kFactorBlock];
      s.factors[n] = factor;
      input[n % length] += job.amplitudes[n] * factor;
    }
    return;
  }
  // Term n = top - d, d = q kFactorBlock + r: one block of the coarse table at a time, so
  // that the loop over r runs on vectors.
  for (int32_t q = 0; q * kFactorBlock < job.top; ++q) {
    const double coarse = b.coarseFactors[q];
    const int32_t last = job.top - q * kFactorBlock;  // the term of r = 0
    const int32_t count = std::min(kFactorBlock, last);
    double* factors = s.factors.data() + last;
    double* weights = input + last;
    const double* amplitudes = job.amplitudes + last;
    const double* fine = b.fineFactors.data();
    for (int32_t r = 0; r < count; ++r) {
      const double factor = coarse * fine[r];
      factors[-r] = factor;
      weights[-r] = amplitudes[-r] * factor;
    }
  }
}

// The scaled full gradient of s's sums into s.gradient[1..M]; returns the level's mean.
double LevelMean(LevelSlot& s, int32_t m) {
  Magnitudes(s.output.get(), m, s.gradient.data());
  return SumOfGradients(s.gradient.data(), m) / (m - 1);
}

// Levels k and, when there is one, k + 1 into b.level[0] and [1]; their means in `means`.
// Which levels are paired depends on k alone, never on the threads, so that the bits do
// not either.
QUILMAR_VECTOR_CLONES int32_t LevelPair(const SectionJob& job, int32_t k, LevelBuffers& b,
                                        double means[2]) {
  const int32_t m = job.profile.PointCount;
  const int32_t count = k < job.section.DepthLevelCount ? 2 : 1;
  for (int32_t i = 0; i < count; ++i) LevelWeights(job, k + i, b, b.level[i]);
  const int32_t top = std::min(job.top, job.workspace.length - 1);
  job.transform.Execute(b.level[0].input.get(), count == 2 ? b.level[1].input.get() : nullptr,
                        top, b.level[0].output.get(), b.level[1].output.get(), b.scratch);
  for (int32_t i = 0; i < count; ++i) means[i] = LevelMean(b.level[i], m);
  return count;
}

// A mean that is no finite number (an anomaly or a length beyond the range of a double)
// leaves the level blank, as a zero mean does: never NaN in the section.
inline bool BlankLevel(double mean) { return mean == 0.0 || !std::isfinite(mean); }

// What a call leaves of its last level: Gn in GnRow, and the scaled gradient and
// continuation factors, as the literal kernel leaves its own. Only the thread that
// computes the last level writes them.
void KeepLastLevel(const SectionJob& job, const LevelSlot& b, double mean) {
  ProfileData& profile = job.profile;
  const int32_t m = profile.PointCount;
  const bool blankLevel = BlankLevel(mean);
  for (int32_t j = 1; j <= m; ++j) {
    profile.GnRow[j] = blankLevel ? kBlankValue : b.gradient[j] / mean;
  }
  std::copy(b.gradient.begin() + 1, b.gradient.begin() + 1 + m, profile.GradientRow.begin() + 1);
  std::copy(b.factors.begin() + 1, b.factors.begin() + 1 + job.top,
            profile.DecayFactors.begin() + 1);
}

// Gn of level k (its gradient in b) into `staged` (M floats), its extremes and, when
// asked, the probe.
QUILMAR_VECTOR_CLONES void ComputeLevel(const SectionJob& job, int32_t k, const LevelSlot& b,
                                        double mean, float* staged) {
  ProfileData& profile = job.profile;
  SectionData& section = job.section;
  const int32_t m = profile.PointCount;
  const bool blankLevel = BlankLevel(mean);

  TngLevelExtremes extremes;
  double* probeRow = job.probe ? job.probe + static_cast<std::size_t>(k - 1) * m : nullptr;
  const double* gradient = b.gradient.data();
  if (blankLevel) {
    std::fill(staged, staged + m, static_cast<float>(kBlankValue));
    if (probeRow) std::fill(probeRow, probeRow + m, kBlankValue);
  } else {
    for (int32_t j = 1; j <= m; ++j) {
      const double g = gradient[j] / mean;
      if (g > extremes.largest) extremes.largest = g;
      if (g < extremes.smallest) extremes.smallest = g;
      staged[j - 1] = static_cast<float>(g);
    }
    if (probeRow) {
      for (int32_t j = 1; j <= m; ++j) probeRow[j - 1] = gradient[j] / mean;
    }
  }
  job.extremes[k - 1] = extremes;
  if (k == section.DepthLevelCount && job.keepsLastLevel) KeepLastLevel(job, b, mean);
}

// Level k's extremes alone. Division by the positive mean keeps the order of the
// gradients (rounding is monotone), so the extreme gradients divided by the mean are
// the extremes of Gn, bit for bit, without forming Gn at every node.
QUILMAR_VECTOR_CLONES void ComputeLevelExtremes(const SectionJob& job, int32_t k,
                                                const LevelSlot& b, double mean) {
  const int32_t m = job.profile.PointCount;
  TngLevelExtremes extremes;
  if (!BlankLevel(mean)) {
    // Finite gradients (the mean is): the order of the comparisons does not matter, and
    // four lanes let them run side by side.
    const double* gradient = b.gradient.data();
    double largestOf[4] = {gradient[1], gradient[1], gradient[1], gradient[1]};
    double smallestOf[4] = {gradient[1], gradient[1], gradient[1], gradient[1]};
    int32_t j = 2;
    for (; j + 3 <= m; j += 4) {
      for (int32_t lane = 0; lane < 4; ++lane) {
        largestOf[lane] = largestOf[lane] < gradient[j + lane] ? gradient[j + lane] : largestOf[lane];
        smallestOf[lane] = smallestOf[lane] > gradient[j + lane] ? gradient[j + lane] : smallestOf[lane];
      }
    }
    for (; j <= m; ++j) {
      largestOf[0] = std::max(largestOf[0], gradient[j]);
      smallestOf[0] = std::min(smallestOf[0], gradient[j]);
    }
    const double largest = std::max(std::max(largestOf[0], largestOf[1]),
                                    std::max(largestOf[2], largestOf[3]));
    const double smallest = std::min(std::min(smallestOf[0], smallestOf[1]),
                                     std::min(smallestOf[2], smallestOf[3]));
    // The strict comparisons of the full pass against its starting values.
    if (const double g = largest / mean; g > extremes.largest) extremes.largest = g;
    if (const double g = smallest / mean; g < extremes.smallest) extremes.smallest = g;
  }
  job.extremes[k - 1] = extremes;
  if (k == job.section.DepthLevelCount && job.keepsLastLevel) KeepLastLevel(job, b, mean);
}

// Levels first..last (first odd: a block holds whole pairs), then their entries of every
// grid row, row by row.
QUILMAR_VECTOR_CLONES void ComputeLevelBlock(const SectionJob& job, int32_t first, int32_t last,
                                             LevelBuffers& b) {
  const int32_t m = job.profile.PointCount;
  const int32_t levelCount = job.section.DepthLevelCount;
  for (int32_t k = first; k <= last; k += 2) {
    double means[2];
    const int32_t count = LevelPair(job, k, b, means);
    for (int32_t i = 0; i < count; ++i) {
      if (job.keepSection) {
        ComputeLevel(job, k + i, b.level[i], means[i],
                     b.staged.data() + static_cast<std::size_t>(k + i - first) * m);
      } else {
        ComputeLevelExtremes(job, k + i, b.level[i], means[i]);
      }
    }
  }
  if (!job.keepSection) return;
  for (int32_t j = 1; j <= m; ++j) {
    float* row = job.section.GridRows[j - 1].get();
    const float* column = b.staged.data() + (j - 1);
    for (int32_t k = first; k <= last; ++k) {
      row[levelCount - k] = column[static_cast<std::size_t>(k - first) * m];
    }
  }
}

// The levels of jobs[0..jobCount), `block` neighbouring levels of one job to an item, on
// `threads` threads (the caller and threads - 1 helpers). `block` is even, so that every
// item holds whole pairs.
void RunLevels(const SectionJob* jobs, int32_t jobCount, int32_t block, int32_t threads,
               FftWorkspace& workspace) {
  const int32_t levelCount = jobs[0].section.DepthLevelCount;
  const int32_t blocksPerJob = (levelCount + block - 1) / block;
  const auto runItem = [&](int32_t item, int32_t slot) {
    const SectionJob& job = jobs[item / blocksPerJob];
    const int32_t first = (item % blocksPerJob) * block + 1;
    ComputeLevelBlock(job, first, std::min(levelCount, first + block - 1),
                      workspace.buffers[slot]);
  };
  if (threads > 1) {
    RunOnThreadTeam(jobCount * blocksPerJob, threads, runItem);
  } else {
    for (int32_t item = 0; item < jobCount * blocksPerJob; ++item) runItem(item, 0);
  }
}

// The shared part of a call: the cache, its workspace and sine sums, the threads asked for.
struct CallSetup {
  TngEngineCache& cache;
  FftWorkspace& workspace;
  int32_t requested;
  LevelTransform& transform;
};

CallSetup SetUpCall(ProfileData& profile, SectionData& section, const TngKernelOptions& options) {
  TngEngineCache& cache = CacheOf(section);
  FftWorkspace& workspace = WorkspaceFor(cache, profile.PointCount);
  const int32_t requested = RequestedThreads(section, options);
  EnsureSineSums(profile, cache, workspace, requested, options);
  return {cache, workspace, requested,
          workspace.Transform(options.plans.value_or(section.Kernel.plans),
                              options.transform.value_or(section.Kernel.transform))};
}

// Room for the level extremes and the scaled amplitudes of `nStars` N*, one stretch each.
void EnsureRoomFor(TngEngineCache& cache, int32_t pointCount, int32_t levelCount, int32_t nStars) {
  const std::size_t extremes = static_cast<std::size_t>(levelCount) * nStars;
  const std::size_t amplitudes = (static_cast<std::size_t>(pointCount) + 2) * nStars;
  if (cache.levelExtremes.size() < extremes) cache.levelExtremes.resize(extremes);
  if (cache.amplitudes.size() < amplitudes) cache.amplitudes.resize(amplitudes);
}

// SeriesB and SeriesA of nStar into the profile, and A_n divided by the largest |A_n| into
// amplitudes[1..top]; returns top, the last term with a non-zero amplitude.
int32_t PrepareAmplitudes(ProfileData& profile, const SectionData& section,
                          const std::vector<double>& sineSums, int32_t nStar, double* amplitudes) {
  const int32_t m = profile.PointCount;
  int32_t top = 0;
  double largestAmplitude = 0.0;
  for (int32_t n = 1; n <= nStar; ++n) {
    profile.SeriesB[n] = SmoothedSineCoefficient(sineSums[n], n, nStar, m);
    profile.SeriesA[n] = n * kPi * profile.SeriesB[n] / section.ProfileLength;
    if (profile.SeriesA[n] != 0.0) top = n;
    largestAmplitude = std::max(largestAmplitude, std::fabs(profile.SeriesA[n]));
  }
  for (int32_t n = 1; n <= top; ++n) amplitudes[n] = profile.SeriesA[n] / largestAmplitude;
  return top;
}

// GnMax, its depth and the section's range from the levels' extremes, in level order with
// strict comparisons: the shallowest of equal maxima wins, as in a scan of the whole
// section. An all-blank section leaves GnMaxDepth as it was.
void ReduceLevels(const TngLevelExtremes* levels, const ProfileData& profile,
                  SectionData& section) {
  section.SectionMin = 1e38;
  section.SectionMax = -1e38;
  section.GnMax = -1e38;
  for (int32_t k = 1; k <= section.DepthLevelCount; ++k) {
    const TngLevelExtremes& e = levels[k - 1];
    if (e.largest > section.GnMax) {
      section.GnMax = e.largest;
      section.GnMaxDepth = -profile.DepthLevels[k];
    }
    if (e.smallest < section.SectionMin) section.SectionMin = e.smallest;
    if (e.largest > section.SectionMax) section.SectionMax = e.largest;
  }
}

// Sections of fewer nodes than this per thread asked for are computed several N* to a call
// when only their extremes are wanted: every call wakes the helpers and waits for the
// slowest, some tens of microseconds each, against a few milliseconds of work per thread
// for a call of this size. At most kMaxSweptBatch N* to a call, so that the sweep still
// reports its progress and sees a stop request every few milliseconds.
constexpr int64_t kSweptNodesPerThread = 400'000;
constexpr int32_t kMaxSweptBatch = 64;

int32_t SweptBatchSize(int32_t requested, int64_t nodesPerNStar, int32_t most) {
  const int64_t wanted = (requested * kSweptNodesPerThread + nodesPerNStar - 1) / nodesPerNStar;
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, 1, std::min(most, kMaxSweptBatch)));
}

}  // namespace

void ComputeTngFieldWith(ProfileData& profile, SectionData& section, int32_t nStar,
                         const TngKernelOptions& options) {
  const int32_t m = profile.PointCount;
  const int32_t levelCount = section.DepthLevelCount;
  const CallSetup call = SetUpCall(profile, section, options);
  const int32_t threads = ThreadsFor(call.requested, options,
                                     static_cast<int64_t>(levelCount) * call.workspace.length,
                                     kSerialNodeLimit, levelCount);
  call.workspace.EnsureSlots(threads);
  EnsureRoomFor(call.cache, m, levelCount, 1);
  const int32_t top =
      PrepareAmplitudes(profile, section, call.cache.sineSums, nStar, call.cache.amplitudes.data());
  call.transform.Prepare(top);

  double* probe = nullptr;
  if (options.gnProbe && options.keepSection) {
    options.gnProbe->assign(static_cast<std::size_t>(levelCount) * m, 0.0);
    probe = options.gnProbe->data();
  }
  const SectionJob job{profile,      section,
                       call.workspace, call.transform,
                       options.keepSection, call.cache.amplitudes.data(),
                       top,          call.cache.levelExtremes.data(),
                       probe,        true};
  // Small enough blocks that every thread gets several; whole pairs, from an odd level.
  const int32_t block = 2 * std::clamp(levelCount / (12 * threads), 1, kMaxLevelBlock / 2);
  RunLevels(&job, 1, block, threads, call.workspace);

  ReduceLevels(call.cache.levelExtremes.data(), profile, section);
  FillSectionHeader(section, profile);
}

int32_t ComputeSweptExtremes(ProfileData& profile, SectionData& section, int32_t firstN,
                             int32_t step, int32_t most, std::vector<SweptExtremes>& out) {
  out.clear();
  if (most < 1) return 0;
  const int32_t m = profile.PointCount;
  const int32_t levelCount = section.DepthLevelCount;
  const CallSetup call = SetUpCall(profile, section, {});
  const int64_t nodesPerNStar = static_cast<int64_t>(levelCount) * call.workspace.length;
  if (!section.Kernel.sweptBatches || call.requested == 1) {
    ComputeTngFieldExtremes(profile, section, firstN);
    out.push_back({firstN, section.GnMax, section.GnMaxDepth, section.SectionMin,
                   section.SectionMax});
    return 1;
  }
  const int32_t count = SweptBatchSize(call.requested, nodesPerNStar, most);
  const int32_t threads = ThreadsFor(call.requested, {}, count * nodesPerNStar, kSerialNodeLimit,
                                     count * levelCount);
  call.workspace.EnsureSlots(threads);
  EnsureRoomFor(call.cache, m, levelCount, count);

  // In N* order, so that the profile's series are left as the last N* leaves them.
  std::vector<SectionJob>& jobs = call.workspace.sweptJobs;
  jobs.clear();
  for (int32_t i = 0; i < count; ++i) {
    double* amplitudes = call.cache.amplitudes.data() + static_cast<std::size_t>(i) * (m + 2);
    const int32_t top =
        PrepareAmplitudes(profile, section, call.cache.sineSums, firstN + i * step, amplitudes);
    call.transform.Prepare(top);
    jobs.push_back({profile, section, call.workspace, call.transform, false, amplitudes, top,
                    call.cache.levelExtremes.data() + static_cast<std::size_t>(i) * levelCount,
                    nullptr, i == count - 1});
  }
  // One pair of levels to an item: nothing is written to the grid rows, and the slowest
  // thread then holds up the call by one pair at most.
  RunLevels(jobs.data(), count, 2, threads, call.workspace);

  for (int32_t i = 0; i < count; ++i) {
    ReduceLevels(jobs[i].extremes, profile, section);
    out.push_back({firstN + i * step, section.GnMax, section.GnMaxDepth, section.SectionMin,
                   section.SectionMax});
  }
  FillSectionHeader(section, profile);
  return count;
}

void ComputeTngField(ProfileData& profile, SectionData& section, int32_t nStar) {
  ComputeTngFieldWith(profile, section, nStar, {});
}

void ComputeTngFieldExtremes(ProfileData& profile, SectionData& section, int32_t nStar) {
  ComputeTngFieldWith(profile, section, nStar, {.keepSection = false});
}

}  // namespace quilmar
