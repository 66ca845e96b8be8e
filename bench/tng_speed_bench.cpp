// The engine's default sweep against a plain FFT-per-level prototype and against the
// FFTs alone, in one run, on one thread and on eight; with the engine's previous form
// (FFTW's estimated plans, every swept section formed, one real FFT per level) beside it,
// the engine with one real FFT per level, and on eight threads the engine computing its
// swept N* one to a call, as it did before it took several.
//
//   taskset -c 0-7 build/bench/quilmar_speed_bench     (both pinned to the same 8 cores)
//
// The figures are the best of several repetitions (the machine may be shared). CPU time
// is the whole process's, so that helpers that spin or wake in vain show up in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench_profile.h"
#include "engine/fft_plans.h"
#include "engine/tng_field_internal.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"
#include "table_main.h"
#include "fft_prototype.h"

namespace quilmar::bench {
namespace {

constexpr int32_t kSizes[] = {500, 1000, 2000};
constexpr int32_t kManyThreads = 8;

// The previous form has three parts, each also timed alone: FFTW's estimated plans
// (EngineEstimated) and every swept section formed (EngineSections) on one thread, and
// one real FFT per level wherever the engine takes the chirp (EngineRealFft) on both;
// FftOnly is that real FFT alone, the limit of any one-FFT-per-level method.
enum Variant : int {
  kPrototype,
  kEngine,
  kEnginePrevious,
  kFftOnly,
  kEngineEstimated,
  kEngineSections,
  kEngineOneByOne,  // eight threads only: every swept N* a call of its own
  kEngineRealFft,
  kVariantCount
};
constexpr const char* kVariantNames[] = {"Prototype",   "Engine",          "EnginePrevious",
                                         "FftOnly",     "EngineEstimated", "EngineSections",
                                         "EngineOneByOne", "EngineRealFft"};

struct Sweep {
  TngSession session;
  SweepFieldTexts fields;
  int32_t first = 1, last = 0, step = 1;
  double startDepth = 0, endDepth = 0;
};

void Prepare(Sweep& s, int32_t points, int32_t threads) {
  s.session.ComputeThreads = threads;
  LoadBenchProfile(s.session.Profile(), points);
  s.fields = DefaultSweepFields(s.session.Profile());
  s.startDepth = std::stod(s.fields.startDepth);
  s.endDepth = std::stod(s.fields.endDepth);
  s.last = std::min(std::stoi(s.fields.lastN), points);
  s.step = std::stoi(s.fields.step);
}

void RunSweep(benchmark::State& state) {
  const auto points = static_cast<int32_t>(state.range(0));
  const auto threads = static_cast<int32_t>(state.range(1));
  const auto variant = static_cast<Variant>(state.range(2));
  Sweep s;
  Prepare(s, points, threads);
  SilentSweepHost host;
  host.readsSweptSections = variant == kEnginePrevious || variant == kEngineSections;
  KernelChoice& kernel = s.session.Kernel;
  kernel.plans = variant == kEnginePrevious || variant == kEngineEstimated ? FftPlanKind::Estimated
                                                                          : FftPlanKind::Measured;
  kernel.sweptBatches = variant != kEngineOneByOne;
  kernel.transform = variant == kEnginePrevious || variant == kEngineRealFft
                         ? LevelTransformKind::RealFft
                         : LevelTransformKind::Fastest;
  // Plans are made (or read from the cache) before the clock runs.
  if (RunTngSweep(s.session, s.fields, '.', host).kind != SweepKind::Completed) std::abort();
  const int32_t calls = static_cast<int32_t>(s.session.SweptN.size());  // the swept N* + shown
  const int32_t levels = s.session.DepthLevelCount;
  const int32_t length = 2 * (points - 1);
  fftw_plan plan = RealToComplexPlan(length, FftPlanKind::Measured);
  double* input = fftw_alloc_real(static_cast<std::size_t>(length));
  fftw_complex* output = fftw_alloc_complex(static_cast<std::size_t>(length) / 2 + 1);
  std::fill(input, input + length, 0.0);
  input[1] = 1.0;

  if (variant == kPrototype) {
    // A baseline that computed something else would prove nothing.
    const PrototypeSweep p = RunPrototypeSweep(s.session.ProfileX, s.session.ProfileCba,
                                               s.startDepth, s.endDepth, s.first, s.last, s.step,
                                               threads);
    for (std::size_t i = 0; i < p.gnMax.size(); ++i) {
      const double ours = s.session.GnMaxByN[i + 1];
      if (p.gnMax.size() + 1 != s.session.GnMaxByN.size() ||
          std::fabs(p.gnMax[i] - ours) > 1e-9 * std::fabs(ours)) {
        state.SkipWithError("the prototype's Gn max differs from the engine's");
        return;
      }
    }
  }

  for (auto _ : state) {
    switch (variant) {
      case kPrototype: {
        const PrototypeSweep p =
            RunPrototypeSweep(s.session.ProfileX, s.session.ProfileCba, s.startDepth, s.endDepth,
                              s.first, s.last, s.step, threads);
        benchmark::DoNotOptimize(p.gnMax.data());
        break;
      }
      case kEngine:
      case kEnginePrevious:
      case kEngineEstimated:
      case kEngineSections:
      case kEngineOneByOne:
      case kEngineRealFft:
        RunTngSweep(s.session, s.fields, '.', host);
        benchmark::DoNotOptimize(s.session.GnMaxByN.data());
        break;
      case kFftOnly:
        for (int32_t c = 0; c < calls * levels; ++c) fftw_execute_dft_r2c(plan, input, output);
        benchmark::DoNotOptimize(output);
        break;
      case kVariantCount:
        break;
    }
  }
  fftw_free(output);
  fftw_free(input);
  state.counters["points"] = points;
  state.counters["threads"] = threads;
  state.counters["variant"] = variant;
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  for (int32_t points : kSizes) {
    for (int32_t threads : {1, kManyThreads}) {
      for (int variant = 0; variant < kVariantCount; ++variant) {
        const bool oneThreadOnly =
            variant == kFftOnly || variant == kEngineEstimated || variant == kEngineSections;
        if (oneThreadOnly && threads != 1) continue;
        if (variant == kEngineOneByOne && threads == 1) continue;
        const std::string name = std::string(kVariantNames[variant]) + "/" +
                                 std::to_string(points) + "/" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(), RunSweep)
            ->Args({points, threads, variant})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->Repetitions(5)
            ->ComputeStatistics("min", Minimum)
            ->ReportAggregatesOnly(true);
      }
    }
  }
}

// The console report, then one line per size with the ratios.
class RatioReporter : public TableReporter {
 protected:
  void Note(const Run& run) override {
    const auto points = static_cast<int32_t>(run.counters.at("points").value);
    const bool many = run.counters.at("threads").value > 1;
    const auto variant = static_cast<int>(run.counters.at("variant").value);
    Figures& f = rows_[points][many];
    f.wall[variant] = run.GetAdjustedRealTime() / 1e3;
    f.cpu[variant] = run.GetAdjustedCPUTime() / 1e3;
  }

