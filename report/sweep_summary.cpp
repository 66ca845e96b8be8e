// The choice of N* and the summary lines of the batch tool.
#include "report/sweep_summary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "report/sweep_table.h"
#include "core/number_text.h"
#include "engine/section_nodes.h"
#include "picks/first_interior_maximum.h"

namespace quilmar {

namespace {

// Gn values closer than this, relative, count as equal: at the smallest N* every node
// of a section holds (M - 1)/M, and the values differ by rounding alone.
constexpr double kGnEqualWithin = 1e-9;

// a is below b by more than rounding; false when either is NaN.
bool Below(double a, double b) {
  // The tolerance scales with the larger magnitude: 0.95 and 0.95 + 1e-10 differ by less than
  // 9.5e-10 and count as equal. A comparison with NaN is false, which gives the result for NaN
  // without a test of its own.
  return b - a > kGnEqualWithin * std::max(std::fabs(a), std::fabs(b));
}

// The value rounded to `decimals` decimals, in the general format.
std::string Rounded(double value, int decimals) {
  // Adding 0.0 keeps a small negative from printing as -0: -0.04 to one decimal rounds to -0.0 and
  // becomes 0.
  const double scale = std::pow(10.0, decimals);
  return FormatGeneral(std::round(value * scale) / scale + 0.0, '.');
}

std::string Metres(double value) { return Rounded(value, 1) + " m"; }

bool AtProfileEnd(const SectionPeak& peak, int32_t pointCount) {
  return peak.point == 1 || peak.point == pointCount;
}

}  // namespace

// Translates between two ways of counting: callers use entries from 1, the search a 0-based series
// without the placeholder. With from = 5 the search starts at index 4, and a maximum found at
// index 6 comes back as entry 7.
std::optional<int32_t> FirstInteriorMaximum(const GrowableSequence& gnMaxByN, int32_t from) {
  // With the placeholder alone there is nothing to search, and on an empty sequence size() - 1
  // below would wrap round.
  if (gnMaxByN.size() < 2) return std::nullopt;
  // Entry 0 is the placeholder: the series proper starts at entry 1.
  const std::span<const double> series(gnMaxByN.data() + 1, gnMaxByN.size() - 1);
  // Entry 1 has no neighbour before it and cannot be interior, so a smaller `from` is raised to 2.
  const std::optional<std::size_t> found =
      FirstInteriorMaximumOf(series, static_cast<std::size_t>(std::max(from, 2) - 1), kGnEqualWithin);
  if (!found) return std::nullopt;
  return static_cast<int32_t>(*found) + 1;
}

// Returns point 0 for a flat section, which the picks and the summary take as not located.
// LocateGnMaxNode skips this test and names a node even there.
SectionPeak LocateSectionPeak(const ProfileData& profile, const SectionData& section) {
  // In a flat section (the smallest N*) the place of the maximum is decided by rounding.
  if (!Below(section.SectionMin, section.SectionMax)) return {};
  return LocateGnMaxNode(profile, section);
}

// Searches the levels from the shallowest down for those at the stored depth, and in each takes
// the largest value of its row. The first level whose largest equals the stored maximum wins;
// failing that, the first level at that depth holding a value.
SectionPeak LocateGnMaxNode(const ProfileData& profile, const SectionData& section) {
  SectionPeak found;
  const int32_t levels = section.DepthLevelCount;
  if (!GnMaxHasValue(section.GnMax) || section.GridRows.empty()) return found;
  // The double maximum is narrowed to float before it is compared with the level's value;
  // unnarrowed, the two could differ in the digits a float cannot hold.
  const float stored = static_cast<float>(section.GnMax);
  // Levels computed alike (one above the surface, one below at the same |z|) can hold
  // equal values: the level wanted is the one at the depth of the stored maximum.
  for (int32_t k = 1; k <= levels; ++k) {
    // DepthLevels and GnMaxDepth have opposite signs. The comparison is exact and keeps the sign,
    // so a level above the surface is not mistaken for the one as far below it.
    if (-profile.DepthLevels[k] != section.GnMaxDepth) continue;
    // Nodes that differ only beyond float precision count as equal: the first is taken.
    const LevelMaximum largest = LargestOfLevel(section.GridRows.data(), profile.PointCount, levels - k);
    if (largest.point < 0) continue;
    const SectionPeak peak{largest.point + 1, k};
    if (largest.value == stored) return peak;
    // Kept as a fallback only; a later level at the same depth that matches exactly still takes
    // precedence.
    if (found.point == 0) found = peak;
  }
  return found;
}

// A peak that was not located counts as not inside. With one or two levels every level is an edge,
// so no peak is inside.
bool PeakInsideSection(const ProfileData& profile, const SectionData& section,
                       const SectionPeak& peak) {
  return peak.point != 0 && !AtProfileEnd(peak, profile.PointCount) && peak.level != 1 &&
         peak.level != section.DepthLevelCount;
}

std::optional<int32_t> FirstMaximumInsideSection(const ProfileData& profile,
                                                 const SectionData& section,
                                                 const SweepResults& results,
                                                 const std::map<int32_t, SectionPeak>& peaks,
                                                 int32_t from) {
  // Each round restarts one entry past the last maximum, so the search moves forward and ends. If
  // the maxima are entries 5, 9 and 14, with 5 on an edge and 9 not noted in `peaks`, the result
  // is 14, an entry and not an N*.
  for (std::optional<int32_t> s = FirstInteriorMaximum(results.GnMaxByN, from); s;
       s = FirstInteriorMaximum(results.GnMaxByN, *s + 1)) {
    const auto found = peaks.find(static_cast<int32_t>(results.SweptN[*s]));
    if (found != peaks.end() && PeakInsideSection(profile, section, found->second)) return s;
  }
  return std::nullopt;
}

// Spaces the points evenly whatever the stations' measured distances: with XMin 0, XMax 1000 and
// 101 points, point 11 lies at 10 * 1000 / 100 = 100 m. Fewer than two points have no spacing, and
// the early return avoids dividing by zero.
double PointDistance(const ProfileData& profile, int32_t point) {
  const int32_t m = profile.PointCount;
  if (m < 2) return profile.XMin;
  return profile.XMin + (point - 1) * (profile.XMax - profile.XMin) / (m - 1);
}

// Expects ascending input. With step 2, the numbers 1, 3, 5, 9 give "1-5, 9": the run stops at 5
// because the next number is not 7. An empty list gives empty text.
std::string NumberRangesText(const std::vector<int32_t>& ascending, int32_t step) {
  std::string text;
  std::size_t i = 0;
  while (i < ascending.size()) {
    std::size_t last = i;
    // The sum is taken in 64 bits so that adding the step near the top of int32_t cannot overflow.
    while (last + 1 < ascending.size() &&
           static_cast<int64_t>(ascending[last + 1]) == static_cast<int64_t>(ascending[last]) + step) {
      ++last;
    }
    if (!text.empty()) text += ", ";
    text += FormatInteger(ascending[i]);
    if (last > i) {
      text += '-';
      text += FormatInteger(ascending[last]);
    }
    i = last + 1;
  }
  return text;
}

std::vector<SummaryLine> SweepSummaryLines(const ProfileData& profile, const SectionData& section,
                                           const SweepResults& results,
                                           const SectionPeaks& peaks) {
  const int32_t m = profile.PointCount;
  // A section that was not noted and one noted without a place both come back as nothing, so the
  // code below has one case to test.
  auto peakOf = [&](int32_t s) -> std::optional<SectionPeak> {
    const auto found = peaks.find(static_cast<int32_t>(results.SweptN[s]));
    if (found == peaks.end() || found->second.point == 0) return std::nullopt;
    return found->second;
  };
  auto maximumLine = [&](const std::string& what, int32_t s) {
    std::string line = what + " at N* = " +
                       FormatInteger(static_cast<int64_t>(results.SweptN[s])) + ": Gn max " +
                       Rounded(results.GnMaxByN[s], 4) + ", depth " +
                       Metres(-results.DepthOfGnMaxByN[s]);
    // Without a located peak the line ends after the depth.
    if (const std::optional<SectionPeak> peak = peakOf(s)) {
      const double placed = PointDistance(profile, peak->point);
      line += ", distance " + Metres(placed) + " (point " + FormatInteger(peak->point) + " of " +
              FormatInteger(m);
      // On an uneven profile the section puts a station away from where it was measured.
      const auto index = static_cast<std::size_t>(peak->point);
      const double measured = index < profile.ProfileX.size() ? profile.ProfileX[index] : placed;
      // Compared at the 0.1 m the text shows: 512.34 and 512.31 both read 512.3, and no station is
      // added.
      if (std::round(measured * 10) != std::round(placed * 10)) {
        line += ", a station at " + Metres(measured);
      }
      line += ")";
    }
    return line;
  };

  std::vector<SummaryLine> lines;
  // Sections swept, less the placeholder; an empty SweptN gives -1, and the test for more than 0
  // below then says nothing.
  const int32_t swept = static_cast<int32_t>(results.SweptN.size()) - 1;
  const std::optional<int32_t> first = FirstInteriorMaximum(results.GnMaxByN);
  if (first) {
    lines.push_back({false, maximumLine("first interior maximum of Gn max against N*", *first)});
    const std::optional<SectionPeak> peak = peakOf(*first);
    const std::string nStarText = FormatInteger(static_cast<int64_t>(results.SweptN[*first]));
    // The profile ends come first: a peak in a corner of the section is reported as an end effect,
    // not as a maximum that may lie deeper.
    if (peak && AtProfileEnd(*peak, m)) {
      lines.push_back({true, "the largest Gn of N* = " + nStarText + " lies at the " +
              (peak->point == 1 ? "first" : "last") +
              " profile point: an end effect of the series, not a source"});
    } else if (peak && peak->level == section.DepthLevelCount) {
      lines.push_back({true, "the largest Gn of N* = " + nStarText +
              " lies at the deepest level of the section: the maximum may lie deeper"});
    } else if (peak && peak->level == 1) {
      lines.push_back({true, "the largest Gn of N* = " + nStarText +
              " lies at the shallowest level of the section: the maximum may lie shallower"});
    }
    // True just when one of the warnings above was given. The search starts after the first
    // maximum, so the second line cannot repeat it.
    if (peak && !PeakInsideSection(profile, section, *peak)) {
      if (const std::optional<int32_t> inside =
              FirstMaximumInsideSection(profile, section, results, peaks, *first + 1)) {
        lines.push_back({false, maximumLine("first interior maximum inside the section", *inside)});
      }
    }
  } else if (swept > 0) {
    lines.push_back({false, "Gn max has no interior local maximum against N* (N* = " +
            FormatInteger(static_cast<int64_t>(results.SweptN[1])) + " to " +
            FormatInteger(static_cast<int64_t>(results.SweptN[swept])) +
            "): no depth estimate"});
  }

  std::vector<int32_t> atEnds;
  int32_t located = 0;
  // The map yields N* in ascending order, as NumberRangesText needs. Sections without a located
  // peak are left out of the total too, so the warning counts located ones only.
  for (const auto& [nStar, peak] : peaks) {
    if (peak.point == 0) continue;
    ++located;
    if (AtProfileEnd(peak, m)) atEnds.push_back(nStar);
  }
  if (!atEnds.empty()) {
    // The step joins neighbouring swept N* into ranges; a step that is not positive is replaced by
    // 1.
    lines.push_back({true, "the largest Gn lies at the first or last profile point in " +
            FormatInteger(static_cast<int64_t>(atEnds.size())) + " of " +
            FormatInteger(located) + " sections (N* = " +
            NumberRangesText(atEnds, results.NStep > 0 ? results.NStep : 1) +
            "): an end effect of the series, not a source"});
  }
  return lines;
}

std::string SweepSummaryText(const ProfileData& profile, const SectionData& section,
                             const SweepResults& results, const SectionPeaks& peaks) {
  std::string text;
  for (const SummaryLine& line : SweepSummaryLines(profile, section, results, peaks)) {
    // The prefix is added here alone, so callers of SweepSummaryLines can sort the lines by their
    // flag.
    text += (line.warning ? "warning: " : "summary: ") + line.text + '\n';
  }
  return text;
}

}  // namespace quilmar
