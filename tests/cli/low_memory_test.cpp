// The batch tool with too little memory for its sweep: each limit of address space ends
// the run with exit 0 or with one line saying what could not be had and exit 1, the old
// outputs whole. Needs the optimised build: a sanitizer reserves terabytes of address
// space and runs under no such limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "program_run.h"

namespace quilmar {
namespace {

namespace fs = std::filesystem;
using testing_support::BytesOf;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::ScratchDir;

// Without Qt the tool draws nothing: the run then writes the other outputs.
#ifdef QUILMAR_WITHOUT_DRAWING
constexpr bool kDrawingBuilt = false;
#else
constexpr bool kDrawingBuilt = true;
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The largest profile the window takes: 10000 points, one anomaly in the middle.
std::string LargestProfile() {
  std::string text;
  char line[64];
  for (int i = 0; i < 10000; ++i) {
    const double x = 10.0 * i;
    std::snprintf(line, sizeof line, "%g %.6f\n", x, 5 * std::exp(-std::pow((x - 50000) / 3000, 2)));
    text += line;
  }
  return text;
}

// Regression: limits from 200 to 800 MB ended such runs with "terminate called" (a thread
// that could not be made, an allocation of the source picks) or a crash (an FFT buffer
// that FFTW could not give, FFTW's planner or Qt's painter out of memory), exit 134 or 139.
TEST(LowMemory, EachLimitEndsTheRunWithALineOrSucceedsAndKeepsTheOldFiles) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's own address space takes any such limit";
  ScratchDir scratch;
  const std::string profile = scratch.Write("big.txt", LargestProfile());
  const std::string out = scratch.PathOf("out");
  fs::create_directory(out);
  std::vector<std::string> arguments{profile, "--n2",          "200",      "--grid-name",
                                     out + "/g.grd", "--csv", out + "/t.csv", "--netcdf", "auto"};
  if (kDrawingBuilt) arguments.insert(arguments.end(), {"--png", out, "--figures", out});
  const ProgramResult reference = RunProgram(scratch, arguments);
  ASSERT_EQ(reference.status, 0) << reference.err;
  std::map<std::string, std::string> made;
  for (const auto& entry : fs::directory_iterator(out)) {
    made[entry.path().filename().string()] = BytesOf(entry.path());
  }
  ASSERT_EQ(made.size(), kDrawingBuilt ? 3u + 4u + 4u : 3u);  // grid, table, netCDF; pictures; figures

  for (int megabytes = 100; megabytes <= 740; megabytes += 40) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    for (const auto& [name, bytes] : made) scratch.Write("out/" + name, "old " + name);
    const ProgramResult r =
        RunProgram(scratch, arguments, "ulimit -c 0; ulimit -v " + std::to_string(megabytes * 1024) + ";");
    ASSERT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << ": " << r.err;
    if (r.status == 1) {
      const bool said = r.err.find("out of memory") != std::string::npos ||
                        r.err.find("low free memory") != std::string::npos ||
                        r.err.find("cannot write") != std::string::npos;
      EXPECT_TRUE(said) << r.err;
    }
    std::map<std::string, std::string> now;
    for (const auto& entry : fs::directory_iterator(out)) {
      now[entry.path().filename().string()] = BytesOf(entry.path());
    }
    ASSERT_EQ(now.size(), made.size()) << "a file was left beside the outputs";
    for (const auto& [name, bytes] : made) {
      // Each file is the old one, or the new one whole (written before the run failed).
      const bool whole = now[name] == "old " + name || now[name] == bytes;
      EXPECT_TRUE(whole) << name << " is neither the old file nor the new one";
      if (r.status == 0) {
        EXPECT_TRUE(now[name] == bytes) << name << " not written by a run that succeeded";
      }
    }
  }
}

}  // namespace
}  // namespace quilmar
