// The session's start values and its four buffer operations, including the failed
// allocations that must end in a message and a false result rather than a crash.
#include "session/tng_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "tests/support/allocation_failure.h"
#include "tests/support/recording_message_sink.h"

namespace quilmar {
namespace {

using testing_support::FailNextLargeAllocation;

std::vector<const std::vector<double>*> WorkArrays(const TngSession& s) {
  return {&s.ProfileValues, &s.SeriesA, &s.DecayFactors, &s.SeriesB,
          &s.DepthLevels,   &s.GnRow,   &s.GradientRow};
}

void ExpectWorkArraySizes(const TngSession& s, std::size_t perPoint, std::size_t levels) {
  for (const std::vector<double>* array : WorkArrays(s)) {
    EXPECT_EQ(array->size(), array == &s.DepthLevels ? levels : perPoint);
  }
}

// A session as the window's constructor leaves it, on the heap (half a megabyte of
// rasters), and a sink for what the buffer operations show.
class FreshSession : public testing::Test {
 protected:
  FreshSession() { SetSessionStartValues(s, 300, 200); }

  std::unique_ptr<TngSession> session = std::make_unique<TngSession>();
  TngSession& s = *session;
  RecordingMessageSink messages;
};

class SessionStart : public FreshSession {};
class ProfileBuffers : public FreshSession {};
class GridBuffers : public FreshSession {};

TEST_F(SessionStart, HasNoProfileNoArraysAndTheLimits) {
  EXPECT_EQ(s.PointCount, 0);
  EXPECT_EQ(s.MaxPoints, 10000);
  EXPECT_EQ(s.ImageWidth, 300);
  EXPECT_EQ(s.ImageHeight, 200);
  EXPECT_FALSE(s.ProfileBuffersAllocated);
  EXPECT_FALSE(s.GridBuffersAllocated);
  EXPECT_FALSE(s.ResultsReady);
  EXPECT_TRUE(s.ProfileX.empty());
  EXPECT_TRUE(s.GridRows.empty());
  ExpectWorkArraySizes(s, 0, 0);
}

TEST_F(ProfileBuffers, OnePointGetsThreeDoublesAndAllLevels) {
  s.PointCount = 1;
  ASSERT_TRUE(AllocProfileBuffers(s, messages));
  EXPECT_TRUE(s.ProfileBuffersAllocated);
  ExpectWorkArraySizes(s, 3, 10001);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProfileBuffers, SecondAllocationReplacesTheFirst) {
  s.PointCount = 500;
  ASSERT_TRUE(AllocProfileBuffers(s, messages));
  s.PointCount = 20;
  ASSERT_TRUE(AllocProfileBuffers(s, messages));
  ExpectWorkArraySizes(s, 22, 10001);
  FreeProfileBuffers(s);
  EXPECT_FALSE(s.ProfileBuffersAllocated);
  ExpectWorkArraySizes(s, 0, 0);
}

struct FailingAllocationCase {
  const char* name;
  int32_t pointCount;
  std::size_t failFromBytes;  // the first allocation at least this large fails
};
void PrintTo(const FailingAllocationCase& c, std::ostream* os) { *os << c.name; }

class ProfileBuffersOutOfMemory : public FreshSession,
                                  public testing::WithParamInterface<FailingAllocationCase> {};

// Failing the first array and failing one in the middle (DepthLevels, the fifth) must both
// release whatever was allocated and leave no array behind.
TEST_P(ProfileBuffersOutOfMemory, ReleasesEverythingAndSaysSo) {
  const FailingAllocationCase& c = GetParam();
  s.PointCount = 7;
  ASSERT_TRUE(AllocProfileBuffers(s, messages));
  s.PointCount = c.pointCount;
  bool allocated = true;
  {
    FailNextLargeAllocation failure(c.failFromBytes);
    allocated = AllocProfileBuffers(s, messages);
    EXPECT_TRUE(failure.fired());
  }
  EXPECT_FALSE(allocated);
  EXPECT_FALSE(s.ProfileBuffersAllocated);
  EXPECT_EQ(s.PointCount, c.pointCount);
  ExpectWorkArraySizes(s, 0, 0);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error - low free memory for data");
  EXPECT_EQ(messages.entries[0].caption, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileBuffersOutOfMemory,
    testing::Values(
        // 20000 points: each per-point array is 160016 bytes, larger than DepthLevels.
        FailingAllocationCase{"FirstArray", 20000, 160000},
        // 5 points: only DepthLevels (10001 doubles) reaches 80000 bytes.
        FailingAllocationCase{"DepthLevelsInTheMiddle", 5, 80000}),
    [](const testing::TestParamInfo<FailingAllocationCase>& tested) {
      return std::string(tested.param.name);
    });

TEST_F(GridBuffers, RowsForEveryPointPlusTwoOfEveryLevelPlusTwo) {
  s.PointCount = 4;
  s.DepthLevelCount = 3;
  ASSERT_TRUE(AllocGridBuffers(s.Section(), s.PointCount, messages));
  EXPECT_TRUE(s.GridBuffersAllocated);
  EXPECT_EQ(s.GridRowCount, 4);
  ASSERT_EQ(s.GridRows.size(), 6u);
  // Every row must hold DepthLevelCount + 2 floats: write the last entry of each.
  for (auto& row : s.GridRows) {
    ASSERT_NE(row, nullptr);
    row[4] = 1.0f;
  }
  s.PointCount = 2;
  ASSERT_TRUE(AllocGridBuffers(s.Section(), s.PointCount, messages));
  EXPECT_EQ(s.GridRows.size(), 4u);
  FreeGridBuffers(s);
  EXPECT_FALSE(s.GridBuffersAllocated);
  EXPECT_TRUE(s.GridRows.empty());
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(GridBuffers, FailedAllocationLeavesNoTableAndSaysSo) {
  s.PointCount = 10;
  s.DepthLevelCount = 50000;  // rows of 200008 bytes
  bool allocated = true;
  {
    FailNextLargeAllocation failure(200000);
    allocated = AllocGridBuffers(s.Section(), s.PointCount, messages);
    EXPECT_TRUE(failure.fired());
  }
  EXPECT_FALSE(allocated);
  EXPECT_FALSE(s.GridBuffersAllocated);
  EXPECT_TRUE(s.GridRows.empty());
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Error - low free memory for grids");
}

}  // namespace
}  // namespace quilmar
