// The source picks of a default sweep of 2000 points against the sweep itself, in one run:
//   Sweep             the default sweep as the window runs it: a host that reads no swept
//                     section, so that each N* needs only its extremes;
//   SweepSections     the same sweep for a host that reads every section (the batch tool);
//   SweepObserved     that sweep with each section handed to a SourceTracker, then the
//                     picks: the batch tool's way;
//   PicksAfterSweep   PickSources on the finished sweep, which computes the sections it
//                     needs itself and puts back the shown one: the way of the window and
//                     of callers that did not watch the sweep.
//   PickingStep       the tracker alone, fed the sections it looks at (computed beforehand
//                     and held), then the picks read: the picking step's own cost.
// Then the ratios: (SweepObserved - SweepSections) / SweepSections, PicksAfterSweep
// against either sweep, and PickingStep against the window's sweep. On one thread and on
// every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench_profile.h"
#include "picks/source_picks.h"
#include "engine/tng_field.h"
#include "session/tng_session.h"
#include "table_main.h"

namespace quilmar::bench {
namespace {

constexpr int32_t kPoints = 2000;

// Follows every section as the sweep makes it.
class ObservingSweepHost : public SilentSweepHost {
 public:
  ObservingSweepHost(const ProfileData& profile, const SectionData& section,
                     const SweepResults& results)
      : profile_(profile), section_(section), results_(results) {
    readsSweptSections = true;
  }
  void StartProgress(int32_t, int32_t) override { tracker.Reset(); }
  void AdvanceProgress() override {
    tracker.Observe(profile_, section_, static_cast<int32_t>(results_.SweptN.back()));
  }
  SourceTracker tracker;

 private:
  const ProfileData& profile_;
  const SectionData& section_;
  const SweepResults& results_;
};

enum Kind { kSweep, kSweepSections, kObserved, kAfter, kPicking, kKinds };

void Label(benchmark::State& state, Kind kind, int32_t threads, std::size_t picks) {
  state.counters["kind"] = kind;
  state.counters["threads"] =
      threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  state.counters["picks"] = static_cast<double>(picks);
}

void TimeSweep(benchmark::State& state, bool readsSections) {
  const auto threads = static_cast<int32_t>(state.range(0));
  TngSession session;
  session.ComputeThreads = threads;
  LoadBenchProfile(session.Profile(), kPoints);
  const SweepFieldTexts fields = DefaultSweepFields(session.Profile());
  SilentSweepHost host;
  host.readsSweptSections = readsSections;
  for (auto _ : state) {
    if (RunTngSweep(session, fields, '.', host).kind != SweepKind::Completed) {
      state.SkipWithError("sweep failed");
    }
    benchmark::DoNotOptimize(session.GnMaxByN.data());
  }
  Label(state, readsSections ? kSweepSections : kSweep, threads, 0);
}

void Sweep(benchmark::State& state) { TimeSweep(state, false); }
void SweepSections(benchmark::State& state) { TimeSweep(state, true); }

void SweepObserved(benchmark::State& state) {
  const auto threads = static_cast<int32_t>(state.range(0));
  TngSession session;
  session.ComputeThreads = threads;
  LoadBenchProfile(session.Profile(), kPoints);
  const SweepFieldTexts fields = DefaultSweepFields(session.Profile());
  ObservingSweepHost host(session.Profile(), session.Section(), session.Results());
  std::size_t picks = 0;
  for (auto _ : state) {
    if (RunTngSweep(session, fields, '.', host).kind != SweepKind::Completed) {
      state.SkipWithError("sweep failed");
    }
    picks = host.tracker.Picks().size();
    benchmark::DoNotOptimize(picks);
  }
  Label(state, kObserved, threads, picks);
}

// A default sweep of the benchmark profile, as the window runs it, before the timing.
void SweepOnce(TngSession& session, int32_t threads) {
  session.ComputeThreads = threads;
  LoadBenchProfile(session.Profile(), kPoints);
  SilentSweepHost host;
  if (RunTngSweep(session, DefaultSweepFields(session.Profile()), '.', host).kind != SweepKind::Completed) {
    std::abort();
  }
}

void PicksAfterSweep(benchmark::State& state) {
  const auto threads = static_cast<int32_t>(state.range(0));
  TngSession session;
  SweepOnce(session, threads);
  std::size_t picks = 0;
  for (auto _ : state) {
    picks = PickSources(session.Profile(), session.Section(), session.Results()).size();
    benchmark::DoNotOptimize(picks);
  }
  Label(state, kAfter, threads, picks);
}

// The picking step alone: the tracker fed the sections it looks at, computed beforehand
// and held, then the picks read.
void PickingStep(benchmark::State& state) {
  const auto threads = static_cast<int32_t>(state.range(0));
  TngSession session;
  SweepOnce(session, threads);
  ProfileData& profile = session.Profile();
  SectionData& section = session.Section();
  const std::size_t rowLength = static_cast<std::size_t>(section.DepthLevelCount) + 2;
  std::vector<int32_t> nStars;
  std::vector<std::unique_ptr<SectionData>> held;
  SourceTracker tracker;
  for (std::size_t s = 1; s < session.Results().SweptN.size(); ++s) {
    const auto nStar = static_cast<int32_t>(session.Results().SweptN[s]);
    if (nStar < 3) continue;  // no closed maximum yet: the tracker passes these over
    const bool wanted = tracker.Wants(nStar);
    if (wanted) ComputeTngField(profile, section, nStar);
    tracker.Observe(profile, section, nStar);
    nStars.push_back(nStar);
    auto copy = std::make_unique<SectionData>();
    ApplyShape(*copy, ShapeOf(section));
    if (wanted) {
      for (const auto& row : section.GridRows) {
        copy->GridRows.push_back(std::make_unique<float[]>(rowLength));
        std::copy(row.get(), row.get() + rowLength, copy->GridRows.back().get());
      }
    }
    held.push_back(std::move(copy));
    if (!wanted) break;
  }
  std::size_t picks = 0;
  for (auto _ : state) {
    tracker.Reset();
    for (std::size_t i = 0; i < held.size(); ++i) tracker.Observe(profile, *held[i], nStars[i]);
    picks = tracker.Picks().size();
    benchmark::DoNotOptimize(picks);
  }
  Label(state, kPicking, threads, picks);
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  for (int32_t threads : {1, 0}) {
    using Timed = void (*)(benchmark::State&);
    const std::pair<const char*, Timed> timed[] = {
        {"Sweep", Sweep},
        {"SweepSections", SweepSections},
        {"SweepObserved", SweepObserved},
        {"PicksAfterSweep", PicksAfterSweep},
        {"PickingStep", PickingStep}};
    for (const auto& [name, function] : timed) {
      benchmark::RegisterBenchmark(name, function)
          ->Arg(threads)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime()
          ->Repetitions(5)->ComputeStatistics("min", Minimum)->ReportAggregatesOnly(true);
    }
  }
}

// The console report, then the ratios from the best of the repetitions.
class RatioReporter : public TableReporter {
 protected:
  void Note(const Run& run) override {
    const int threads = static_cast<int>(run.counters.at("threads").value);
    const int kind = static_cast<int>(run.counters.at("kind").value);
    rows_[threads].seconds[kind] = run.GetAdjustedRealTime() / 1e3;
    if (kind == kObserved || kind == kAfter || kind == kPicking) {
      rows_[threads].picks = static_cast<int>(run.counters.at("picks").value);
    }
  }

