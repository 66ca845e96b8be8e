// The texts of the profile report.
#include "report/profile_report.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/read_option_names.h"

namespace quilmar {

namespace {

// Only 1 takes the singular, so zero reads "0 points".
std::string Count(int64_t n, const char* one, const char* many) {
  return FormatInteger(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Adding 0.0 turns a negative zero into 0, so no figure reads "-0". Large values change to an
// exponent: 1234.5678 gives 1234.57, but 1234567 gives 1.23457e+06. The buffer has ample room for
// the longest such text.
std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value + 0.0);
  return text;
}

std::string NoDataLineText(const std::string& path, int32_t xColumn, int32_t cbaColumn) {
  return "no data line in " + path + " (distance in column " + ColumnLetterOfIndex(xColumn) +
         ", CBA in column " + ColumnLetterOfIndex(cbaColumn) + ")";
}

std::string ReaderReportText(const std::string& path, const ProfileReadReport& r) {
  std::string text = "read " + Count(r.points, "point", "points") + " from " +
                     Count(r.lines, "line", "lines") + " of " + path;
  // The order here is the order in which the reasons appear in the text.
  const std::vector<std::pair<int64_t, const char*>> skipped = {
      {r.commentLines, "comment"},
      {r.blankLines, "blank"},
      {r.textLines, "text"},
      {r.missingColumnLines, "without the chosen columns"},
      {r.outOfRangeLines, "with a number beyond the range of a double"}};
  // The sum decides whether the skipped part is written at all; reasons with a count of zero are
  // then left out one by one.
  int64_t total = 0;
  for (const auto& [count, why] : skipped) total += count;
  if (total > 0) {
    text += "; skipped " + Count(total, "line", "lines") + ":";
    // A space before the first reason written and a comma before each later one. It changes only
    // after a reason is written, so leading zero counts leave no stray comma.
    const char* separator = " ";
    for (const auto& [count, why] : skipped) {
      if (count == 0) continue;
      text += separator + FormatInteger(count) + " " + why;
      separator = ", ";
    }
  }
  if (r.equalDistancePairs > 0) {
    text += "; " + Count(r.equalDistancePairs, "pair", "pairs") + " of points at one distance";
  }
  if (r.reversed) text += "; the distances fell: the profile was turned round";
  return text + "\n";
}

// Does not test the spacing itself: the caller decides, by Uneven(), whether the warning is due.
std::string SpacingWarningText(const ProfileSpacing& s) {
  return "warning: the points are unevenly spaced (median gap " + Figure(s.medianGap) +
         " m, smallest " + Figure(s.smallestGap) + " m, largest " + Figure(s.largestGap) +
         " m, " + Count(s.equalDistancePairs, "pair", "pairs") +
         " at one distance), but the series takes them as even: point " +
         FormatInteger(s.largestShiftPoint) + " lies " + Figure(s.largestShift) + " m (" +
         Figure(s.largestShiftInGaps) +
         " median gaps) from where it puts it, so distances and depths are not true ones; "
         "--resample auto (or --resample STEP) gives an even profile\n";
}

// The step is rounded for reading, so 83.333333 shows as 83.3333, while the summary keeps the full
// value.
std::string ResamplingText(const ResampleSummary& r) {
  return "resampled at " + Figure(r.step) + " m: " + FormatInteger(r.pointsBefore) +
         " points before, " + FormatInteger(r.pointsAfter) + " after";
}

}  // namespace quilmar