  void PrintTable() const override {
    std::printf("\nSeconds per default sweep, best of 5; ratios of wall time unless named\n");
    std::printf("%6s %9s %9s %8s %9s %8s %8s %9s %8s %9s %8s %9s %8s %9s %9s %9s\n", "points",
                "ours 1t", "proto 1t", "ours/pr", "prev/ours", "est/ours", "sec/ours", "rfft/ours",
                "fft/ours", "ours 8t", "ours/pr", "rfft/ours", "1t/8t", "cpu 8t/1t", "1by1/ours",
                "cpu 1by1");
    for (const auto& [points, row] : rows_) {
      const Figures& one = row[0];
      const Figures& eight = row[1];
      std::printf(
          "%6d %9.4f %9.4f %8.2f %9.2f %8.2f %8.2f %9.2f %7.0f%% %9.4f %8.2f %9.2f %7.1fx %9.2f "
          "%9.2f %9.2f\n",
          points, one.wall[kEngine], one.wall[kPrototype], one.wall[kEngine] / one.wall[kPrototype],
          one.wall[kEnginePrevious] / one.wall[kEngine],
          one.wall[kEngineEstimated] / one.wall[kEngine],
          one.wall[kEngineSections] / one.wall[kEngine],
          one.wall[kEngineRealFft] / one.wall[kEngine],
          100 * one.wall[kFftOnly] / one.wall[kEngine], eight.wall[kEngine],
          eight.wall[kEngine] / eight.wall[kPrototype],
          eight.wall[kEngineRealFft] / eight.wall[kEngine], one.wall[kEngine] / eight.wall[kEngine],
          eight.cpu[kEngine] / one.cpu[kEngine], eight.wall[kEngineOneByOne] / eight.wall[kEngine],
          eight.cpu[kEngineOneByOne] / one.cpu[kEngine]);
    }
    std::printf("prev: the engine with estimated plans, every swept section formed and one real\n"
                "FFT per level; est, sec, rfft: each of the three alone; fft/ours: that real FFT\n"
                "alone (measured plans) as a share of ours; 1by1: on 8 threads, one swept N* to a call (cpu: against ours\n"
                "on one thread)\n");
  }

 private:
  struct Figures {
    double wall[kVariantCount] = {};
    double cpu[kVariantCount] = {};
  };
  std::map<int32_t, Figures[2]> rows_;
};

}  // namespace
}  // namespace quilmar::bench

int main(int argc, char** argv) {
  return quilmar::bench::RunWithTable<quilmar::bench::RatioReporter>(argc, argv,
                                                                     quilmar::bench::RegisterAll);
}
