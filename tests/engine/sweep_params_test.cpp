// The sweep on numbers: its checks refuse what the window's fields refuse, in the same
// order and with the same texts, and its observer sees the start, each N* and a stop.
#include "engine/sweep_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tng_sweep.h"
#include "engine_test_support.h"
#include "session/field_sweep.h"

namespace quilmar {
namespace {

using testing_support::LoadSyntheticProfile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN and either infinity all become an absent value with the text "nan", which the refusal then
// quotes: Depth(kNaN) must lead to "nan Is not a number". A finite depth leaves the text empty.
ReadParam<double> Depth(double value) {
  if (std::isfinite(value)) return {value, {}};
  return {std::nullopt, "nan"};
}
ReadParam<int32_t> Whole(int32_t value) { return {value, {}}; }
// A field whose text gave no number: the value is absent and the text is kept, so Unread("1.5")
// can be refused as "1.5 Is not a number".
ReadParam<int32_t> Unread(const char* text) { return {std::nullopt, text}; }

// `message` is compared when a refusal is expected; an accepted case leaves it empty.
struct CheckCase {
  const char* name;
  ReadSweepParams read;
  SweepKind kind;  // Completed: accepted
  const char* message;
};
// googletest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class SweepParamsCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(SweepParamsCheck, RefusesAsTheFieldsDo) {
  const CheckCase& c = GetParam();
  SweepParams params;
  const std::optional<SweepOutcome> refused = CheckSweepParams(c.read, 100, params);
  // An accepted case must hold values for N1 and N2, since both are dereferenced here. The filled
  // `params` then go through the overload for plain numbers, which has to accept them too.
  if (c.kind == SweepKind::Completed) {
    ASSERT_FALSE(refused) << refused->message;
    EXPECT_EQ(params.firstN, *c.read.firstN.value);
    EXPECT_EQ(params.lastN, *c.read.lastN.value);  // as given; the sweep cuts it
    EXPECT_EQ(params.threads, c.read.threads);
    EXPECT_FALSE(CheckSweepParams(params, 100));
    return;
  }
  // ASSERT rather than EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, c.kind);
  EXPECT_EQ(refused->message, c.message);
}

// Each case is checked against 100 points. In LastNCutToThePoints N2 = 500 is cut to 100, which is
// not above N1 = 100; in StepBeyondTheRange the step 9 exceeds 9 - 1 = 8. The names become part of
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepParamsCheck,
    testing::Values(
        CheckCase{"Accepted", {Depth(0), Depth(60), Whole(1), Whole(500), Whole(5), 3},
                  SweepKind::Completed, ""},
        CheckCase{"NaNDepthIsNoNumber", {Depth(0), Depth(kNaN), Whole(1), Whole(99), Whole(5)},
                  SweepKind::NotANumber, "nan Is not a number"},
        // The depths are judged before N1 is read at all.
        CheckCase{"DepthsBeforeAnUnreadN1", {Depth(60), Depth(10), Unread("x"), Whole(99), Whole(5)},
                  SweepKind::EndDepthNotDeeper, "End depth must be greater than start depth"},
        CheckCase{"UnreadStepAfterGoodN", {Depth(0), Depth(60), Whole(1), Whole(99), Unread("1.5")},
                  SweepKind::NotANumber, "1.5 Is not a number"},
        CheckCase{"LastNCutToThePoints", {Depth(0), Depth(60), Whole(100), Whole(500), Whole(1)},
                  SweepKind::LastNNotAboveFirst, "End number must be greater than start number"},
        CheckCase{"StepBeyondTheRange", {Depth(0), Depth(60), Whole(1), Whole(9), Whole(9)},
                  SweepKind::StepTooLarge, "Step number must be less than end number minus start number"},
        CheckCase{"StepZero", {Depth(0), Depth(60), Whole(1), Whole(9), Whole(0)},
                  SweepKind::StepTooSmall, "Step number must be >= than 1"}),
    [](const auto& p) { return std::string(p.param.name); });

