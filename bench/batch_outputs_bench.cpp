// What the batch tool's new outputs cost, each against its baseline in the same run:
//   BM_NetcdfWrite / BM_SurferWrite: the section of 10000 points by 2001 levels written as
//     netCDF and as its Surfer grid (the netCDF file may take at most twice as long);
//   BM_BatchRun / BM_BareRun: a whole run of a 100-point profile with no new option, and
//     the same steps called directly as the tool made them before (read, sweep, table,
//     grid, summary): the new bookkeeping must not slow a plain run.
// Compare the pairs' times (bench/batch_runs.py prints the ratios).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_profile.h"
#include "cli/batch_host.h"
#include "cli/batch_run.h"
#include "cli/netcdf_sections.h"
#include "report/sweep_summary.h"
#include "report/sweep_table.h"
#include "core/profile_reader.h"
#include "gridfile/grid_saving.h"
#include "engine/process_settings.h"
#include "session/tng_session.h"

namespace quilmar {
namespace {

// Takes the savers' "saved OK" messages and drops them.
class QuietSink : public MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
  BoxAnswer ShowCaptionedBox(std::string_view, std::string_view, BoxButtons) override {
    return BoxAnswer::No;
  }
};

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() / "quilmar_outputs_bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// The section of the default sweep's first N* of a 10000-point profile, 2001 levels.
TngSession& LargeSection() {
  static const std::unique_ptr<TngSession> session = [] {
    auto s = std::make_unique<TngSession>();
    bench::LoadBenchProfile(s->Profile(), kMaxPoints);
    bench::SilentSweepHost host;
    SweepFieldTexts fields = bench::DefaultSweepFields(s->Profile());
    fields.firstN = "100";
    fields.lastN = "200";
    fields.step = "100";
    RunTngSweep(*s, fields, '.', host);
    return s;
  }();
  return *session;
}

void BM_SurferWrite(benchmark::State& state) {
  TngSession& s = LargeSection();
  QuietSink host;
  const std::string name = (Folder() / "large.grd").string();
  for (auto _ : state) SaveCurrentGrid(s, name, host);
}

void BM_NetcdfWrite(benchmark::State& state) {
  TngSession& s = LargeSection();
  ProfileReport report;
  report.file = "bench";
  for (std::size_t i = 1; i < s.SweptN.size(); ++i) {
    report.table.push_back({static_cast<int32_t>(s.SweptN[i]), s.GnMaxByN[i], -s.DepthOfGnMaxByN[i], 0.0});
  }
  const std::string path = (Folder() / "large.nc").string();
  for (auto _ : state) {
    NetcdfSections file;
    std::string error;
    if (!file.Create(path, s.Profile(), s.Section(), {s.NCurrent}, report, error) ||
        !file.PutSection(s.Profile(), s.Section(), s.NCurrent, error) ||
        !file.Finish(report, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}

// A 100-point profile file, as the tool reads it.
const std::string& SmallProfile() {
  static const std::string path = [] {
    ProfileData s;
    bench::LoadBenchProfile(s, 100);
    const std::string file = (Folder() / "small.txt").string();
    std::ofstream out(file);
    out.precision(17);
    for (int32_t i = 1; i <= s.PointCount; ++i) out << s.ProfileX[i] << ' ' << s.ProfileCba[i] << '\n';
    return file;
  }();
  return path;
}

void BM_BareRun(benchmark::State& state) {
  const std::string grid = (Folder() / "bare.grd").string();
  for (auto _ : state) {
    auto session = std::make_unique<TngSession>();
    SetSessionStartValues(*session, 300, 200);
    std::ostringstream messages;
    BatchSweepHost host(
        {session->Profile(), session->Section(), session->Results(), session->Image()}, messages, nullptr, false, nullptr);
    ReadProfile(session->Profile(), session->Flags(), {SmallProfile(), 0, 1, '.'}, host);
    RunTngSweep(*session, bench::DefaultSweepFields(session->Profile()), '.', host);
    benchmark::DoNotOptimize(
        SweepTableCsv(session->Profile(), session->Results(), host.GnMaxNodes()));
    SaveCurrentGrid(*session, grid, host);
    benchmark::DoNotOptimize(SweepSummaryText(session->Profile(), session->Section(),
                                              session->Results(), host.Peaks()));
  }
}

void BM_BatchRun(benchmark::State& state) {
  BatchOptions options;
  options.profiles = {SmallProfile()};
  options.gridName = (Folder() / "run.grd").string();
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    const BatchOutput output{out, err, false, nullptr, {}, nullptr, {}};
    benchmark::DoNotOptimize(RunBatch(options, output));
  }
}

BENCHMARK(BM_SurferWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NetcdfWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BatchRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace quilmar

int main(int argc, char** argv) {
  const quilmar::ProgramEngineSettings engineSettings;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
