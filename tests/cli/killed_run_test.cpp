// Whole batch runs with every output on, killed (SIGKILL) at random moments: every output
// must hold its old bytes or the new ones whole, and nothing may be left beside them but
// a temporary name of the safe writer, which the next run removes. 40 kills in the
// ordinary run, 200 with QUILMAR_LARGE_TESTS=1 (CI), or QUILMAR_KILL_TRIALS.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch_test_support.h"
#include "core/replacing_file.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::ScratchDir;
using Files = std::map<std::string, std::string>;

int Trials() {
  const char* set = std::getenv("QUILMAR_KILL_TRIALS");
  if (set != nullptr && std::atoi(set) > 0) return std::atoi(set);
  const char* large = std::getenv("QUILMAR_LARGE_TESTS");
  return large != nullptr && *large != '\0' && *large != '0' ? 200 : 40;
}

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

// The tool writing every output into `folder` (pictures and figures where it can draw);
// `second` changes the depth range, so that its files differ from the first run's.
std::vector<std::string> Arguments(const std::string& profile, const std::string& folder, bool second) {
  std::vector<std::string> arguments{
      profile, "--n2", "30", "--h2", second ? "180" : "150", "--grid-name", folder + "/g.grd",
      "--save", "20", "--csv", folder + "/t.csv", "--json", folder + "/r.json", "--netcdf",
      "auto", "-q"};
#ifndef QUILMAR_WITHOUT_DRAWING
  arguments.insert(arguments.end(),
                   {"--png", folder + "/png", "--figures", folder + "/figs", "--dpi", "50"});
#endif
  return arguments;
}

pid_t Start(const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(QUILMAR_BATCH_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execv(QUILMAR_BATCH_PROGRAM, argv.data());
    ::_exit(127);
  }
  return child;
}

int Finish(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A temporary name of the safe writer beside `name`'s target.
bool IsTemporaryBeside(const std::string& name) {
  const std::string file = fs::path(name).filename().string();
  return file.size() == kTemporaryNameLength && file.starts_with(".qtng-");
}

TEST(KilledRun, EveryOutputIsOldOrNewAndWholeAndNothingElseStays) {
  ScratchDir scratch;
  const std::string profile = scratch.Write("p.txt", BytesOf(ExamplePath("sphere_100m.txt")));
  const fs::path out = scratch.root() / "out";
  const fs::path clean = scratch.root() / "clean";
  fs::create_directories(out);
  fs::create_directories(clean);
  ASSERT_EQ(Finish(Start(Arguments(profile, out.string(), false))), 0);
  const Files old = FilesIn(out);
  std::vector<double> seconds;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Finish(Start(Arguments(profile, clean.string(), true))), 0);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const Files fresh = FilesIn(clean);
  ASSERT_EQ(fresh.size(), old.size());

  std::mt19937 random(20270105);
  // Within the fastest of the runs timed, so that most kills cut one short.
  std::uniform_real_distribution<double> moment(0.0, 0.9 * seconds[0]);
  int beforeTheEnd = 0;
  int kept = 0;
  int made = 0;
  int temporaries = 0;
  const int trials = Trials();
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    PutFiles(out, old);
    const pid_t child = Start(Arguments(profile, out.string(), true));
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
    ::kill(child, SIGKILL);
    const int status = Finish(child);
    beforeTheEnd += WIFSIGNALED(status);
    for (const auto& [name, bytes] : FilesIn(out)) {
      if (IsTemporaryBeside(name)) {
        ++temporaries;
        continue;
      }
      ASSERT_TRUE(fresh.contains(name)) << name << " left beside the outputs";
      const bool isOld = old.at(name) == bytes;
      const bool isNew = name.ends_with(".json") ? nlohmann::json::accept(bytes) && !isOld
                                                 : fresh.at(name) == bytes;
      ASSERT_TRUE(isOld || isNew) << name << " is neither the old file nor the new one whole";
      kept += isOld;
      made += isNew;
    }
  }
  RecordProperty("killed_before_the_end", beforeTheEnd);
  RecordProperty("files_old", kept);
  RecordProperty("files_new", made);
  RecordProperty("temporary_names", temporaries);
  std::printf("%d kills during a %.0f ms run, %d before it ended: files old %d times, new and "
              "whole %d times, a temporary name left %d times\n",
              trials, seconds[1] * 1000, beforeTheEnd, kept, made, temporaries);
  std::fflush(stdout);  // before the next child inherits the buffer
  EXPECT_GE(beforeTheEnd, trials / 4) << "too few kills cut a run short to tell anything";
  // The next run removes what killed ones left.
  ASSERT_EQ(Finish(Start(Arguments(profile, out.string(), true))), 0);
  for (const auto& [name, bytes] : FilesIn(out)) EXPECT_FALSE(IsTemporaryBeside(name)) << name;
}

}  // namespace
}  // namespace quilmar
