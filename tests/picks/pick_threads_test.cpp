// The picks share the process's one team of helpers with the kernel, so a sweep and its
// picks on N threads run N threads in all, not a team each.
#include "picks/pick_threads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/thread_team.h"
#include "engine/tng_engine_workers.h"
#include "tests/engine/engine_test_support.h"
#include "picks/source_picks.h"
#include "session/field_sweep.h"

namespace quilmar {
namespace {

std::size_t HelperThreadsOfThisProcess() {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name == kHelperThreadName;
  }
  return count;
}

TEST(PickThreads, ShareTheKernelsTeamAndItsSize) {
  if (ThreadTeamHelpers() > 0) GTEST_SKIP() << "the team was started by an earlier test";
  TngSession session;
  // 2000 points by 200 levels: large enough for the picks' pass to share out its rows.
  testing_support::LoadSyntheticProfile(session, 2000, 0.5, [](int32_t i) {
    const double x = (i - 1) * 0.5 - 500.0;
    return 40.0 * 40.0 / (x * x + 40.0 * 40.0);
  });
  session.ComputeThreads = 3;
  testing_support::RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(session, {"0", "100", "1", "1999", "100"}, '.', host).kind,
            SweepKind::Completed);
  // The picks pass over every section they read, found sources or not.
  PickSources(session.Profile(), session.Section(), session.Results());
  EXPECT_EQ(PickThreads(session.ComputeThreads), 3);
  EXPECT_EQ(HelperThreadsOfThisProcess(), 2u);
}

}  // namespace
}  // namespace quilmar
