// A depth range that needs more than 10000 levels is refused before anything large is
// allocated: the grid of such a section would take 400 MB and more.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/profile_reader.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"
#include "tests/hardening/allocation_meter.h"
#include "tests/hardening/hardening_support.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using testing_support::AllocationMeter;
using testing_support::DrawingSweepHost;
using testing_support::NewSession;
using testing_support::ScratchDir;

// A refused sweep may copy the profile for its chart and nothing much more.
constexpr std::size_t kSmallRequestBytes = 1 << 20;
constexpr std::size_t kSmallGrowthBytes = 4 << 20;
constexpr long kSmallResidentGrowthKiB = 64 << 10;

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct OverstepCase {
  const char* name;
  int32_t points;
  double spacing;  // metres; the depth step equals it
  const char* endDepth;
};
void PrintTo(const OverstepCase& c, std::ostream* os) { *os << c.name; }

const OverstepCase kCases[] = {
    // 10000 points 1 m apart and levels 0..10001 m: 10002 levels, two over the limit.
    {"TenThousandPointsOneLevelTooMany", 10000, 1.0, "10001"},
    // Three points 0.001 m apart and 100 m of depth: 100001 levels.
    {"FewPointsTinyStep", 3, 0.001, "100"},
};

class OverstepRefused : public testing::TestWithParam<OverstepCase> {};

TEST_P(OverstepRefused, BeforeAllocatingTheGrid) {
  const OverstepCase& c = GetParam();
  ScratchDir dir;
  std::string text = "X CBA\n";
  for (int32_t i = 0; i < c.points; ++i) {
    text += std::to_string(i * c.spacing) + " " + std::to_string((i * 7919) % 101 - 50) + "\n";
  }
  auto session = NewSession();
  RecordingMessageSink loadMessages;
  ProfileReadRequest request;
  request.path = dir.Write("profile.txt", text);
  ASSERT_EQ(ReadProfile(session->Profile(), session->Flags(), request, loadMessages).kind,
            ProfileLoadKind::Loaded);
  ASSERT_EQ(session->PointCount, c.points);

  DrawingSweepHost host(session->Profile(), session->Section(), session->Image());
  const SweepFieldTexts fields{"0", c.endDepth, "1", std::to_string(c.points - 1), "1"};
  const long residentBefore = PeakResidentKiB();
  const AllocationMeter meter;
  EXPECT_EQ(RunTngSweep(*session, fields, '.', host).kind, SweepKind::TooManyLevels);
  const std::size_t largest = meter.LargestRequest();
  const std::size_t growth = meter.PeakGrowth();

  EXPECT_EQ(host.messages, std::vector<std::string>{"Overstep max. number of depth levels (10000)"});
  EXPECT_FALSE(session->ResultsReady);
  EXPECT_FALSE(session->GridBuffersAllocated);
  EXPECT_TRUE(session->GridRows.empty());
  EXPECT_LT(largest, kSmallRequestBytes);
  EXPECT_LT(growth, kSmallGrowthBytes);
  EXPECT_LT(PeakResidentKiB() - residentBefore, kSmallResidentGrowthKiB);
  // The profile is still there for a sweep with a range that fits.
  EXPECT_TRUE(session->ProfileBuffersAllocated);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverstepRefused, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OverstepCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace quilmar
