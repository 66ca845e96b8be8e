// The largest section the program makes: a 10000-point profile and a depth range of
// 10000 levels, swept with the defaults a load suggests, drawn, and saved as a 400 MB
// grid, in bounded memory. Prints the time of each stage and the peak resident size.
//
// Runs only with QUILMAR_LARGE_TESTS=1 (see CMakeLists.txt); otherwise it skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/profile_reader.h"
#include "engine/tng_field.h"
#include "session/field_sweep.h"
#include "gridfile/grid_saving.h"
#include "gridfile/surfer_grid.h"
#include "session/tng_session.h"
#include "tests/hardening/hardening_support.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using testing_support::DrawingSweepHost;
using testing_support::NewSession;
using testing_support::ScratchDir;

constexpr int32_t kPoints = 10000;
constexpr int32_t kLevels = 10000;
constexpr std::uintmax_t kGridBytes = 56 + 4ull * kPoints * kLevels;
// The section itself (400 MB of floats) plus room for the program, its buffers and one
// row of the writer, but not for a second copy of the section.
constexpr long kPeakResidentLimitKiB = (400 + 300) * 1024;

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class Stopwatch {
 public:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Two buried bodies and a regional slope over 9999 m, as a measured line might show.
double Anomaly(int32_t i) {
  const double x = i;
  const auto body = [x](double at, double depth, double mgal) {
    const double d = (x - at) / depth;
    return mgal / std::pow(1 + d * d, 1.5);
  };
  return -25.0 + 0.001 * x + body(3000, 600, -8.0) + body(7200, 1500, 5.0);
}

float FloatAt(int fd, std::uintmax_t offset) {
  float value = 0;
  EXPECT_EQ(::pread(fd, &value, sizeof value, static_cast<off_t>(offset)),
            static_cast<ssize_t>(sizeof value));
  return value;
}

TEST(LargestInput, TenThousandPointsByTenThousandLevels) {
  const char* wanted = std::getenv("QUILMAR_LARGE_TESTS");
  if (wanted == nullptr || std::strcmp(wanted, "1") != 0) {
    GTEST_SKIP() << "set QUILMAR_LARGE_TESTS=1 to compute, draw and save the 400 MB section";
  }
  ScratchDir dir;
  std::string text = "distance cba\n";
  char line[64];
  for (int32_t i = 0; i < kPoints; ++i) {
    std::snprintf(line, sizeof line, "%d %.6f\n", i, Anomaly(i));
    text += line;
  }
  auto session = NewSession();
  TngSession& s = *session;
  RecordingMessageSink loadMessages;
  ProfileReadRequest request;
  request.path = dir.Write("line.txt", text);
  ASSERT_EQ(ReadProfile(s.Profile(), s.Flags(), request, loadMessages).kind,
            ProfileLoadKind::Loaded);
  ASSERT_EQ(s.PointCount, kPoints);
  const ProfileDefaults defaults = DefaultsForProfile(s, '.');

  // 0 to 9999 m by the 1 m spacing of the points: levels 0, -1, ..., -9999.
  DrawingSweepHost host(s.Profile(), s.Section(), s.Image());
  const Stopwatch sweepClock;
  ASSERT_EQ(
      RunTngSweep(s, {"0", "9999", "1", defaults.lastNText, defaults.stepText}, '.', host).kind,
      SweepKind::Completed)
      << (host.messages.empty() ? "" : host.messages[0]);
  const double sweepSeconds = sweepClock.Seconds();
  ASSERT_EQ(s.DepthLevelCount, kLevels);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.sectionsShown, 1);
  EXPECT_EQ(s.SweptN.size(), 101u);  // N* 1, 101, ..., 9901
  EXPECT_EQ(s.NCurrent, 7500);
  EXPECT_TRUE(testing_support::SectionIsFinite(s));
  EXPECT_GT(s.GnMax, 1.0);

  // The drawing alone, and a browsing step: another N*'s section, then its drawing.
  const Stopwatch drawClock;
  host.ShowSection();
  const double drawSeconds = drawClock.Seconds();
  const Stopwatch browseClock;
  ComputeTngField(s.Profile(), s.Section(), 7400);
  s.NCurrent = 7400;
  host.ShowSection();
  const double browseSeconds = browseClock.Seconds();
  EXPECT_TRUE(testing_support::SectionIsFinite(s));
  EXPECT_NE(host.panel.Pixel(100, 100), kWhite) << "the section was not painted";

  RecordingMessageSink saveMessages;
  const std::string name = GridFileNameForN(dir.PathOf("line.grd"), s.NCurrent);
  const Stopwatch saveClock;
  ASSERT_EQ(SaveCurrentGrid(s, dir.PathOf("line.grd"), saveMessages).kind, GridSaveKind::Saved);
  const double saveSeconds = saveClock.Seconds();
  EXPECT_EQ(saveMessages.entries.at(0).text, "Grid " + name + " saved OK");
  ASSERT_EQ(std::filesystem::file_size(name), kGridBytes);

  // The file's header, and nodes at its corners and middle, without reading 400 MB back.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  SurferGridHeader header{};
  ASSERT_EQ(::pread(fd, &header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
  EXPECT_EQ(std::memcmp(header.id, "DSBB", 4), 0);
  EXPECT_EQ(header.nx, kPoints);
  EXPECT_EQ(header.ny, kLevels);
  for (const auto& [row, column] : {std::pair{0, 0}, {kLevels - 1, kPoints - 1}, {5000, 2999}}) {
    const std::uintmax_t offset = 56 + 4ull * (static_cast<std::uintmax_t>(row) * kPoints + column);
    EXPECT_EQ(FloatAt(fd, offset), s.GridRows[column][row]) << "row " << row << ", column " << column;
  }
  ::close(fd);
  std::filesystem::remove(name);

  const long peakKiB = PeakResidentKiB();
  std::printf("largest input: sweep of %zu N* with the shown section %.1f s, drawing %.2f s, "
              "browsing one N* %.2f s, saving %.1f s; peak resident %.0f MiB\n",
              s.SweptN.size() - 1, sweepSeconds, drawSeconds, browseSeconds, saveSeconds,
              static_cast<double>(peakKiB) / 1024.0);
  RecordProperty("sweep_seconds", std::to_string(sweepSeconds));
  RecordProperty("draw_seconds", std::to_string(drawSeconds));
  RecordProperty("browse_seconds", std::to_string(browseSeconds));
  RecordProperty("save_seconds", std::to_string(saveSeconds));
  RecordProperty("peak_resident_kib", std::to_string(peakKiB));
  EXPECT_LT(peakKiB, kPeakResidentLimitKiB);
}

}  // namespace
}  // namespace quilmar
