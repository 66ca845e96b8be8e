// The method on models with known sources: the first interior maximum of Gn max against
// N* must put the section's maximum at the source.
//
// Every model is a committed example file: a 0 to 1000 m profile of 101 points, swept
// with h1 = 0, h2 = 400 m and N* = 1..100 by 1, as the window would be set for it.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "cli/batch_host.h"
#include "report/sweep_summary.h"
#include "core/profile_reader.h"
#include "engine/tng_field.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"

namespace quilmar {
namespace {

struct SweptModel {
  std::unique_ptr<TngSession> session = std::make_unique<TngSession>();
  std::ostringstream messages;
  std::unique_ptr<BatchSweepHost> host;
};

std::unique_ptr<SweptModel> SweepModel(const std::string& fileName) {
  auto model = std::make_unique<SweptModel>();
  TngSession& s = *model->session;
  SetSessionStartValues(s, kPanelWidth, kPanelHeight);
  model->host = std::make_unique<BatchSweepHost>(
      BatchSweepHost::Observed{s.Profile(), s.Section(), s.Results(), s.Image()}, model->messages,
      nullptr, false, nullptr);
  const ProfileReadRequest request{std::string(QUILMAR_SOURCE_DIR) + "/examples/" + fileName, 0,
                                   1, '.'};
  EXPECT_EQ(ReadProfile(s.Profile(), s.Flags(), request, *model->host).kind,
            ProfileLoadKind::Loaded)
      << fileName;
  EXPECT_EQ(s.PointCount, 101);
  EXPECT_EQ(RunTngSweep(s, {"0", "400", "1", "100", "1"}, '.', *model->host).kind,
            SweepKind::Completed)
      << model->messages.str();
  EXPECT_EQ(s.DepthStep, 10.0);
  return model;
}

// What the rule finds at sweep entry s.
struct Finding {
  int32_t nStar = 0;
  double depth = 0;     // metres, positive down
  double distance = 0;  // metres along the profile
  SectionPeak peak;
};

Finding FindingAt(SweptModel& model, int32_t s) {
  const TngSession& session = *model.session;
  Finding f;
  f.nStar = static_cast<int32_t>(session.SweptN[s]);
  f.depth = -session.DepthOfGnMaxByN[s];
  f.peak = model.host->Peaks().at(f.nStar);
  f.distance = PointDistance(session.Profile(), f.peak.point);
  return f;
}

std::string Describe(const Finding& f) {
  std::ostringstream text;
  text << "N* = " << f.nStar << ", depth " << f.depth << " m, distance " << f.distance
       << " m (point " << f.peak.point << ", level " << f.peak.level << ")";
  return text.str();
}

struct SourceCase {
  const char* name;
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
  const char* file;
  double depth;  // true depth of the centre, metres
  double x;      // true distance of the centre, metres
};

class SingleSource : public testing::TestWithParam<SourceCase> {};

TEST_P(SingleSource, FirstMaximumLiesAtTheSource) {
  const SourceCase& c = GetParam();
  const std::unique_ptr<SweptModel> model = SweepModel(c.file);
  const std::optional<int32_t> s = FirstInteriorMaximum(model->session->GnMaxByN);
  ASSERT_TRUE(s.has_value()) << c.file << ": Gn max has no interior maximum";
  const Finding f = FindingAt(*model, *s);
  // Within one depth level and one point spacing, both 10 m here.
  const double depthTolerance = model->session->DepthStep;
  const double distanceTolerance = model->session->PointSpacing;
  EXPECT_LE(std::fabs(f.depth - c.depth), depthTolerance) << Describe(f);
  EXPECT_LE(std::fabs(f.distance - c.x), distanceTolerance) << Describe(f);
  RecordProperty("finding", Describe(f));
}

INSTANTIATE_TEST_SUITE_P(
    Models, SingleSource,
    testing::Values(SourceCase{"Cylinder100m", "cylinder_100m.txt", 100, 500},
                    SourceCase{"Cylinder150m", "cylinder_150m.txt", 150, 500},
                    SourceCase{"Cylinder200m", "cylinder_200m.txt", 200, 500},
                    SourceCase{"Sphere100m", "sphere_100m.txt", 100, 500},
                    SourceCase{"Sphere150m", "sphere_150m.txt", 150, 500}),
    [](const testing::TestParamInfo<SourceCase>& tested) { return std::string(tested.param.name); });

// Known limit: a source at 50 m needs more terms than 101 points give. Gn max still rises
// at N* = 100, so the rule finds no maximum; the largest Gn max of the sweep is that of
// the last N*, and its depth is reported.
TEST(ShallowSource, Cylinder50mHasNoMaximumWithin101Points) {
  const std::unique_ptr<SweptModel> model = SweepModel("cylinder_50m.txt");
  const TngSession& s = *model->session;
  EXPECT_FALSE(FirstInteriorMaximum(s.GnMaxByN).has_value());
  std::size_t largest = 1;
  for (std::size_t i = 2; i < s.GnMaxByN.size(); ++i) {
    if (s.GnMaxByN[i] > s.GnMaxByN[largest]) largest = i;
  }
  EXPECT_EQ(largest, s.GnMaxByN.size() - 1) << "Gn max no longer rises to the last N*";
  const Finding f = FindingAt(*model, static_cast<int32_t>(largest));
  RecordProperty("largest_gn_max_at", Describe(f));
  std::cout << "cylinder at 50 m: largest Gn max at " << Describe(f) << "\n";
}

// True when Gn at (point, level) is at least that of its eight neighbours.
bool IsLocalMaximum(const ProfileData& profile, const SectionData& section, int32_t point,
                    int32_t level) {
  const int32_t k = section.DepthLevelCount;
  const float centre = section.GridRows[point - 1][k - level];
  for (int32_t dj = -1; dj <= 1; ++dj) {
    for (int32_t dk = -1; dk <= 1; ++dk) {
      const int32_t j = point + dj;
      const int32_t l = level + dk;
      if ((dj == 0 && dk == 0) || j < 1 || j > profile.PointCount || l < 1 || l > k) continue;
      if (section.GridRows[j - 1][k - l] > centre) return false;
    }
  }
  return true;
}

// The largest Gn of the section among the points whose x lies in [xFrom, xTo).
SectionPeak LargestBetween(const ProfileData& profile, const SectionData& section, double xFrom,
                           double xTo) {
  SectionPeak peak;
  float best = 0;
  for (int32_t level = 1; level <= section.DepthLevelCount; ++level) {
    for (int32_t j = 1; j <= profile.PointCount; ++j) {
      const double x = PointDistance(profile, j);
      const float value = section.GridRows[j - 1][section.DepthLevelCount - level];
      if (x < xFrom || x >= xTo || value >= 1e38f) continue;
      if (peak.point == 0 || value > best) {
        best = value;
        peak = {j, level};
      }
    }
  }
  return peak;
}

// Two cylinders at 300 m and 700 m, 100 m deep.
//
// Known miss of the rule as it stands: the first interior maximum of Gn max is at N* = 5,
// where the section peaks at the first profile point, an end effect of a five-term series.
// The first maximum of the same rule whose section peaks inside the section shows both
// sources as two separate maxima.
TEST(TwoSources, SeparateMaximaAtBothCylinders) {
  const std::unique_ptr<SweptModel> model = SweepModel("two_cylinders_100m.txt");
  TngSession& s = *model->session;
  const std::optional<int32_t> first = FirstInteriorMaximum(s.GnMaxByN);
  ASSERT_TRUE(first.has_value());
  const Finding literal = FindingAt(*model, *first);
  RecordProperty("first_interior_maximum", Describe(literal));
  EXPECT_FALSE(PeakInsideSection(s.Profile(), s.Section(), literal.peak))
      << "the first maximum now peaks inside the section: " << Describe(literal);

  const std::optional<int32_t> inside =
      FirstMaximumInsideSection(s.Profile(), s.Section(), s.Results(), model->host->Peaks());
  ASSERT_TRUE(inside.has_value());
  const Finding f = FindingAt(*model, *inside);
  RecordProperty("first_maximum_inside", Describe(f));
  ComputeTngField(s.Profile(), s.Section(), f.nStar);
  const double depthTolerance = s.DepthStep;
  const double distanceTolerance = s.PointSpacing;
  for (const double x : {300.0, 700.0}) {
    const SectionPeak peak = LargestBetween(s.Profile(), s.Section(), x - 200, x + 200);
    ASSERT_NE(peak.point, 0);
    const double depth = std::fabs(s.DepthLevels[peak.level]);
    EXPECT_LE(std::fabs(PointDistance(s.Profile(), peak.point) - x), distanceTolerance)
        << "N* = " << f.nStar << ", point " << peak.point;
    EXPECT_LE(std::fabs(depth - 100), depthTolerance) << "N* = " << f.nStar;
    EXPECT_TRUE(IsLocalMaximum(s.Profile(), s.Section(), peak.point, peak.level))
        << "no separate maximum near x = " << x << " at N* = " << f.nStar;
  }
}

}  // namespace
}  // namespace quilmar
