// The FFT plans: the wisdom cache is used only at a program's request, and an estimated
// plan is FFTW's own estimate, whatever wisdom the process read or measured before it.
// Otherwise the estimated plans (the fallback without a cache, and the previous form that
// the benchmarks time) would quietly become the measured ones once the cache had been
// read.
#include <fftw3.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/fft_plans.h"

namespace quilmar {
namespace {

// The text of the estimated plan of `length`, made in a child process whose FFTW has
// seen nothing else, or only the measured plan of the same length first.
std::string EstimatedPlanText(int32_t length, bool measuredFirst) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (measuredFirst) {
      UseFftWisdomCache();
      RealToComplexPlan(length, FftPlanKind::Measured);
    }
    char* text = fftw_sprint_plan(RealToComplexPlan(length, FftPlanKind::Estimated));
    const std::string plan = text ? text : "no plan";
    std::free(text);
    const bool written = ::write(fds[1], plan.data(), plan.size()) ==
                         static_cast<ssize_t>(plan.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::string plan;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) plan.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? plan : "child failed";
}

TEST(FftPlans, AnEstimatedPlanIsTheSameAfterAMeasuredOne) {
  // 2 x 1999, where the measured plan usually differs from the estimate, and a length of
  // small factors only.
  for (const int32_t length : {3998, 4000}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::string alone = EstimatedPlanText(length, false);
    EXPECT_NE(alone.find("rdft2"), std::string::npos) << alone;
    EXPECT_EQ(EstimatedPlanText(length, true), alone);
  }
}

// Until a program asks for the wisdom cache, a measured plan is the estimated one and no
// wisdom file is read or written: FFTW's wisdom stays the host process's own.
TEST(FftPlans, TheCacheIsUsedOnlyOnceAProgramAsksForIt) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked for" : "not asked for");
    char folder[] = "/tmp/quilmar-wisdom-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string wisdom = std::string(folder) + "/fftw-wisdom";
    const pid_t child = ::fork();
    if (child == 0) {
      if (asked) UseFftWisdomCache(wisdom);
      const fftw_plan measured = RealToComplexPlan(3998, FftPlanKind::Measured);
      const fftw_plan estimated = RealToComplexPlan(3998, FftPlanKind::Estimated);
      ::_exit(measured == estimated ? 10 : 11);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), asked ? 11 : 10);
    EXPECT_EQ(::access(wisdom.c_str(), F_OK) == 0, asked);
    ::unlink(wisdom.c_str());
    ::unlink((wisdom + ".lock").c_str());
    ::rmdir(folder);
  }
}

}  // namespace
}  // namespace quilmar
