// The fit that refines the sections' readings, against the default sweep of the same
// 2000-point profile on one thread, in one run:
//   Sweep       the default sweep as the window runs it;
//   Refinement  the fit of the picks the sections read (both kinds of every source, with
//               the test of a source read beside the first), over the detrended profile,
//               its fits made one after another (/1) and side by side on every core (/0).
// Then the ratio Refinement / Sweep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "bench_profile.h"
#include "picks/pick_threads.h"
#include "picks/source_picks.h"
#include "picks/source_refinement.h"
#include "session/tng_session.h"
#include "table_main.h"

namespace quilmar::bench {
namespace {

constexpr int32_t kPoints = 2000;

void Sweep(benchmark::State& state) {
  TngSession session;
  session.ComputeThreads = 1;
  LoadBenchProfile(session.Profile(), kPoints);
  const SweepFieldTexts fields = DefaultSweepFields(session.Profile());
  SilentSweepHost host;
  for (auto _ : state) {
    if (RunTngSweep(session, fields, '.', host).kind != SweepKind::Completed) {
      state.SkipWithError("sweep failed");
    }
    benchmark::DoNotOptimize(session.GnMaxByN.data());
  }
  state.counters["picks"] = 0;
}

void Refinement(benchmark::State& state) {
  TngSession session;
  session.ComputeThreads = 1;
  LoadBenchProfile(session.Profile(), kPoints);
  SilentSweepHost host;
  if (RunTngSweep(session, DefaultSweepFields(session.Profile()), '.', host).kind !=
      SweepKind::Completed) {
    std::abort();
  }
  // The sections' readings, as the fit is handed them.
  std::vector<SourcePick> read = PickSources(session.Profile(), session.Section(), session.Results());
  for (SourcePick& p : read) {
    p.depth = p.sectionDepth;
    p.distance = p.sectionDistance;
  }
  const std::vector<double> anomaly(session.ProfileValues.begin(),
                                    session.ProfileValues.begin() + kPoints + 1);
  const SeriesNoise noise = EstimateSeriesNoise(session.Profile());
  const int32_t threads = PickThreads(static_cast<int32_t>(state.range(0)));
  const RefinementProfile profile{&anomaly, session.XMin,
                                  (session.XMax - session.XMin) / (kPoints - 1),
                                  noise.termNoise * std::sqrt(0.5 * (kPoints - 1)),
                                  session.DepthStep, threads};
  std::size_t picks = 0;
  for (auto _ : state) {
    picks = RefineSources(read, profile).size();
    benchmark::DoNotOptimize(picks);
  }
  state.counters["picks"] = static_cast<double>(picks);
  state.counters["threads"] = threads;
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  auto timed = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime()
        ->Repetitions(5)->ComputeStatistics("min", Minimum)->ReportAggregatesOnly(true);
  };
  timed(benchmark::RegisterBenchmark("Sweep", Sweep));
  timed(benchmark::RegisterBenchmark("Refinement", Refinement)->Arg(1)->Arg(0));
}

class RatioReporter : public TableReporter {
 protected:
  void Note(const Run& run) override {
    const double seconds = run.GetAdjustedRealTime() / 1e3;
    if (run.run_name.function_name == "Sweep") {
      sweep_ = seconds;
      return;
    }
    refinements_[static_cast<int>(run.counters.at("threads").value)] = seconds;
    picks_ = static_cast<int>(run.counters.at("picks").value);
  }
  void PrintTable() const override {
    std::printf("\nRefinement of the sections' readings, %d points (best of 5); the sweep on one "
                "thread %.3f s\n", kPoints, sweep_);
    for (const auto& [threads, seconds] : refinements_) {
      std::printf("%2d threads: refinement %.4f s (%d picks): %.2f %% of that sweep\n", threads,
                  seconds, picks_, sweep_ > 0 ? 100 * seconds / sweep_ : 0.0);
    }
  }

 private:
  double sweep_ = 0;
  std::map<int, double> refinements_;
  int picks_ = 0;
};

}  // namespace
}  // namespace quilmar::bench

int main(int argc, char** argv) {
  return quilmar::bench::RunWithTable<quilmar::bench::RatioReporter>(argc, argv,
                                                                     quilmar::bench::RegisterAll);
}
