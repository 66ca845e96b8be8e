// Faults injected into the one safe writer: the k-th of its opens, writes, syncs, links
// and renames fails, for every k over a whole run with every output on, a single profile
// and a survey. Each failure must end the run non-zero with the system's reason, every
// output holding its old bytes or the new ones whole, and nothing left beside them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "cli/figure_writer.h"
#include "core/file_calls_testing.h"
#include "core/whole_file_write.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BatchResult;
using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;

// What the stand-ins for the drawing part write: the run's generation, so that an old
// picture tells itself from a new one. Their files go through the same writer as the
// drawing part's.
std::string generation;

bool WriteStandIn(const std::string& path, std::string& error) {
  const int reason = WriteWholeFile(path, "drawn by run " + generation + "\n");
  if (reason != 0) error = std::strerror(reason);
  return reason == 0;
}

class StandInFigures : public FigureWriter {
 public:
  bool WriteSectionFigure(const ProfileData&, const SectionData&, const SectionFigureOptions&,
                          const FigureFile& file, std::string& error) const override {
    return WriteStandIn(file.path, error);
  }
  bool WriteChartFigure(const ChartFigure&, const FigureFile& file, std::string& error) const override {
    return WriteStandIn(file.path, error);
  }
};

using Files = std::map<std::string, std::string>;

Files FilesIn(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = BytesOf(entry.path());
  }
  return files;
}

void PutFiles(const fs::path& folder, const Files& files) {
  fs::remove_all(folder);
  for (const auto& [name, bytes] : files) {
    fs::create_directories((folder / name).parent_path());
    testing_support::WriteWholeFile((folder / name).string(), bytes);
  }
}

// The JSON document and the survey table report the run, failures included, and the
// document its timings: a whole one parses, or has the reference's header and lines.
bool Whole(const std::string& name, const std::string& bytes, const std::string& reference) {
  if (name.ends_with(".json")) return nlohmann::json::accept(bytes);
  if (name == "survey.csv") {
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    return bytes.ends_with('\n') && lines(bytes) == lines(reference) &&
           bytes.substr(0, bytes.find('\n')) == reference.substr(0, reference.find('\n'));
  }
  return bytes == reference;
}

struct FaultRun {
  const char* name;
  // The arguments of the run writing into `folder`; `second` gives the run whose faults are
  // injected (other parameters, so that its outputs differ from the old ones).
  std::vector<std::string> (*arguments)(const std::string& folder, const ScratchDir& scratch,
                                        bool second);
};
void PrintTo(const FaultRun& run, std::ostream* os) { *os << run.name; }

std::vector<std::string> EveryOutput(const std::string& folder, bool second) {
  return {"--h2", second ? "180" : "150", "--n2", "40", "--netcdf", "auto", "--png",
          folder + "/png", "--figures", folder + "/figs", "--json", folder + "/run.json"};
}

const FaultRun kFaultRuns[] = {
    {"SingleProfile",
     [](const std::string& folder, const ScratchDir& scratch, bool second) {
       std::vector<std::string> a{scratch.PathOf("line.txt"), "--grid-name", folder + "/line.grd",
                                  "--csv", folder + "/table.csv", "--save", "20"};
       for (const std::string& option : EveryOutput(folder, second)) a.push_back(option);
       return a;
     }},
    {"Survey",
     [](const std::string& folder, const ScratchDir& scratch, bool second) {
       std::vector<std::string> a{scratch.PathOf("line.txt"), scratch.PathOf("other.txt"),
                                  "--out-dir", folder, "--csv", folder + "/survey.csv",
                                  "--threads", "2"};
       for (const std::string& option : EveryOutput(folder, second)) a.push_back(option);
       return a;
     }},
};

class InjectedFault : public testing::TestWithParam<FaultRun> {};

TEST_P(InjectedFault, EveryFailedCallEndsTheRunAndCostsNoFile) {
  const FaultRun& run = GetParam();
  ScratchDir scratch;
  scratch.Write("line.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  scratch.Write("other.txt", BytesOf(ExamplePath("cylinder_100m.txt")));
  const StandInFigures figures;
  auto runInto = [&](const fs::path& folder, bool second) {
    fs::create_directories(folder);
    generation = second ? "B" : "A";
    return RunBatchCommand(run.arguments(folder.string(), scratch, second), false,
                           [](const Canvas&, const std::string& path, int, std::string& error) {
                             return WriteStandIn(path, error);
                           },
                           &figures);
  };
  // The old outputs, and what the run with faults makes when none is injected.
  const fs::path out = scratch.root() / "out";
  ASSERT_EQ(runInto(out, false).status, 0);
  const Files old = FilesIn(out);
  const fs::path clean = scratch.root() / "clean";
  ASSERT_EQ(runInto(clean, true).status, 0);
  const Files reference = FilesIn(clean);
  ASSERT_GE(reference.size(), 10u);

  long k = 1;
  for (;; ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    PutFiles(out, old);
    file_calls_testing::FailCall(k, k % 2 == 0 ? ENOSPC : EIO);
    const BatchResult r = runInto(out, true);
    const bool failed = file_calls_testing::Failed();
    file_calls_testing::FailCall(0, 0);
    if (!failed) {
      EXPECT_EQ(r.status, 0) << r.err;
      break;
    }
    EXPECT_NE(r.status, 0) << "the failed call went unreported";
    const char* reason = std::strerror(k % 2 == 0 ? ENOSPC : EIO);
    EXPECT_NE(r.err.find(reason), std::string::npos) << "no message with the reason: " << r.err;
    const Files now = FilesIn(out);
    std::set<std::string> expected;
    for (const auto& [name, bytes] : old) expected.insert(name);
    for (const auto& [name, bytes] : reference) expected.insert(name);
    for (const auto& [name, bytes] : now) {
      if (!expected.contains(name)) {
        ADD_FAILURE() << name << " left beside the outputs";
        continue;
      }
      const auto was = old.find(name);
      const bool kept = was != old.end() && was->second == bytes;
      const bool made = reference.contains(name) && Whole(name, bytes, reference.at(name));
      EXPECT_TRUE(kept || made) << name << " is neither the old file nor the new one whole";
    }
    for (const auto& [name, bytes] : old) {
      EXPECT_TRUE(now.contains(name)) << name << " was lost";
    }
    if (HasFailure()) break;  // one call's story is enough to read
  }
  // Every output's open, write, sync, link and rename was among the calls failed.
  EXPECT_GE(k, 5 * static_cast<long>(reference.size()));
  RecordProperty("calls", static_cast<int>(k - 1));
}

INSTANTIATE_TEST_SUITE_P(Runs, InjectedFault, testing::ValuesIn(kFaultRuns),
                         [](const testing::TestParamInfo<FaultRun>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace quilmar
