// The sums of two depth levels, by each way the engine can form them, at the profile
// sizes of the speed table: the chirp convolution (both levels at once) against one real
// FFT per level, in one run, on one thread. Measured plans, as a sweep uses them.
//
//   taskset -c 3 build/bench/quilmar_level_transform_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/level_transform.h"
#include "table_main.h"

namespace quilmar::bench {
namespace {

constexpr int32_t kSizes[] = {500, 1000, 2000, 10000};

void TwoLevels(benchmark::State& state) {
  const auto points = static_cast<int32_t>(state.range(0));
  const auto kind = static_cast<LevelTransformKind>(state.range(1));
  LevelTransform transform(points, FftPlanKind::Measured, kind);
  LevelTransform::Scratch scratch(points);
  const int32_t length = transform.length();
  FftwRealBuffer first = AllocateReal(length), second = AllocateReal(length);
  FftwComplexBuffer firstOut = AllocateComplex(points), secondOut = AllocateComplex(points);
  // A shallow level and the next one down, as a default sweep's last N* has them.
  const int32_t top = points - 1;
  transform.Prepare(top);
  for (int32_t n = 0; n < length; ++n) {
    const double amplitude = n >= 1 && n <= top ? std::sin(0.37 * n) / n : 0.0;
    first[n] = amplitude * std::exp(-0.001 * (top - n));
    second[n] = amplitude * std::exp(-0.002 * (top - n));
  }
  for (auto _ : state) {
    transform.Execute(first.get(), second.get(), top, firstOut.get(), secondOut.get(), scratch);
    benchmark::DoNotOptimize(firstOut.get());
    benchmark::DoNotOptimize(secondOut.get());
  }
  state.counters["points"] = points;
  state.counters["chirp"] = transform.usesChirp();
}

void RegisterAll() {
  for (const int32_t points : kSizes) {
    for (const LevelTransformKind kind : {LevelTransformKind::Chirp, LevelTransformKind::RealFft}) {
      const std::string name = std::string(kind == LevelTransformKind::Chirp ? "Chirp" : "RealFft") +
                               "/" + std::to_string(points);
      benchmark::RegisterBenchmark(name.c_str(), TwoLevels)
          ->Args({points, static_cast<int64_t>(kind)})
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.2)
          ->Repetitions(5)
          ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
          })
          ->ReportAggregatesOnly(true);
    }
  }
}

class RatioReporter : public TableReporter {
 protected:
  void Note(const Run& run) override {
    const auto points = static_cast<int32_t>(run.counters.at("points").value);
    const bool chirp = run.counters.at("chirp").value > 0;
    rows_[points][chirp] = run.GetAdjustedRealTime();
  }

  void PrintTable() const override {
    std::printf("\nMicroseconds for the sums of two levels, best of 5\n");
    std::printf("%6s %7s %10s %10s %11s\n", "points", "P", "real FFTs", "chirp", "real/chirp");
    for (const auto& [points, row] : rows_) {
      std::printf("%6d %7d %10.2f %10.2f %10.2fx\n", points, 2 * (points - 1), row[0], row[1],
                  row[0] / row[1]);
    }
  }

 private:
  std::map<int32_t, double[2]> rows_;
};

}  // namespace
}  // namespace quilmar::bench

int main(int argc, char** argv) {
  return quilmar::bench::RunWithTable<quilmar::bench::RatioReporter>(argc, argv,
                                                                     quilmar::bench::RegisterAll);
}
