// The summary lines of the source picks: their exact form, rounding, numbering, and the
// one line for none.
#include "report/source_picks_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilmar {
namespace {

SourcePick Pick(double depth, double low, double high, double distance, int32_t nStar,
                double gn) {
  return {depth, low, high, distance, nStar, gn};
}

TEST(SourcePicksText, OneLinePerSourceInTheFixedForm) {
  struct Case {
    const char* name;
    SourcePick pick;
    const char* line;
  };
  const Case cases[] = {
      {"as written in the guide", Pick(148.5, 140, 160, 512.3, 27, 5.61),
       "source 1: depth 148.5 m (range 140-160 m), distance 512.3 m, N* 27, Gn 5.61\n"},
      {"rounded", Pick(148.46, 139.6, 160.4, 512.26, 27, 5.6149),
       "source 1: depth 148.5 m (range 140-160 m), distance 512.3 m, N* 27, Gn 5.61\n"},
      {"whole numbers keep their decimals", Pick(150, 140, 160, 500, 31, 6),
       "source 1: depth 150.0 m (range 140-160 m), distance 500.0 m, N* 31, Gn 6.00\n"},
      {"no negative zero", Pick(12.04, 0, 30.2, -0.04, 9, 2.004),
       "source 1: depth 12.0 m (range 0-30 m), distance 0.0 m, N* 9, Gn 2.00\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SourcePicksText({c.pick}), c.line) << c.name;
}

TEST(SourcePicksText, NumbersTheSourcesInTheirOrder) {
  const std::vector<SourcePick> picks = {Pick(103.8, 87, 120, 299.9, 43, 4.63),
                                         Pick(103.8, 87, 120, 700.1, 43, 4.55)};
  EXPECT_EQ(SourcePicksText(picks),
            "source 1: depth 103.8 m (range 87-120 m), distance 299.9 m, N* 43, Gn 4.63\n"
            "source 2: depth 103.8 m (range 87-120 m), distance 700.1 m, N* 43, Gn 4.55\n");
}

TEST(SourcePicksText, NoneIsOneLineSayingWhereTheNoiseBegins) {
  struct Case {
    int32_t noiseFromTerm;
    const char* line;
  };
  const Case cases[] = {
      {0, "sources: none found: no closed maximum of Gn peaks against N* before the noise\n"},
      {26, "sources: none found: no closed maximum of Gn peaks against N* before the noise "
           "(the profile's terms are noise from term 26 on)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SourcePicksText({}, c.noiseFromTerm), c.line);
  // Sources found: the noise is not mentioned.
  EXPECT_EQ(SourcePicksText({Pick(150, 140, 160, 500, 31, 6)}, 26),
            "source 1: depth 150.0 m (range 140-160 m), distance 500.0 m, N* 31, Gn 6.00\n");
}

}  // namespace
}  // namespace quilmar