// Records what the engine tells its observer; stops after `stopAfter` N* when set.
class RecordingObserver : public SweepObserver {
 public:
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  // Goes into the same list as plain messages, without the second string, and answers Yes so that
  // a question never holds the sweep up.
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view, BoxButtons) override {
    messages.emplace_back(text);
    return BoxAnswer::Yes;
  }
  void SweepStarting(const SweepResults& results, int32_t count) override {
    // Stays empty when a sweep is refused before it starts, which the refusal test relies on.
    startedWith = {results.NFirst, results.NLast, results.NStep, count};
  }
  void AdvanceProgress() override { ++advanced; }
  // Counts reported N*, so with `stopAfter` = 3 it turns true at the third advance; 0 never stops.
  bool StopRequested() override { return stopAfter > 0 && advanced >= stopAfter; }
  bool ReadsSweptSections() const override { return readsSections; }

  std::vector<std::string> messages;
  std::vector<int32_t> startedWith;
  int advanced = 0;
  int stopAfter = 0;
  bool readsSections = false;
};

// A single peak of 200 at x = 400 (point 41), down to half that 100 away on either side.
void LoadBody(TngSession& session) {
  LoadSyntheticProfile(session, 100, 10.0, [](int32_t i) {
    const double x = (i - 1) * 10.0;
    return 200.0 / ((x - 400.0) * (x - 400.0) / 10000.0 + 1.0);
  });
}

TEST(SweepOnNumbers, RunsToTheShownSectionAndAgreesWithTheTexts) {
  TngSession byNumbers, byTexts;
  LoadBody(byNumbers);
  LoadBody(byTexts);
  RecordingObserver observer;
  const SweepOutcome swept = RunSweep(byNumbers, {0, 60, 1, 500, 5, 1}, observer);
  ASSERT_EQ(swept.kind, SweepKind::Completed);
  // N2 = 500 is cut to the 100 points, so N* runs 1, 6, ..., 96: (100 - 1) / 5 + 1 = 20 values.
  // The 75 expected below is not among them.
  EXPECT_EQ(observer.startedWith, (std::vector<int32_t>{1, 100, 5, 20}));
  EXPECT_EQ(observer.advanced, 20);
  EXPECT_EQ(byNumbers.NCurrent, 75);

  testing_support::RecordingSweepHost host;
  // The texts carry no thread count, so it is set on the session to match the 1 passed with the
  // numbers.
  byTexts.ComputeThreads = 1;
  ASSERT_EQ(RunTngSweep(byTexts, {"0", "60", "1", "500", "5"}, '.', host).kind,
            SweepKind::Completed);
  // Compared without a tolerance: both ways in must end in the same arithmetic.
  EXPECT_EQ(byNumbers.GnMaxByN, byTexts.GnMaxByN);
  EXPECT_EQ(byNumbers.DepthOfGnMaxByN, byTexts.DepthOfGnMaxByN);
  EXPECT_EQ(byNumbers.GnMax, byTexts.GnMax);
}

TEST(SweepOnNumbers, RefusesThroughTheObserver) {
  TngSession session;
  LoadBody(session);
  RecordingObserver observer;
  const SweepOutcome swept = RunSweep(session, {0, 60, 1, 99, 0, 0}, observer);
  EXPECT_EQ(swept.kind, SweepKind::StepTooSmall);
  // One message exactly: the refusal must be shown once, and nothing else with it.
  EXPECT_EQ(observer.messages, std::vector<std::string>{"Step number must be >= than 1"});
  EXPECT_TRUE(observer.startedWith.empty());
}

// A stop leaves the section of the N* it came after, whether or not the swept sections
// were formed as the sweep went.
TEST(SweepOnNumbers, StopsWithTheSectionOfTheLastNStar) {
  TngSession formed, skipped;
  std::vector<float> rows[2];
  int index = 0;
  for (TngSession* session : {&formed, &skipped}) {
    LoadBody(*session);
    RecordingObserver observer;
    observer.stopAfter = 3;
    // The one setting in which the two runs differ.
    observer.readsSections = session == &formed;
    EXPECT_EQ(RunSweep(*session, {0, 60, 1, 99, 5, 1}, observer).kind, SweepKind::Stopped);
    // The series starts with an unused 0 at index 0, so three swept N* make four entries.
    EXPECT_EQ(session->SweptN, (GrowableSequence{0, 1, 6, 11}));
    for (int32_t p = 1; p <= session->PointCount; ++p) {
      // Points count from 1 but `GridRows` from 0; each row holds one point's values over all
      // depth levels.
      const float* row = session->GridRows[static_cast<std::size_t>(p - 1)].get();
      rows[index].insert(rows[index].end(), row, row + session->DepthLevelCount);
    }
    ++index;
  }
  EXPECT_EQ(rows[0], rows[1]);
}

}  // namespace
}  // namespace quilmar
