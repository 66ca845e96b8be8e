// The texts the window builds from values.
#include "app/window_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace quilmar {
namespace {

TEST(LastNCaption, NamesTheLargestUsefulLastN) {
  struct Case {
    int32_t pointCount;
    const char* largest;
  };
  const Case cases[] = {{101, "100"},
                        {250, "249"},
                        {10000, "9999"},
                        {1, "0"},
                        {0, "-1"},
                        // A count read from a damaged settings file: no overflow.
                        {std::numeric_limits<int32_t>::min(), "-2147483649"}};
  for (const Case& c : cases) {
    EXPECT_EQ(LastNCaption(c.pointCount),
              std::string("End number of Fourier coeff. N*(max ") + c.largest + ")")
        << c.pointCount;
  }
}

// A profile not yet saved under a name leaves the title without its dash; depths are
// whole metres, rounded.
TEST(SectionViewTexts, TitleAndSourceLabel) {
  EXPECT_EQ(SectionViewTitle(30, "line.txt"), "Gn for N* = 30  -  line.txt");
  EXPECT_EQ(SectionViewTitle(7, ""), "Gn for N* = 7");
  EXPECT_EQ(SourceMarkLabel(2, 120.4, 99.4, 140.6, 12), "S2: 120 m (99-141), N* 12");
  EXPECT_EQ(SourceMarkLabel(1, 146.1, 100.2, 193.4, 13, "contact"),
            "S1: 146 m (100-193), N* 13, contact");
}

}  // namespace
}  // namespace quilmar
