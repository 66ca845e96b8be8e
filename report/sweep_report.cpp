// A finished sweep into its profile's report.
#include "report/sweep_report.h"

#include "engine/section_nodes.h"
#include "report/profile_report.h"
#include "report/sweep_picks.h"

namespace quilmar {

// Copies a finished sweep and its host's observations into the profile's report. Table rows and
// warnings are appended, not replaced, so a report should pass through here once per sweep. The
// table places x from the Gn max nodes, while the picks and warnings use the section peaks, which
// leave flat sections unlocated.
void RecordSweep(const ProfileData& profile, const SectionData& section,
                 const SweepResults& results, const SweepObservations& observed,
                 int32_t threads, ProfileReport& report) {
  report.swept = true;
  SweepParameters& p = report.parameters;
  p.h1 = -section.TopZ + 0.0;
  p.h2 = -section.BottomZ + 0.0;
  p.n1 = results.NFirst;
  p.n2 = results.NLast;
  p.step = results.NStep;
  p.levels = section.DepthLevelCount;
  p.levelSpacing = section.DepthStep;
  p.threads = threads;
  report.shownN = results.NCurrent;
  // Entry 0 of the series is a placeholder, so rows start at 1.
  for (std::size_t i = 1; i < results.SweptN.size(); ++i) {
    TableRow row;
    row.nStar = static_cast<int32_t>(results.SweptN[i]);
    // A section without a value still gets its row, with only N* set.
    if (GnMaxHasValue(results.GnMaxByN[i])) {
      row.gnMax = results.GnMaxByN[i];
      row.depth = -results.DepthOfGnMaxByN[i] + 0.0;
      const auto node = observed.gnMaxNodes.find(row.nStar);
      if (node != observed.gnMaxNodes.end() && node->second.point != 0) {
        row.x = PointDistance(profile, node->second.point);
      }
    }
    report.table.push_back(row);
  }
  report.picks = PicksOfSweep(profile, section, results, observed.peaks);
  report.sources = observed.sources;
  report.noiseFromTerm = observed.noiseFromTerm;
  // Reads the sources stored just above, so it has to follow them.
  report.readingsWithinNoise = report.sources.empty() && observed.readingsNamed;
  for (const SummaryLine& line : SweepSummaryLines(profile, section, results, observed.peaks)) {
    if (line.warning) report.warnings.push_back(line.text);
  }
}

std::string ReportedSpacingWarning(const ProfileSpacing& spacing) {
  std::string text = SpacingWarningText(spacing);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // The first colon ends the prefix, and 2 skips it and the blank; later colons stay in the text.
  return text.substr(text.find(':') + 2);
}

}  // namespace quilmar
