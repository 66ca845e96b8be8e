// The source picks held to their targets on a fixed set of random bodies (seeds of our
// own) and on the committed examples, whose table in examples/README.md must list what
// the tool lists. The full evaluation, with many more profiles, is
// quilmar-pick-evaluation (docs/picking.md).
//
// Targets: no noise, every body right; noise of 0.5 % and 1 % of the peak, 9 picks in 10
// right; 2 %, 3 in 4; pairs of bodies, both named right in 3 cases of 4; single bodies,
// at most 1.5 sources listed on average; the true depth inside the stated range in 4
// cases of 5. On bodies that are neither a line nor a compact source (prisms and dipping
// sheets), the refined depths must do at least as well as the sections' own reading.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_host.h"
#include "report/source_picks_text.h"
#include "core/profile_reader.h"
#include "picks/source_picks.h"
#include "session/field_sweep.h"
#include "session/tng_session.h"
#include "pick_trials.h"

namespace quilmar::validation {
namespace {

constexpr int kProfilesPerSet = 12;
constexpr uint32_t kSeed = 1;

// The sets are those of quilmar-pick-evaluation 12 1: the set of noise level i is drawn
// from seed kSeed + i, the pairs from kSeed + 10.
struct SetCase {
  const char* name;
  double noiseShare;
  int atLeastRight;  // of kProfilesPerSet
};

TEST(SingleBodies, FirstPickRightFewListedDepthInRange) {
  const SetCase sets[] = {
      {"no noise", 0.0, kProfilesPerSet},
      {"noise 0.5 %", 0.005, 11},  // 9 in 10
      {"noise 1 %", 0.01, 11},     // 9 in 10
      {"noise 2 %", 0.02, 9},      // 3 in 4
  };
  int listed = 0, inRange = 0, trialsSeen = 0;
  for (std::size_t i = 0; i < std::size(sets); ++i) {
    const SetCase& c = sets[i];
    const std::vector<PickTrial> trials =
        SingleBodyTrials(kSeed + static_cast<uint32_t>(i), kProfilesPerSet, c.noiseShare);
    int right = 0;
    std::string misses;
    for (const PickTrial& trial : trials) {
      const std::vector<SourcePick> picks = SweepAndPick(trial);
      ++trialsSeen;
      listed += static_cast<int>(picks.size());
      const bool hit = !picks.empty() && Right(picks.front(), trial.bodies.front());
      right += hit;
      inRange += !picks.empty() && InRange(picks.front(), trial.bodies.front());
      if (!hit) misses += "\n  " + Describe(trial) + ": " + Describe(picks);
    }
    EXPECT_GE(right, c.atLeastRight) << c.name << ", misses:" << misses;
  }
  EXPECT_LE(listed, 1.5 * trialsSeen);
  EXPECT_GE(5 * inRange, 4 * trialsSeen) << "true depth inside the first pick's range: "
                                          << inRange << " of " << trialsSeen;
}

TEST(TwoBodies, BothNamedAndTheirDepthsInRange) {
  const double noiseShares[] = {0.0, 0.005, 0.01};
  for (std::size_t i = 0; i < std::size(noiseShares); ++i) {
    const std::vector<PickTrial> trials =
        TwoBodyTrials(kSeed + 10 + static_cast<uint32_t>(i), kProfilesPerSet, noiseShares[i]);
    const PickScore score = ScoreTrials(trials);
    EXPECT_GE(4 * score.right, 3 * kProfilesPerSet) << "noise " << noiseShares[i];
    EXPECT_GE(5 * score.inRange, 4 * score.named) << "noise " << noiseShares[i];
    EXPECT_LE(score.listed, 2 * kProfilesPerSet + 2) << "noise " << noiseShares[i];
  }
}

// Off the fit's model: the refinement must not lose what the sections read.
TEST(ExtendedBodies, RefinedDepthsDoAtLeastAsWellAsTheSections) {
  const double noiseShares[] = {0.0, 0.01, 0.02};
  for (std::size_t i = 0; i < std::size(noiseShares); ++i) {
    const PickScore score = ScoreTrials(
        ExtendedBodyTrials(kSeed + 20 + static_cast<uint32_t>(i), kProfilesPerSet, noiseShares[i]));
    EXPECT_GE(score.right, score.sectionsRight) << "noise " << noiseShares[i];
    EXPECT_LE(score.listed, 1.5 * kProfilesPerSet) << "noise " << noiseShares[i];
  }
}

// The committed examples, swept as the batch tool sweeps them with --h2 400.
struct ExampleCase {
  const char* file;
  std::vector<Body> bodies;  // each must be named right, in this order of strength or not
  bool named;                // false: the known misses, held only to the range
  SourceKind kind;           // of every source named
};
void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.file; }

std::vector<SourcePick> PickExample(const std::string& file) {
  auto session = std::make_unique<TngSession>();
  SetSessionStartValues(*session, kPanelWidth, kPanelHeight);
  std::ostringstream messages;
  BatchSweepHost host({session->Profile(), session->Section(), session->Results(), session->Image()},
                      messages, nullptr, false, nullptr);
  const ProfileReadRequest request{std::string(QUILMAR_SOURCE_DIR) + "/examples/" + file, 0, 1,
                                   '.'};
  EXPECT_EQ(ReadProfile(session->Profile(), session->Flags(), request, host).kind, ProfileLoadKind::Loaded) << file;
  const ProfileDefaults defaults = DefaultsForProfile(*session, '.');
  EXPECT_EQ(RunTngSweep(*session, {"0", "400", "1", defaults.lastNText, defaults.stepText},
                        '.', host).kind,
            SweepKind::Completed)
      << messages.str();
  const std::vector<SourcePick> followed = host.SourcePicks();
  const std::vector<SourcePick> after =
      PickSources(session->Profile(), session->Section(), session->Results());
  EXPECT_EQ(Describe(followed), Describe(after)) << "the batch tool and PickSources differ";
  return followed;
}

Body At(double x, double depth) {
  Body body;
  body.x = x;
  body.depth = depth;
  return body;
}

class Examples : public testing::TestWithParam<ExampleCase> {};

TEST_P(Examples, NameTheirSources) {
  const ExampleCase& c = GetParam();
  const std::vector<SourcePick> picks = PickExample(c.file);
  ASSERT_EQ(picks.size(), c.bodies.size()) << Describe(picks);
  for (const Body& body : c.bodies) {
    bool found = false;
    for (const SourcePick& pick : picks) {
      if ((!c.named || Right(pick, body)) && InRange(pick, body)) found = true;
    }
    EXPECT_TRUE(found) << "x " << body.x << ", depth " << body.depth << ": " << Describe(picks);
  }
  for (const SourcePick& pick : picks) {
    EXPECT_EQ(SourceKindName(pick.kind), std::string(SourceKindName(c.kind))) << Describe(picks);
    if (pick.kind != SourceKind::Contact) continue;
    // The slab's top and bottom at the edge, within the range.
    EXPECT_LE(pick.depthLow, pick.top);
    EXPECT_GE(pick.depthHigh, pick.bottom);
    EXPECT_LT(pick.top, pick.depth);
    EXPECT_GT(pick.bottom, pick.depth);
  }
}

// The row of examples/README.md's table for `file`; empty when there is none.
std::string ReadmeRow(const std::string& file) {
  std::ifstream readme(std::string(QUILMAR_SOURCE_DIR) + "/examples/README.md");
  const std::string start = "| `" + file + "` |";
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return {};
}

// The examples' table lists what the tool lists now: each source's line after its
// "source N: ", or "none" when there is no source.
TEST_P(Examples, TheReadmeTableListsTheirSourcesAsTheToolDoes) {
  const ExampleCase& c = GetParam();
  const std::string row = ReadmeRow(c.file);
  ASSERT_FALSE(row.empty()) << "examples/README.md has no row for " << c.file;
  const std::vector<SourcePick> picks = PickExample(c.file);
  if (picks.empty()) {
    EXPECT_NE(row.find("| none"), std::string::npos) << row;
    return;
  }
  std::istringstream lines(SourcePicksText(picks));
  for (std::string line; std::getline(lines, line);) {
    const std::string listed = line.substr(line.find(": ") + 2);
    EXPECT_NE(row.find(listed), std::string::npos) << "tool: " << line << "\nREADME: " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Examples,
    testing::Values(ExampleCase{"cylinder_100m.txt", {At(500, 100)}, true, SourceKind::Cylinder},
                    ExampleCase{"cylinder_150m.txt", {At(500, 150)}, true, SourceKind::Cylinder},
                    ExampleCase{"cylinder_200m.txt", {At(500, 200)}, true, SourceKind::Cylinder},
                    ExampleCase{"sphere_100m.txt", {At(500, 100)}, true, SourceKind::Compact},
                    ExampleCase{"sphere_150m.txt", {At(500, 150)}, true, SourceKind::Compact},
                    ExampleCase{"two_cylinders_100m.txt", {At(300, 100), At(700, 100)}, true,
                                SourceKind::Cylinder},
                    // A slab from 100 to 200 m: named at its edge, midway down.
                    ExampleCase{"step_100m_200m.txt", {At(600, 150)}, true, SourceKind::Contact},
                    // The noise (uniform, +-4 % of the peak) cuts the series short; the
                    // sections alone read it 26 % too shallow.
                    ExampleCase{"noisy_cylinder_150m.txt", {At(400, 150)}, true,
                                SourceKind::Cylinder},
                    // 101 points: the track still rises at N* = 100, but the noise floor
                    // reads it where the terms reach it, and the fit places it.
                    ExampleCase{"cylinder_50m.txt", {At(500, 50)}, true, SourceKind::Cylinder}),
    [](const testing::TestParamInfo<ExampleCase>& param) {
      std::string name = param.param.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace quilmar::validation
