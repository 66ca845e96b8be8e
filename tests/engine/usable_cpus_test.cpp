// The sizing of the helper threads: the affinity mask and the cgroup quota bound it, and
// a sweep on a two-CPU mask runs two threads in all.
#include "engine/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "engine/thread_team.h"
#include "engine/tng_engine_workers.h"
#include "engine/tng_sweep.h"
#include "engine_test_support.h"

namespace quilmar {
namespace {

struct SizingCase {
  const char* name;
  CpuLimits limits;
  int32_t threads;
};
void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.name; }

class CpuSizing : public testing::TestWithParam<SizingCase> {};

TEST_P(CpuSizing, KeepsTheAllowedCpusBusy) {
  EXPECT_EQ(UsableCpus(GetParam().limits), GetParam().threads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CpuSizing,
    testing::Values(SizingCase{"WholeMachine", {64, std::nullopt, 64}, 64},
                    SizingCase{"TasksetTwoOfSixtyFour", {2, std::nullopt, 64}, 2},
                    SizingCase{"QuotaBelowTheMask", {64, 4.0, 64}, 4},
                    SizingCase{"MaskBelowTheQuota", {2, 8.0, 64}, 2},
                    SizingCase{"FractionalQuotaRoundsDown", {8, 2.5, 8}, 2},
                    SizingCase{"QuotaUnderOneCpuStillOneThread", {8, 0.5, 8}, 1},
                    SizingCase{"MaskUnknownFallsBackToTheMachine", {0, std::nullopt, 12}, 12},
                    SizingCase{"MaskUnknownQuotaStillHolds", {0, 3.0, 12}, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CpuMax, ReadsTheQuotaOverThePeriod) {
  EXPECT_EQ(ParseCpuMax("200000 100000\n"), 2.0);
  EXPECT_EQ(ParseCpuMax("150000 100000"), 1.5);
  EXPECT_EQ(ParseCpuMax("max 100000\n"), std::nullopt);
  for (const char* broken : {"", "\n", "200000", "abc 100000", "200000 0", "-5 100000"}) {
    EXPECT_EQ(ParseCpuMax(broken), std::nullopt) << broken;
  }
}

// The engine's helper threads among this process's (a sanitizer starts threads of its own).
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

// Restores the process's mask when the test ends.
class AffinityScope {
 public:
  AffinityScope() { sched_getaffinity(0, sizeof saved_, &saved_); }
  ~AffinityScope() { sched_setaffinity(0, sizeof saved_, &saved_); }
  AffinityScope(const AffinityScope&) = delete;
  AffinityScope& operator=(const AffinityScope&) = delete;
  const cpu_set_t& saved() const { return saved_; }

 private:
  cpu_set_t saved_;
};

// As under `taskset -c 0,1`: a sweep asking for every core gets the caller and one helper.
TEST(ThreadTeam, RunsAsManyThreadsAsTheMaskAllows) {
  if (ThreadTeamHelpers() > 0) GTEST_SKIP() << "the team was started by an earlier test";
  const AffinityScope scope;
  if (CPU_COUNT(&scope.saved()) < 2) GTEST_SKIP() << "needs two CPUs";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &scope.saved())) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);

  TngSession session;
  testing_support::LoadSyntheticProfile(session, 3000, 5.0, [](int32_t i) {
    const double x = (i - 1) * 5.0 - 7000.0;
    return 300.0 / (x * x / 250000.0 + 1.0);
  });
  struct : SweepObserver {
    void ShowMessage(std::string_view) override {}
    BoxAnswer ShowCaptionedBox(std::string_view, std::string_view, BoxButtons) override {
      return BoxAnswer::Yes;
    }
  } observer;
  ASSERT_EQ(RunSweep(session, {0, 600, 100, 400, 100, 0}, observer).kind, SweepKind::Completed);
  // The caller and one helper.
  EXPECT_EQ(ThreadTeamHelpers(), 1);
  EXPECT_EQ(HelperThreadsOfThisProcess(), 1u);
}

}  // namespace
}  // namespace quilmar
