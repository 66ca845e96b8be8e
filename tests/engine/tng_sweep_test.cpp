// The sweep over N*: its refusals and their order, what it asks of the window, the depth
// levels, the N* it visits, Stop, the N* shown at the end, and the grid allocation's
// failure path.
#include "session/field_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tng_field.h"
#include "engine_test_support.h"
#include "tests/support/allocation_failure.h"
#include "tests/support/recording_message_sink.h"

namespace quilmar {
namespace {

using testing_support::Fields;
using testing_support::LoadSyntheticProfile;
using testing_support::RecordingSweepHost;

// 100 points 10 m apart: L = 990 m, PointSpacing 10 m.
void LoadBody(TngSession& session, int32_t pointCount = 100, double spacing = 10.0) {
  const double length = (pointCount - 1) * spacing;
  LoadSyntheticProfile(session, pointCount, spacing, [&](int32_t i) {
    const double x = (i - 1) * spacing, d = 0.1 * length, x0 = 0.4 * length;
    return 2.0 * d * d / ((x - x0) * (x - x0) + d * d) + 0.01 * i;
  });
}

SweepFieldTexts Texts(const char* h1, const char* h2, const char* n1, const char* n2,
                      const char* step) {
  return {h1, h2, n1, n2, step};
}

// ---------------------------------------------------------------------------------------
// Refusals: each with its exact text, the first failing check deciding, and nothing of
// the window touched before the checks that precede the navigator.

enum class Profile { Body, Empty, OnePoint, ArraysFreed, EmptyArraysFreed, SameX };

struct RefusalCase {
  const char* name;
  Profile profile;
  SweepFieldTexts fields;
  const char* message;
  SweepKind kind;
  bool windowTouched;  // the navigator, panels, progress and profile chart were set first
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

void LoadProfile(TngSession& session, Profile profile) {
  switch (profile) {
    case Profile::Body:
      LoadBody(session);
      break;
    case Profile::Empty:
      SetSessionStartValues(session, 300, 200);
      break;
    case Profile::OnePoint:
      LoadSyntheticProfile(session, 1, 10.0, [](int32_t) { return 1.0; });
      break;
    case Profile::ArraysFreed:
      LoadBody(session);
      FreeProfileBuffers(session);
      break;
    case Profile::EmptyArraysFreed:
      LoadBody(session);
      FreeProfileBuffers(session);
      session.PointCount = 0;
      break;
    case Profile::SameX:
      LoadSyntheticProfile(session, 20, 0.0, [](int32_t i) { return 0.3 * i * i; }, 500.0);
      break;
  }
}

class SweepRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SweepRefusal, ShowsItsMessageAndStops) {
  const RefusalCase& c = GetParam();
  TngSession session;
  LoadProfile(session, c.profile);
  session.ResultsReady = true;
  session.GnMaxByN = {0.0, 4.5};  // an earlier sweep's results
  RecordingSweepHost host;
  const SweepOutcome outcome = RunTngSweep(session, c.fields, '.', host);
  EXPECT_EQ(outcome.kind, c.kind);
  EXPECT_TRUE(IsRefusal(outcome.kind));
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{c.message});
  EXPECT_FALSE(session.ResultsReady);
  EXPECT_EQ(host.Count("SweptRange"), c.windowTouched ? 1 : 0);
  EXPECT_EQ(host.Count("Profile"), c.windowTouched ? 1 : 0);
  EXPECT_EQ(session.GnMaxByN.size(), c.windowTouched ? 1u : 2u);
  EXPECT_EQ(host.Count("AdvanceProgress"), 0);
  EXPECT_EQ(host.calls.back(), std::string("Message:") + c.message);
}

constexpr const char* kEndDepth = "End depth must be greater than start depth";
constexpr const char* kStartNumber = "Start number must be >= than 1";
constexpr const char* kEndNumber = "End number must be greater than start number";
constexpr const char* kStepNumber = "Step number must be less than end number minus start number";
constexpr const char* kStepBelowOne = "Step number must be >= than 1";
constexpr const char* kDepthDifference =
    "Depth difference must be greater average distance between profile points";
constexpr const char* kOverstep = "Overstep max. number of depth levels (10000)";
constexpr const char* kLoadFirst = "Load data first";

INSTANTIATE_TEST_SUITE_P(
    Checks, SweepRefusal,
    testing::Values(
        RefusalCase{"StartDepthNotANumber", Profile::Body, Texts("1O", "x", "0", "", ""),
                    "1O Is not a number", SweepKind::NotANumber, false},
        RefusalCase{"EndDepthEmpty", Profile::Body, Texts("0", "", "1", "99", "1"),
                    " Is not a number", SweepKind::NotANumber, false},
        RefusalCase{"EqualDepths", Profile::Body, Texts("0", "0", "0", "1", "0"), kEndDepth,
                    SweepKind::EndDepthNotDeeper, false},
        RefusalCase{"EndShallowerByMagnitude", Profile::Body, Texts("-50", "20", "1", "99", "1"),
                    kEndDepth, SweepKind::EndDepthNotDeeper, false},
        RefusalCase{"FirstNNotANumber", Profile::Body, Texts("0", "100", "1.5", "99", "1"),
                    "1.5 Is not a number", SweepKind::NotANumber, false},
        RefusalCase{"FirstNZeroBeforeBadStep", Profile::Body, Texts("0", "100", "0", "99", "500"),
                    kStartNumber, SweepKind::FirstNTooSmall, false},
        RefusalCase{"LastNNotANumber", Profile::Body, Texts("0", "100", "1", "99x", "1"),
                    "99x Is not a number", SweepKind::NotANumber, false},
        RefusalCase{"FirstEqualsLast", Profile::Body, Texts("0", "100", "5", "5", "1"), kEndNumber,
                    SweepKind::LastNNotAboveFirst, false},
        RefusalCase{"LastLoweredToFirst", Profile::Body, Texts("0", "100", "100", "500", "1"),
                    kEndNumber, SweepKind::LastNNotAboveFirst, false},
        RefusalCase{"NoProfile", Profile::Empty, Texts("0", "100", "1", "99", "1"), kEndNumber,
                    SweepKind::LastNNotAboveFirst, false},
        RefusalCase{"OnePoint", Profile::OnePoint, Texts("0", "100", "1", "99", "1"), kEndNumber,
                    SweepKind::LastNNotAboveFirst, false},
        RefusalCase{"NoProfileBeforeMissingArrays", Profile::EmptyArraysFreed,
                    Texts("0", "100", "1", "99", "1"), kEndNumber, SweepKind::LastNNotAboveFirst,
                    false},
        RefusalCase{"StepNotANumber", Profile::Body, Texts("0", "100", "1", "99", "+"),
                    "+ Is not a number", SweepKind::NotANumber, false},
        RefusalCase{"StepEqualToRangePlusOne", Profile::Body, Texts("0", "100", "1", "99", "99"),
                    kStepNumber, SweepKind::StepTooLarge, false},
        RefusalCase{"StepZero", Profile::Body, Texts("0", "100", "1", "99", "0"), kStepBelowOne,
                    SweepKind::StepTooSmall, false},
        RefusalCase{"StepNegative", Profile::Body, Texts("0", "100", "1", "99", "-3"),
                    kStepBelowOne, SweepKind::StepTooSmall, false},
        RefusalCase{"ArraysAbsent", Profile::ArraysFreed, Texts("0", "100", "1", "99", "1"),
                    kLoadFirst, SweepKind::NoProfile, false},
        RefusalCase{"RangeEqualToSpacing", Profile::Body, Texts("0", "10", "1", "99", "1"),
                    kDepthDifference, SweepKind::DepthRangeTooSmall, true},
        RefusalCase{"TooManyLevels", Profile::Body, Texts("0", "100001", "1", "99", "1"), kOverstep,
                    SweepKind::TooManyLevels, true},
        RefusalCase{"AllPointsAtOneX", Profile::SameX, Texts("0", "100", "1", "19", "1"), kOverstep,
                    SweepKind::TooManyLevels, true},
        // |h1| < |h2|, but TopZ = -10 already lies below BottomZ = 50: a single level,
        // no section to draw or save.
        RefusalCase{"StartBelowTheEndGivesOneLevel", Profile::Body,
                    Texts("10", "-50", "1", "99", "1"), kDepthDifference,
                    SweepKind::DepthRangeTooSmall, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// A complete sweep: what it asks of the window, in order.

TEST(SweepRun, TalksToTheWindowInThisOrder) {
  TngSession session;
  LoadBody(session, 10);
  RecordingSweepHost host;
  host.flags = &session.Flags();
  ASSERT_EQ(RunTngSweep(session, Fields(0, 20.5, 2, 9, 3), '.', host).kind, SweepKind::Completed);
  // N* = 2, 5, 8; NCurrent = floor(7.5 / 3) * 3 = 6.
  const std::vector<std::string> expected = {"SweptRange:2,9,3,2 (suppressed)",
                                             "ClearPictures",
                                             "StartProgress:3,3",
                                             "PendingEvents",
                                             "Profile:11",
                                             "AdvanceProgress",
                                             "PendingEvents",
                                             "AdvanceProgress",
                                             "PendingEvents",
                                             "AdvanceProgress",
                                             "PendingEvents",
                                             "CurrentN:6 (suppressed)",
                                             "GnMaxByN:4",
                                             "DepthByN:4",
                                             "ShowSection",
                                             "PendingEvents"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_TRUE(session.ResultsReady);
  EXPECT_FALSE(session.SuppressNavigatorEvents);
  EXPECT_FALSE(session.StopRequested);
  EXPECT_EQ(session.NCurrent, 6);
  EXPECT_EQ(session.SweptN, (GrowableSequence{0, 2, 5, 8}));
  ASSERT_EQ(session.DepthOfGnMaxByN.size(), 4u);
  for (std::size_t s = 1; s < 4; ++s) {
    EXPECT_LE(session.DepthOfGnMaxByN[s], 0.0);
    EXPECT_GT(session.GnMaxByN[s], 0.0);
  }
  // The section left is that of NCurrent.
  const double gnMaxOfShown = session.GnMax;
  ComputeTngField(session.Profile(), session.Section(), 6);
  EXPECT_EQ(session.GnMax, gnMaxOfShown);
}

// ---------------------------------------------------------------------------------------
// Depth levels: from TopZ down by PointSpacing, each from the one above, until the first
// at or below BottomZ.

struct LevelCase {
  const char* name;
  double spacing;  // of 11 profile points
  const char* h1;
  const char* h2;
  std::vector<double> levels;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class DepthLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(DepthLevels, RunDownByTheSpacingPastTheEndDepth) {
  const LevelCase& c = GetParam();
  TngSession session;
  LoadSyntheticProfile(session, 11, c.spacing, [](int32_t i) { return std::sin(i); });
  RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(session, Texts(c.h1, c.h2, "1", "3", "1"), '.', host).kind,
            SweepKind::Completed)
      << host.Messages().front();
  ASSERT_EQ(session.DepthLevelCount, static_cast<int32_t>(c.levels.size()));
  for (std::size_t k = 1; k <= c.levels.size(); ++k) {
    EXPECT_EQ(session.DepthLevels[k], c.levels[k - 1]) << "level " << k;
  }
  EXPECT_EQ(session.GridRowCount, 11);
  EXPECT_EQ(session.GridHeader.ny, session.DepthLevelCount);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, DepthLevels,
    testing::Values(
        LevelCase{"PastTheEnd", 10.0, "0", "25", {-0.0, -10, -20, -30}},
        LevelCase{"OnTheEnd", 10.0, "0", "20", {-0.0, -10, -20}},
        LevelCase{"StartAboveTheSurface", 10.0, "-15", "20", {15, 5, -5, -15, -25}},
        // Repeated subtraction drifts: the ninth level is -0.7999999999999999, still above
        // -0.8, so a tenth is added (TopZ - 8 * 0.1 would have ended at nine).
        LevelCase{"RoundingOfTheRepeatedForm", 0.1, "0", "0.8",
                  {-0.0, -0.1, -0.2, -0.30000000000000004, -0.4, -0.5, -0.6, -0.7,
                   -0.7999999999999999, -0.8999999999999999}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// The N* a sweep visits and the results it keeps: one entry per N* after the leading 0.0.

struct RangeCase {
  const char* name;
  int32_t pointCount;
  const char* n1;
  const char* n2;
  const char* step;
  int32_t lastN;            // NLast after the checks
  int32_t progressMaximum;
  std::size_t entries;      // of each result sequence, the leading 0.0 included
  double lastSwept;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class SweptRange : public testing::TestWithParam<RangeCase> {};

TEST_P(SweptRange, VisitsEveryStepUpToTheLastN) {
  const RangeCase& c = GetParam();
  TngSession session;
  LoadBody(session, c.pointCount);
  RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(session, Texts("0", "150", c.n1, c.n2, c.step), '.', host).kind,
            SweepKind::Completed);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(session.NLast, c.lastN);
  EXPECT_EQ(host.Count("StartProgress:" + std::to_string(c.progressMaximum) + ","), 1);
  EXPECT_EQ(session.SweptN.size(), c.entries);
  EXPECT_EQ(session.GnMaxByN.size(), c.entries);
  EXPECT_EQ(session.DepthOfGnMaxByN.size(), c.entries);
  EXPECT_EQ(host.Count("AdvanceProgress"), static_cast<int>(c.entries) - 1);
  EXPECT_EQ(session.SweptN.front(), 0.0);
  EXPECT_EQ(session.SweptN[1], std::stod(c.n1));
  EXPECT_EQ(session.SweptN.back(), c.lastSwept);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SweptRange,
    testing::Values(
        // A step equal to N2 - N1 is accepted: N* = 1 and 99.
        RangeCase{"StepEqualToTheRange", 100, "1", "99", "98", 99, 2, 3, 99},
        // N* = 1, 6, ..., 96: 99 itself is not reached.
        RangeCase{"StepFive", 100, "1", "99", "5", 99, 20, 21, 96},
        // A stored last N* above the point count sweeps up to the point count, silently.
        RangeCase{"LastNLoweredToPointCount", 120, "1", "500", "7", 120, 18, 19, 120},
        RangeCase{"EveryN", 30, "3", "30", "1", 30, 28, 29, 30}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// The N* shown at the end: three quarters of M rounded down to a multiple of the step,
// swept or not.

struct ShownCase {
  const char* name;
  const char* step;
  int32_t shown;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownN : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownN, IsThreeQuartersOfThePointsDownToAStepMultiple) {
  const ShownCase& c = GetParam();
  TngSession session;
  LoadBody(session);
  RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(session, Texts("0", "150", "1", "99", c.step), '.', host).kind,
            SweepKind::Completed);
  EXPECT_EQ(session.NCurrent, c.shown);
  EXPECT_EQ(DefaultShownN(100, std::stoi(c.step)), c.shown);
  EXPECT_EQ(host.Count("CurrentN:" + std::to_string(c.shown)), 1);
  if (c.shown == 0) {
    EXPECT_EQ(session.GnMax, -1e38);  // no terms: the shown section is blank
  } else {
    EXPECT_GT(session.GnMax, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, ShownN,
                         testing::Values(ShownCase{"StepOne", "1", 75}, ShownCase{"StepFour", "4", 72},
                                         ShownCase{"StepAboveThreeQuarters", "80", 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------------------
// Stop: the N* being computed is finished and recorded, then the sweep ends without the
// charts, the image or results to browse.

TEST(SweepStop, AfterTheFirstNStarKeepsItsResultAndEnds) {
  TngSession session;
  LoadBody(session);
  session.NCurrent = 42;
  RecordingSweepHost host;
  host.onPump = [&] { session.StopRequested = true; };  // pressed before the first N* ends
  const SweepOutcome stopped = RunTngSweep(session, Texts("0", "150", "1", "99", "1"), '.', host);
  EXPECT_EQ(stopped.kind, SweepKind::Stopped);
  EXPECT_FALSE(IsRefusal(stopped.kind));
  EXPECT_TRUE(stopped.message.empty());
  EXPECT_EQ(session.SweptN, (GrowableSequence{0, 1}));
  EXPECT_EQ(session.GnMaxByN.size(), 2u);
  EXPECT_EQ(session.DepthOfGnMaxByN.size(), 2u);
  EXPECT_FALSE(session.StopRequested);
  EXPECT_FALSE(session.ResultsReady);
  EXPECT_EQ(session.NCurrent, 42);
  EXPECT_EQ(host.Count("AdvanceProgress"), 1);
  EXPECT_EQ(host.Count("GnMaxByN"), 0);
  EXPECT_EQ(host.Count("DepthByN"), 0);
  EXPECT_EQ(host.Count("ShowSection"), 0);
  EXPECT_EQ(host.Count("CurrentN"), 0);
}

// Regression: a Stop confirmed in the pump before the first N*, followed by a refusal of
// the depth range, was left standing and ended the user's next sweep after its first N*.
TEST(SweepStop, ARefusedSweepLeavesNoStopForTheNext) {
  TngSession session;
  LoadBody(session);
  RecordingSweepHost host;
  host.onPump = [&] { session.StopRequested = true; };
  EXPECT_EQ(RunTngSweep(session, Texts("0", "5", "1", "99", "1"), '.', host).kind,
            SweepKind::DepthRangeTooSmall);
  EXPECT_EQ(host.Messages().back(),
            "Depth difference must be greater average distance between profile points");
  EXPECT_FALSE(session.StopRequested);

  host.onPump = nullptr;
  EXPECT_EQ(RunTngSweep(session, Texts("0", "150", "1", "99", "1"), '.', host).kind,
            SweepKind::Completed);
  EXPECT_EQ(session.SweptN.size(), 100u);
}

// ---------------------------------------------------------------------------------------
// The grid rows cannot be allocated: the message, the work arrays freed, and every later
// sweep refused until a profile is loaded again.

TEST(GridAllocation, FailureFreesTheArraysAndBlocksTheNextSweep) {
  TngSession session;
  LoadBody(session, 12);  // 10 m spacing: 9001 levels make rows of 36 KB
  RecordingSweepHost host;
  {
    testing_support::FailNextLargeAllocation failure(30'000);
    const SweepOutcome failed =
        RunTngSweep(session, Texts("0", "90000", "1", "11", "1"), '.', host);
    EXPECT_EQ(failed.kind, SweepKind::OutOfMemory);
    EXPECT_FALSE(IsRefusal(failed.kind));
    EXPECT_EQ(failed.message, "Error - low free memory for grids");
    EXPECT_TRUE(failure.fired());
  }
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Error - low free memory for grids"});
  EXPECT_FALSE(session.ProfileBuffersAllocated);
  EXPECT_FALSE(session.GridBuffersAllocated);
  EXPECT_TRUE(session.ProfileValues.empty());
  EXPECT_EQ(host.Count("AdvanceProgress"), 0);

  RecordingSweepHost second;
  EXPECT_EQ(RunTngSweep(session, Texts("0", "50", "1", "11", "1"), '.', second).kind,
            SweepKind::NoProfile);
  EXPECT_EQ(second.Messages(), std::vector<std::string>{kLoadFirst});

  RecordingMessageSink sink;
  ASSERT_TRUE(AllocProfileBuffers(session, sink));  // what loading the profile again does
  RecordingSweepHost third;
  EXPECT_EQ(RunTngSweep(session, Texts("0", "50", "1", "11", "1"), '.', third).kind,
            SweepKind::Completed);
}

// ---------------------------------------------------------------------------------------
// Depths are read with the user's decimal separator.

TEST(SweepFields, DepthsUseTheGivenDecimalSeparator) {
  TngSession session;
  LoadBody(session);
  RecordingSweepHost host;
  ASSERT_EQ(RunTngSweep(session, Texts("2,5", "150,5", "1", "9", "4"), ',', host).kind,
            SweepKind::Completed);
  EXPECT_EQ(session.TopZ, -2.5);
  EXPECT_EQ(session.BottomZ, -150.5);
  RecordingSweepHost dotHost;
  EXPECT_EQ(RunTngSweep(session, Texts("2.5", "150", "1", "9", "4"), ',', dotHost).kind,
            SweepKind::NotANumber);
  EXPECT_EQ(dotHost.Messages(), std::vector<std::string>{"2.5 Is not a number"});
}

// The plan a front end checks its outputs against before the sweep is the sweep's own:
// planned exactly when the sweep accepts the N* texts, with the range it visits and the
// N* it shows.
TEST(PlanSweep, AgreesWithTheSweep) {
  struct Case {
    const char* n1;
    const char* n2;
    const char* step;
  };
  for (const Case c : {Case{"1", "99", "1"}, Case{"1", "500", "7"}, Case{"3", "30", "4"},
                       Case{"1", "99", "98"}, Case{"0", "99", "1"}, Case{"5", "5", "1"},
                       Case{"1", "99", "99"}, Case{"1", "99", "0"}, Case{"1", "99", "-2"},
                       Case{"x", "99", "1"}, Case{"1", "1e2", "1"}, Case{"1", "99", ""}}) {
    TngSession session;
    LoadBody(session);
    const SweepFieldTexts fields = Texts("0", "150", c.n1, c.n2, c.step);
    const std::optional<PlannedSweep> plan = PlanSweep(session, fields);
    RecordingSweepHost host;
    const SweepOutcome outcome = RunTngSweep(session, fields, '.', host);
    const std::string label = std::string(c.n1) + " " + c.n2 + " " + c.step;
    ASSERT_EQ(plan.has_value(), outcome.kind == SweepKind::Completed) << label;
    if (!plan) continue;
    EXPECT_EQ(plan->firstN, session.NFirst) << label;
    EXPECT_EQ(plan->lastN, session.NLast) << label;
    EXPECT_EQ(plan->step, session.NStep) << label;
    EXPECT_EQ(plan->shownN, session.NCurrent) << label;
  }
}

}  // namespace
}  // namespace quilmar
