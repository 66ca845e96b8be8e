// What an x-y chart of a report figure shows: its series, marks and titles. No Qt, so the
// batch tool can ask for charts without linking Qt.
#pragma once

#include <string>
#include <vector>

namespace quilmar {

struct ChartSeries {
  std::vector<double> x;
  std::vector<double> y;  // NaN leaves a gap
  bool line = true;       // joined by lines
  bool points = false;    // each value marked with a dot
  std::string label;      // in the legend; empty: not listed
};

// A value to point at, for example the pick.
struct ChartMark {
  double x = 0;
  double y = 0;
  std::string label;
};

struct ChartFigure {
  std::string title;
  std::string xTitle;
  std::string yTitle;
  std::vector<ChartSeries> series;  // the first is drawn last, on top
  std::vector<ChartMark> marks;
  bool yDownward = false;  // values grow downward (depth)
};

}  // namespace quilmar
