// The sweep's progress line on a terminal.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quilmar {
namespace {

// Fractions of a second are cut, not rounded (7.9 gives 0:07), and the hours field shows only once
// an hour is reached: 3723 = 3600 + 2 * 60 + 3. Negative and infinite times read 0:00.
TEST(DurationText, MinutesAndSecondsThenHours) {
  EXPECT_EQ(DurationText(0), "0:00");
  EXPECT_EQ(DurationText(7.9), "0:07");
  EXPECT_EQ(DurationText(725), "12:05");
  EXPECT_EQ(DurationText(3723), "1:02:03");
  EXPECT_EQ(DurationText(-3), "0:00");
  EXPECT_EQ(DurationText(1.0 / 0.0), "0:00");
}

TEST(ProgressLineText, DoneOfTotalElapsedAndRemaining) {
  // With nothing done there is no rate to extrapolate from, so the remaining time is dashes.
  EXPECT_EQ(ProgressLineText(0, 100, 0.2),
            "[--------------------]  0/100 N*  elapsed 0:00  remaining --:--");
  // The bar has 20 cells, so a quarter fills 5; 25 in 10 s leaves 75 at the same rate, 30 s.
  EXPECT_EQ(ProgressLineText(25, 100, 10),
            "[#####---------------]  25/100 N*  elapsed 0:10  remaining 0:30");
  EXPECT_EQ(ProgressLineText(100, 100, 61),
            "[####################]  100/100 N*  elapsed 1:01  remaining 0:00");
}

TEST(ProgressBar, DrawsInPlaceAndEndsWithTheLastCount) {
  std::ostringstream terminal;
  ProgressBar bar(terminal);
  bar.Start(3);
  bar.Draw();
  for (int i = 0; i < 3; ++i) {
    bar.Advance();
    bar.Draw();  // within 0.1 s only the last count is sure to be drawn
  }
  bar.Finish();
  const std::string text = terminal.str();
  EXPECT_EQ(text.rfind('\r', 0), 0u);
  EXPECT_NE(text.find("0/3 N*"), std::string::npos);
  EXPECT_NE(text.find("3/3 N*"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // The only newline is the last character, so no redraw may move on to a new line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST(ProgressBar, FinishWithoutADrawWritesNothing) {
  std::ostringstream terminal;
  ProgressBar bar(terminal);
  bar.Start(5);
  bar.Advance();
  bar.Finish();
  EXPECT_TRUE(terminal.str().empty());
}

}  // namespace
}  // namespace quilmar
