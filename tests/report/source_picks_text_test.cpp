// The summary lines of the source picks: their exact form, rounding, numbering, and the
// one line for none.
#include "report/source_picks_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilmar {
namespace {

// Builds a pick from the values that go into a summary line. Fields without a parameter here, such
// as readBelowSweepTo, keep their defaults, so a test that needs one sets it on the returned pick.
SourcePick Pick(double depth, double low, double high, double distance, int32_t nStar,
                double gn, SourceKind kind = SourceKind::Cylinder) {
  // The braces fill the first six members of SourcePick by position. The first four are all passed
  // as doubles, so swapping two of those in the struct would still compile and put the wrong
  // values under the labels.
  SourcePick pick{depth, low, high, distance, nStar, gn};
  pick.kind = kind;
  return pick;
}

TEST(SourcePicksText, OneLinePerSourceInTheFixedForm) {
  struct Case {
    const char* name;
    SourcePick pick;
    const char* line;
  };
  // Depth and distance are expected with one decimal, the range in whole metres and Gn with two:
  // 148.46 gives 148.5, 139.6 to 160.4 gives 140-160, and 5.6149 gives 5.61. A distance of -0.04
  // rounds to zero at one decimal, where plain printf formatting would leave "-0.0"; the line must
  // show 0.0.
  const Case cases[] = {
      {"as written in the guide", Pick(148.5, 140, 160, 512.3, 27, 5.61),
       "source 1: depth 148.5 m (range 140-160 m), distance 512.3 m, N* 27, Gn 5.61, kind cylinder\n"},
      {"rounded", Pick(148.46, 139.6, 160.4, 512.26, 27, 5.6149),
       "source 1: depth 148.5 m (range 140-160 m), distance 512.3 m, N* 27, Gn 5.61, kind cylinder\n"},
      {"whole numbers keep their decimals", Pick(150, 140, 160, 500, 31, 6),
       "source 1: depth 150.0 m (range 140-160 m), distance 500.0 m, N* 31, Gn 6.00, kind cylinder\n"},
      {"no negative zero", Pick(12.04, 0, 30.2, -0.04, 9, 2.004, SourceKind::Compact),
       "source 1: depth 12.0 m (range 0-30 m), distance 0.0 m, N* 9, Gn 2.00, kind compact\n"},
      {"a slab's edge", Pick(150, 100, 200, 600, 13, 3.26, SourceKind::Contact),
       "source 1: depth 150.0 m (range 100-200 m), distance 600.0 m, N* 13, Gn 3.26, kind contact\n"},
      {"none of the kinds", Pick(150, 100, 200, 600, 13, 3.26, SourceKind::None),
       "source 1: depth 150.0 m (range 100-200 m), distance 600.0 m, N* 13, Gn 3.26, kind none\n"},
  };
  // Each case is passed as a list of its own, which is why every expected line says source 1.
  for (const Case& c : cases) EXPECT_EQ(SourcePicksText({c.pick}), c.line) << c.name;
}

TEST(SourcePicksText, NumbersTheSourcesInTheirOrder) {
  // The two picks share depth, range and N*, so this also shows that alike sources are not merged
  // into one line.
  const std::vector<SourcePick> picks = {Pick(103.8, 87, 120, 299.9, 43, 4.63),
                                         Pick(103.8, 87, 120, 700.1, 43, 4.55)};
  EXPECT_EQ(SourcePicksText(picks),
            "source 1: depth 103.8 m (range 87-120 m), distance 299.9 m, N* 43, Gn 4.63, kind cylinder\n"
            "source 2: depth 103.8 m (range 87-120 m), distance 700.1 m, N* 43, Gn 4.55, kind cylinder\n");
}

TEST(SourcePicksText, SaysWhichSourcesWereReadBelowTheSweep) {
  std::vector<SourcePick> picks = {Pick(103.8, 87, 120, 299.9, 43, 4.63),
                                   Pick(2021.7, 1998, 2046, 700.1, 13, 3.18)};
  // Only the second pick gets a value, so the closing note must name source 2 alone, by the number
  // its own line carries. 2709.4 is written as 2709.
  picks[1].readBelowSweepTo = 2709.4;
  EXPECT_EQ(SourcePicksText(picks),
            "source 1: depth 103.8 m (range 87-120 m), distance 299.9 m, N* 43, Gn 4.63, kind cylinder\n"
            "source 2: depth 2021.7 m (range 1998-2046 m), distance 700.1 m, N* 13, Gn 3.18, kind cylinder\n"
            "sources: source 2 read from sections down to 2709 m, below the sweep's end depth\n");
}

TEST(SourcePicksText, NoneIsOneLineSayingWhereTheNoiseBegins) {
  struct Case {
    int32_t noiseFromTerm;
    const char* line;
  };
  // With 0 there is no term to name and the bracket is left out; with 26 the same reason is
  // followed by it.
  const Case cases[] = {
      {0, "sources: none found: no closed maximum of Gn peaks against N* before the noise\n"},
      {26, "sources: none found: no closed maximum of Gn peaks against N* before the noise "
           "(the profile's terms are noise from term 26 on)\n"},
  };
  // The third argument is left at its default here. Passing true, as below, changes the reason but
  // keeps the bracket about the noise.
  for (const Case& c : cases) EXPECT_EQ(SourcePicksText({}, c.noiseFromTerm), c.line);
  // The sections named readings, and the fit found the profile needs none of them.
  EXPECT_EQ(SourcePicksText({}, 26, true),
            "sources: none found: no body at the maxima of Gn explains the profile beyond its "
            "noise (the profile's terms are noise from term 26 on)\n");
  // Sources found: the noise is not mentioned.
  EXPECT_EQ(SourcePicksText({Pick(150, 140, 160, 500, 31, 6)}, 26),
            "source 1: depth 150.0 m (range 140-160 m), distance 500.0 m, N* 31, Gn 6.00, kind cylinder\n");
}

}  // namespace
}  // namespace quilmar
