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

}  // namespace
}  // namespace quilmar
