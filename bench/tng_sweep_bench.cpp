// Default sweeps timed three ways in one run: the fast kernel on one thread, the fast
// kernel on every core, and the literal kernel; then the ratios.
//
// The literal kernel costs about 2 K M N* sines and cosines per N*, hours at 2000 points,
// so above 500 points it is timed on an evenly spread subset of the sweep's N* and the
// time scaled by the ratio of the N* sums (its cost grows linearly with N*). The fast
// sweep is the whole RunTngSweep, detrend, grid allocation and the shown N* included.
#include <benchmark/benchmark.h>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

#include "bench_profile.h"
#include "engine/tng_field.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"
#include "table_main.h"

namespace quilmar::bench {
namespace {

constexpr int32_t kSizes[] = {100, 200, 500, 1000, 2000};

// How many N* of the sweep the literal kernel computes; 0 means all.
int32_t ReferenceSubsetSize(int32_t pointCount) {
  if (pointCount <= 500) return 0;
  return pointCount <= 1000 ? 5 : 3;
}

void FastSweep(benchmark::State& state) {
  const auto m = static_cast<int32_t>(state.range(0));
  const auto threads = static_cast<int32_t>(state.range(1));
  TngSession session;
  session.ComputeThreads = threads;
  LoadBenchProfile(session.Profile(), m);
  const SweepFieldTexts fields = DefaultSweepFields(session.Profile());
  SilentSweepHost host;
  for (auto _ : state) {
    if (RunTngSweep(session, fields, '.', host).kind != SweepKind::Completed)
      state.SkipWithError("sweep failed");
    benchmark::DoNotOptimize(session.GnMaxByN.data());
  }
  state.counters["points"] = m;
  state.counters["threads"] = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  state.counters["kind"] = threads == 1 ? 1 : 2;
  state.counters["scale"] = 1;
}

void ReferenceSweep(benchmark::State& state) {
  const auto m = static_cast<int32_t>(state.range(0));
  TngSession session;
  LoadBenchProfile(session.Profile(), m);
  SilentSweepHost host;
  if (RunTngSweep(session, DefaultSweepFields(session.Profile()), '.', host).kind != SweepKind::Completed) {
    std::abort();
  }

  const std::vector<int32_t> all = DefaultSweepNStars(m);
  std::vector<int32_t> subset = all;
  if (const int32_t count = ReferenceSubsetSize(m); count > 0) {
    subset.clear();
    for (int32_t s = 0; s < count; ++s) {
      subset.push_back(all[(2 * s + 1) * all.size() / (2 * count)]);
    }
  }
  for (auto _ : state) {
    for (int32_t nStar : subset)
      ComputeTngFieldReference(session.Profile(), session.Section(), nStar);
    benchmark::DoNotOptimize(session.GnMax);
  }
  const double allSum = std::accumulate(all.begin(), all.end(), 0.0);
  const double subsetSum = std::accumulate(subset.begin(), subset.end(), 0.0);
  state.counters["points"] = m;
  state.counters["threads"] = 1;
  state.counters["kind"] = 0;
  state.counters["scale"] = allSum / subsetSum;
  state.counters["nstars"] = static_cast<double>(subset.size());
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  // The fast sweeps are short and the machine may be shared: the best of several
  // repetitions is the figure that other processes disturb least.
  for (int32_t m : kSizes) {
    for (int32_t threads : {1, 0}) {
      benchmark::RegisterBenchmark(threads == 1 ? "FastSweep/1thread" : "FastSweep/allcores",
                                   FastSweep)
          ->Args({m, threads})->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime()
          ->Repetitions(7)->ComputeStatistics("min", Minimum)->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("ReferenceSweep", ReferenceSweep)
        ->Args({m})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  }
}

// The console report, then one table of seconds per default sweep and the ratios.
class RatioReporter : public TableReporter {
 protected:
  // The fast sweeps' best repetitions, and the literal sweep's single run.
  bool Wanted(const Run& run) const override {
    return IsBestOfRepetitions(run) || run.run_type == Run::RT_Iteration;
  }

  void Note(const Run& run) override {
    const auto m = static_cast<int32_t>(run.counters.at("points").value);
    const int kind = static_cast<int>(run.counters.at("kind").value);
    const double seconds = run.GetAdjustedRealTime() / 1e3 * run.counters.at("scale").value;
    rows_[m].seconds[kind] = seconds;
    if (kind == 2) rows_[m].cores = static_cast<int>(run.counters.at("threads").value);
    if (kind == 0 && run.counters.count("nstars") && run.counters.at("scale").value != 1.0) {
      rows_[m].referenceSubset = static_cast<int>(run.counters.at("nstars").value);
    }
  }

  void PrintTable() const override {
    std::printf("\nSeconds per default sweep (h1 = 0, h2 = 0.2 L, N* = 1..M-1 by floor((M+49)/100))\n");
    std::printf("%6s %14s %12s %12s %10s %12s\n", "points", "literal", "fast 1 thr",
                "fast all", "lit/fast1", "fast1/all");
    for (const auto& [m, row] : rows_) {
      std::printf("%6d %13.3f%s %12.4f %12.4f %9.0fx %10.2fx (%d threads)\n", m, row.seconds[0],
                  row.referenceSubset ? "*" : " ", row.seconds[1], row.seconds[2],
                  row.seconds[0] / row.seconds[1], row.seconds[1] / row.seconds[2], row.cores);
    }
    std::printf("* scaled from a subset of the sweep's N* (literal cost grows linearly with N*)\n");
    std::printf("fast figures: the best of 7 repetitions\n");
  }

 private:
  struct Row {
    double seconds[3] = {0, 0, 0};  // literal, fast on one thread, fast on every core
    int cores = 0;
    int referenceSubset = 0;
  };
  std::map<int32_t, Row> rows_;
};

}  // namespace
}  // namespace quilmar::bench

int main(int argc, char** argv) {
  return quilmar::bench::RunWithTable<quilmar::bench::RatioReporter>(argc, argv,
                                                                     quilmar::bench::RegisterAll);
}
