// The fit that refines the sections' readings, against the default sweep of the same
// 2000-point profile on one thread, in one run:
//   Sweep       the default sweep as the window runs it;
//   Refinement  the fit of the picks the sections read (both kinds of every source, with
//               the test of a source read beside the first), over the detrended profile.
// Then the ratio Refinement / Sweep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_profile.h"
#include "engine/source_picks.h"
#include "engine/source_refinement.h"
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
  const RefinementProfile profile{&anomaly, session.XMin,
                                  (session.XMax - session.XMin) / (kPoints - 1),
                                  noise.termNoise * std::sqrt(0.5 * (kPoints - 1)),
                                  session.DepthStep};
  std::size_t picks = 0;
  for (auto _ : state) {
    picks = RefineSources(read, profile).size();
    benchmark::DoNotOptimize(picks);
  }
  state.counters["picks"] = static_cast<double>(picks);
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  using Timed = void (*)(benchmark::State&);
  const std::pair<const char*, Timed> timed[] = {{"Sweep", Sweep}, {"Refinement", Refinement}};
  for (const auto& [name, function] : timed) {
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime()
        ->Repetitions(5)->ComputeStatistics("min", Minimum)->ReportAggregatesOnly(true);
  }
}

class RatioReporter : public TableReporter {
 protected:
  void Note(const Run& run) override {
    const bool sweep = run.run_name.function_name == "Sweep";
    (sweep ? sweep_ : refinement_) = run.GetAdjustedRealTime() / 1e3;
    if (!sweep) picks_ = static_cast<int>(run.counters.at("picks").value);
  }
  void PrintTable() const override {
    std::printf("\nRefinement of the sections' readings, %d points, one thread (best of 5)\n", kPoints);
    std::printf("sweep %.3f s, refinement %.4f s (%d picks): %.2f %% of the sweep\n", sweep_,
                refinement_, picks_, sweep_ > 0 ? 100 * refinement_ / sweep_ : 0.0);
  }

 private:
  double sweep_ = 0;
  double refinement_ = 0;
  int picks_ = 0;
};

}  // namespace
}  // namespace quilmar::bench

int main(int argc, char** argv) {
  return quilmar::bench::RunWithTable<quilmar::bench::RatioReporter>(argc, argv,
                                                                     quilmar::bench::RegisterAll);
}
