// The main of a benchmark program that registers its runs in code and, after Google
// Benchmark's own lines, prints a table of its figures through a reporter of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/process_settings.h"

namespace quilmar::bench {

// The best of a run's repetitions: the figure that other processes on a shared machine
// disturb least.
inline bool IsBestOfRepetitions(const benchmark::BenchmarkReporter::Run& run) {
  return run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate &&
         run.aggregate_name == "min";
}

// The console report, then a table made of the runs it was given.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred && Wanted(run)) Note(run);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintTable();
  }

 protected:
  // Which runs the table takes: by default the best of each run's repetitions.
  virtual bool Wanted(const Run& run) const { return IsBestOfRepetitions(run); }
  virtual void Note(const Run& run) = 0;
  virtual void PrintTable() const = 0;
};

template <class Reporter>
int RunWithTable(int argc, char** argv, void (*registerAll)()) {
  const ProgramEngineSettings engineSettings;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace quilmar::bench
