// A process killed (SIGKILL) at a random moment of a large grid save: afterwards the path
// holds a whole grid, the old one or the new one, never a cut one, and no file is left
// beside it, or at most the one temporary name a kill between naming and renaming leaves,
// which the next save of that grid removes.
//
// Each trial forks a child that saves a 4 MB grid over an older one of the same size and
// kills it after a random delay within the time one save takes. A trial counts once its
// kill came before the save returned: 40 of each way of making the new file, nameless
// (O_TMPFILE) and named (as on file systems without the former), 200 with
// QUILMAR_LARGE_TESTS=1 (CI), or QUILMAR_KILL_TRIALS. Kills that come after the save are
// checked all the same but do not count, so a loaded machine costs time, not trials.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/replacing_file.h"
#include "gridfile/surfer_grid.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/temporary_ways.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::ScratchDir;

constexpr int16_t kColumns = 1000;
constexpr int16_t kRows = 1000;

SurferGridHeader HeaderOf() {
  SurferGridHeader h{};
  std::memcpy(h.id, "DSBB", 4);
  h.nx = kColumns;
  h.ny = kRows;
  h.xhi = kColumns - 1;
  h.ylo = -(kRows - 1);
  return h;
}

bool SaveGrid(const std::string& path, float value) {
  const auto rows = [value](int32_t, float* row) { std::fill(row, row + kColumns, value); };
  return WriteSurferGrid(path, HeaderOf(), rows).kind == GridWriteKind::Written;
}

int TrialsOfEachWay() {
  const char* set = std::getenv("QUILMAR_KILL_TRIALS");
  if (set != nullptr && std::atoi(set) > 0) return std::atoi(set);
  const char* large = std::getenv("QUILMAR_LARGE_TESTS");
  return large != nullptr && *large != '\0' && *large != '0' ? 200 : 40;
}

class KilledSave : public testing_support::BothTemporaryWays {};
INSTANTIATE_TEST_SUITE_P(Ways, KilledSave, testing::Values(false, true),
                         testing_support::TemporaryWayName);

TEST_P(KilledSave, LeavesAWholeGridAndNothingBesideIt) {
  ScratchDir dir;
  const std::string path = dir.PathOf("line1_0012.grd");
  const std::string scratch = dir.PathOf("new.grd");
  ASSERT_TRUE(SaveGrid(scratch, 2.0f));
  const std::string newBytes = BytesOf(scratch);
  fs::remove(scratch);
  ASSERT_TRUE(SaveGrid(path, 1.0f));
  const std::string oldBytes = BytesOf(path);

  // How long one save takes here, the middle of three so that one stalled sync does not
  // set it. The kills fall within it; under load a child runs late or fast, so the window
  // follows what the kills hit: narrower after a kill that came once the save was done,
  // a little wider after one that cut it short.
  std::vector<double> times;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(SaveGrid(path, 1.0f));
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  const double measured = times[1];
  double window = 1.2 * measured;

  std::mt19937 random(20261222);
  int keptOld = 0;
  int keptNew = 0;
  int cutShort = 0;  // kills that came before the save returned: the trials
  int leftovers = 0;
  const int trials = TrialsOfEachWay();
  // A machine where kills cannot be aimed into a save at all must fail, not loop.
  const int attempts = 5 * trials;
  int kills = 0;
  for (; cutShort < trials && kills < attempts; ++kills) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      (void)!::write(ready[1], "g", 1);  // about to save
      SaveGrid(path, 2.0f);
      (void)!::write(ready[1], "d", 1);  // done
      ::_exit(0);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    std::uniform_real_distribution<double> delay(0.0, window);
    std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool finished = ::read(ready[0], &said, 1) == 1;
    ::close(ready[0]);
    if (finished) {
      window *= 0.7;
    } else {
      ++cutShort;
      window = std::min(window * 1.05, 2.0 * measured);
    }

    const std::string now = BytesOf(path);
    ASSERT_TRUE(now == oldBytes || now == newBytes)
        << "kill " << kills << ": the grid is cut (" << now.size() << " bytes)";
    (now == oldBytes ? keptOld : keptNew) += 1;
    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(dir.root())) {
      if (entry.path() != path) beside.insert(entry.path().filename());
    }
    if (!beside.empty()) {
      ++leftovers;
      ASSERT_EQ(beside.size(), 1u) << "kill " << kills;
      const std::string name = *beside.begin();
      ASSERT_EQ(name.size(), kTemporaryNameLength) << name;
      ASSERT_EQ(name.rfind(TemporaryNamePrefix("line1_0012.grd"), 0), 0u) << name;
    }
    // The grid is back to the old one for the next trial, and a leftover is gone.
    ASSERT_TRUE(SaveGrid(path, 1.0f));
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1)
        << "kill " << kills << ": the next save did not remove what the kill left";
  }
  std::printf("%d kills during a %.1f ms save, %d of them before it returned: old grid kept "
              "%d times, new grid complete %d times, a temporary name left %d times (removed "
              "by the next save)\n",
              kills, measured / 1000, cutShort, keptOld, keptNew, leftovers);
  EXPECT_EQ(cutShort, trials) << "of " << kills << " kills, too few came before the save returned";
}

}  // namespace
}  // namespace quilmar
