// A survey writes its profiles' netCDF files on several threads at once, through a
// library that is not thread-safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "program_run.h"

namespace quilmar {
namespace {

using testing_support::BytesOf;
using testing_support::ExamplePath;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::ScratchDir;

// "p3.txt", "p3.nc": profile `i`'s file of that extension.
std::string NameOf(int i, const char* extension) {
  std::string name = "p";
  name += std::to_string(i);
  name += extension;
  return name;
}

// Regression: with --netcdf auto, surveys of 2 to 12 equal profiles crashed in most runs
// (inside netCDF-C's file tables), leaving empty files and no message.
TEST(SurveyNetcdf, EightProfilesOnEightThreadsGiveTheFilesOfSingleRuns) {
  constexpr int kProfiles = 8;
  constexpr int kSurveys = 20;
  ScratchDir scratch;
  const std::string text = BytesOf(ExamplePath("sphere_100m.txt"));
  std::vector<std::string> profiles;
  for (int i = 1; i <= kProfiles; ++i) {
    profiles.push_back(scratch.Write(NameOf(i, ".txt"), text));
    const ProgramResult single = RunProgram(
        scratch, {profiles.back(), "--netcdf", "auto", "--out-dir", scratch.PathOf("single")});
    ASSERT_EQ(single.status, 0) << single.err;
  }
  for (int survey = 0; survey < kSurveys; ++survey) {
    const std::string folder = scratch.PathOf("survey" + std::to_string(survey));
    std::vector<std::string> arguments = profiles;
    arguments.insert(arguments.end(), {"--netcdf", "auto", "--threads", "8", "--out-dir", folder});
    const ProgramResult r = RunProgram(scratch, arguments);
    ASSERT_EQ(r.status, 0) << "survey " << survey << ": " << r.err;
    for (int i = 1; i <= kProfiles; ++i) {
      const std::string name = NameOf(i, ".nc");
      const std::string expected = BytesOf(scratch.PathOf("single/" + name));
      ASSERT_FALSE(expected.empty());
      EXPECT_TRUE(BytesOf(folder + "/" + name) == expected) << "survey " << survey << ": " << name;
    }
  }
}

}  // namespace
}  // namespace quilmar
