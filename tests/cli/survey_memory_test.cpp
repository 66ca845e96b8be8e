// What a survey holds in memory: its own program, since it counts every allocation.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "tests/hardening/allocation_meter.h"

namespace quilmar {
namespace {

using testing_support::AllocationMeter;
using testing_support::BatchResult;
using testing_support::RunBatchCommand;
using testing_support::ScratchDir;
using testing_support::WriteWholeFile;

// Large profiles wait for every thread until the small ones are done. Past a few, they
// wait without what they read (a whole session each) and are read again in their turn:
// the survey's heap does not grow with their number, and each still runs once, on every
// thread, saying what it says once.
TEST(SurveyMemory, LargeProfilesWaitingForEveryThreadAreNotAllHeld) {
  ScratchDir scratch;
  std::vector<std::string> profiles;
  for (int k = 0; k < 40; ++k) {
    std::string text;
    for (int i = 0; i < 2500; ++i) {
      text.append(std::to_string(i)).append(" ").append(std::to_string((i + k) % 7)).append("\n");
    }
    profiles.push_back(scratch.PathOf(std::to_string(100 + k) + ".txt"));
    WriteWholeFile(profiles.back(), text);
  }
  const std::vector<std::string> fast{"--n2", "100", "--step", "50", "--h2", "20", "--threads",
                                      "2", "-v", "--out-dir", scratch.PathOf("out")};
  // The most heap the survey of the first `n` profiles had in use at once.
  auto survey = [&](std::size_t n, BatchResult& result) {
    std::vector<std::string> arguments(profiles.begin(), profiles.begin() + static_cast<long>(n));
    arguments.insert(arguments.end(), fast.begin(), fast.end());
    const AllocationMeter meter;
    result = RunBatchCommand(arguments);
    return meter.PeakGrowth();
  };
  BatchResult few, many;
  const std::size_t fewPeak = survey(10, few);
  const std::size_t manyPeak = survey(profiles.size(), many);
  ASSERT_EQ(few.status, kExitSuccess) << few.err;
  ASSERT_EQ(many.status, kExitSuccess) << many.err;
  // Thirty more sessions held would be some 20 MB.
  EXPECT_LT(manyPeak, fewPeak + (std::size_t{4} << 20)) << fewPeak << " bytes for 10 profiles";
  for (const std::string& profile : profiles) {
    const std::string prefix = profile + ": quilmar-tng-batch: swept N* = ";
    const std::size_t line = many.err.find(prefix);
    ASSERT_NE(line, std::string::npos) << many.err;
    EXPECT_EQ(many.err.find(prefix, line + 1), std::string::npos) << "said twice:\n" << many.err;
    const std::string said = many.err.substr(line, many.err.find('\n', line) - line);
    EXPECT_NE(said.find(", 2 threads"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace quilmar