  void PrintTable() const override {
    std::printf("\nSource picks of a default sweep of %d points (best of 5), seconds\n", kPoints);
    std::printf("%8s %8s %15s %9s %12s %9s %9s %13s %15s %13s %6s\n", "threads", "sweep",
                "sweep+sections", "observed", "picks after", "picking", "observe", "after/sweep",
                "after/sections", "picking/sweep", "picks");
    for (const auto& [threads, row] : rows_) {
      const double* t = row.seconds;
      std::printf("%8d %8.3f %15.3f %9.3f %12.3f %9.4f %8.1f%% %12.1f%% %14.1f%% %12.2f%% %6d\n",
                  threads, t[kSweep], t[kSweepSections], t[kObserved], t[kAfter], t[kPicking],
                  100 * (t[kObserved] - t[kSweepSections]) / t[kSweepSections],
                  100 * t[kAfter] / t[kSweep], 100 * t[kAfter] / t[kSweepSections],
                  100 * t[kPicking] / t[kSweep], row.picks);
    }
    std::printf("observe: extra time of a sweep whose sections are followed, then read, against\n"
                "the same sweep unfollowed; after: PickSources on the finished sweep; picking:\n"
                "the tracker alone, fed the sections it looks at, then read.\n");
  }

 private:
  struct Row {
    double seconds[kKinds] = {0, 0, 0, 0, 0};
    int picks = 0;
  };
  std::map<int, Row> rows_;
};

}  // namespace
}  // namespace quilmar::bench

int main(int argc, char** argv) {
  return quilmar::bench::RunWithTable<quilmar::bench::RatioReporter>(argc, argv,
                                                                     quilmar::bench::RegisterAll);
}
