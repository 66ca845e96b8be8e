// Profiles at the edge of the double range, and profiles whose points share one x: the
// sweep either refuses with its message or gives a section of finite values and blanks,
// and a grid saved from it holds no NaN or infinity.
//
// Where Gn cannot be formed (the anomaly, its sums or its mean overflow, or the profile
// has no length) the node is blank, as a node without a value; with an anomaly that
// overflows everywhere the whole section is blank, like any all-blank section.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/profile_reader.h"
#include "engine/tng_field.h"
#include "session/field_sweep.h"
#include "gridfile/grid_saving.h"
#include "session/tng_session.h"
#include "tests/hardening/hardening_support.h"
#include "tests/support/recording_message_sink.h"
#include "tests/support/scratch_dir.h"

namespace quilmar {
namespace {

using testing_support::DrawingSweepHost;
using testing_support::NewSession;
using testing_support::ProfileText;
using testing_support::SavedGridIsFinite;
using testing_support::ScratchDir;
using testing_support::SectionIsFinite;

using Points = std::vector<std::pair<std::string, std::string>>;

// `count` points at x = 0, 10, 20, ... with the CBA texts of `cba`, repeated in turn.
Points Spaced(int count, const std::vector<std::string>& cba) {
  Points points;
  for (int i = 0; i < count; ++i) points.emplace_back(std::to_string(10 * i), cba[i % cba.size()]);
  return points;
}

// `count` points at the same x.
Points SameX(int count, const std::string& x) {
  Points points;
  for (int i = 0; i < count; ++i) points.emplace_back(x, std::to_string(i % 3));
  return points;
}

// Regression: the extremes started at +-1e38 and were only ever lowered or raised past
// them, so a profile lying wholly beyond 1e38 (or below -1e38) kept a start value.
struct ExtremesCase {
  const char* name;
  std::vector<std::string> x;
  double xMin;
  double xMax;
};
void PrintTo(const ExtremesCase& c, std::ostream* os) { *os << c.name; }

class ProfileExtremes : public testing::TestWithParam<ExtremesCase> {};

TEST_P(ProfileExtremes, AreThoseOfThePoints) {
  const ExtremesCase& c = GetParam();
  ScratchDir dir;
  Points points;
  for (const std::string& x : c.x) points.emplace_back(x, "1");
  auto session = NewSession();
  RecordingMessageSink messages;
  ProfileReadRequest request;
  request.path = dir.Write("profile.txt", ProfileText(points));
  ASSERT_EQ(ReadProfile(session->Profile(), session->Flags(), request, messages).kind,
            ProfileLoadKind::Loaded);
  EXPECT_EQ(session->XMin, c.xMin);
  EXPECT_EQ(session->XMax, c.xMax);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileExtremes,
    testing::Values(ExtremesCase{"AllAboveStartMinimum", {"2e38", "3e38", "5e38"}, 2e38, 5e38},
                    ExtremesCase{"AllBelowStartMaximum", {"-3e38", "-2e38"}, -3e38, -2e38},
                    ExtremesCase{"OnePointAtTheTop", {"1e308"}, 1e308, 1e308},
                    ExtremesCase{"BothEndsOfTheRange", {"-1e308", "0", "1e308"}, -1e308, 1e308}),
    [](const testing::TestParamInfo<ExtremesCase>& tested) { return std::string(tested.param.name); });

// Regression: a depth next to the largest double was shown with 15 digits, which round
// past the largest double, so the field no longer read it back and Exit failed to save.
constexpr double kGeneralFormatRelTol = 1e-14;  // 15 significant digits

TEST(TopOfTheRange, FieldTextsReadBackAsTheSameNumber) {
  const double largest = std::numeric_limits<double>::max();
  for (const double value : {largest, -largest, std::nextafter(largest, 0.0), 1.797693134862315e308,
                             1.7976931348623e308, 1e308, -2.5e-310}) {
    for (const char separator : {'.', ','}) {
      const std::string text = FormatGeneral(value, separator);
      const std::optional<double> back = ParseDouble(text, separator);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_NEAR(*back, value, kGeneralFormatRelTol * std::fabs(value)) << text;
    }
  }
  // Below the top the general format keeps its 15 digits.
  EXPECT_EQ(FormatGeneral(1.7976931348623e308, '.'), "1.7976931348623e+308");
  EXPECT_EQ(FormatGeneral(1.0 / 3.0, '.'), "0.333333333333333");
}

struct NonFiniteCase {
  const char* name;
  Points points;
  SweepFieldTexts fields;
  const char* refusal;  // the sweep's message, or nullptr when the sweep completes
  bool allBlank = false;  // a completed sweep whose sections can hold no value
};
void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

const NonFiniteCase kCases[] = {
    // The detrended anomaly is 1e308 - (-1e308): infinite.
    {"AnomalyOverflowsInDetrend", Spaced(40, {"1e308", "-1e308"}), {"0", "100", "1", "39", "1"},
     nullptr, true},
    // Each value is finite, and so is the detrended anomaly, but their sums overflow.
    {"AnomalySumsOverflow", Spaced(40, {"1.5e307", "-1.5e307", "1e307", "0"}),
     {"0", "100", "1", "39", "1"}, nullptr, true},
    // Near the top of the range but with room to sum: an ordinary section.
    {"LargeAnomalyThatFits", Spaced(40, {"1e300", "-3e299", "5e299", "0"}),
     {"0", "100", "1", "39", "1"}, nullptr},
    // A profile 1e308 m long has finite spacing and levels, but below about 5.7e307 m
    // the depth times pi overflows: those levels are blank, the ones above hold values.
    {"LengthNearTheTopOfTheRange", Points{{"0", "1"}, {"5e307", "3"}, {"7e307", "0"}, {"1e308", "2"}},
     {"0", "1.5e308", "1", "3", "1"}, nullptr},
    // XMax - XMin is infinite, and so is the spacing no depth range can exceed.
    {"LengthOverflows", Points{{"-1e308", "1"}, {"0", "2"}, {"1e308", "3"}},
     {"0", "100", "1", "3", "1"}, "Depth difference must be greater average distance between profile points"},
    // No length: the spacing is 0, so the levels never reach the end depth.
    {"AllXEqual", SameX(20, "5"), {"0", "100", "1", "19", "1"},
     "Overstep max. number of depth levels (10000)"},
    // No length, and a start depth already below the end depth gives one level: no
    // section, so the sweep refuses it.
    {"AllXEqualOneLevel", SameX(20, "5"), {"10", "-50", "1", "19", "1"},
     "Depth difference must be greater average distance between profile points"},
};

class NonFiniteProfile : public testing::TestWithParam<NonFiniteCase> {};

TEST_P(NonFiniteProfile, RefusesOrGivesAFiniteSectionAndGrid) {
  const NonFiniteCase& c = GetParam();
  ScratchDir dir;
  auto session = NewSession();
  TngSession& s = *session;
  RecordingMessageSink loadMessages;
  ProfileReadRequest request;
  request.path = dir.Write("profile.txt", ProfileText(c.points));
  ASSERT_EQ(ReadProfile(s.Profile(), s.Flags(), request, loadMessages).kind,
            ProfileLoadKind::Loaded);
  ASSERT_EQ(s.PointCount, static_cast<int32_t>(c.points.size()));

  DrawingSweepHost host(s.Profile(), s.Section(), s.Image());
  const bool completed = RunTngSweep(s, c.fields, '.', host).kind == SweepKind::Completed;
  if (c.refusal != nullptr) {
    EXPECT_FALSE(completed);
    EXPECT_EQ(host.messages, std::vector<std::string>{c.refusal});
    EXPECT_FALSE(s.ResultsReady);
    return;
  }
  ASSERT_TRUE(completed) << (host.messages.empty() ? "" : host.messages[0]);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.sectionsShown, 1);
  EXPECT_TRUE(SectionIsFinite(s));
  for (std::size_t i = 1; i < s.GnMaxByN.size(); ++i) {
    EXPECT_TRUE(std::isfinite(s.GnMaxByN[i])) << "GnMax of step " << i;
    EXPECT_TRUE(std::isfinite(s.DepthOfGnMaxByN[i])) << "depth of step " << i;
    if (c.allBlank) {
      EXPECT_EQ(s.GnMaxByN[i], -1e38) << "step " << i;
    }
  }
  if (c.allBlank) {
    EXPECT_EQ(s.SectionMin, 1e38);
    EXPECT_EQ(s.SectionMax, -1e38);
  } else {
    EXPECT_GT(s.GnMax, 0.0);
  }

  // Browsing to other N* keeps it finite, and so does what is saved.
  for (const int32_t n : {s.NFirst, s.NLast}) {
    ComputeTngField(s.Profile(), s.Section(), n);
    s.NCurrent = n;
    EXPECT_TRUE(SectionIsFinite(s)) << "N* " << n;
  }
  RecordingMessageSink saveMessages;
  ASSERT_EQ(SaveCurrentGrid(s, dir.PathOf("section.grd"), saveMessages).kind, GridSaveKind::Saved);
  EXPECT_TRUE(SavedGridIsFinite(GridFileNameForN(dir.PathOf("section.grd"), s.NCurrent)));
}

INSTANTIATE_TEST_SUITE_P(Cases, NonFiniteProfile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NonFiniteCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace quilmar
