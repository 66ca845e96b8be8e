// What a finished sweep puts into its profile's report: the parameters, the table, the
// picks, the sources and the summary's warnings, the same for the batch tool's run and the
// Python module's survey row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picks/source_picks.h"
#include "report/run_report.h"
#include "report/sweep_summary.h"

namespace quilmar {

// What the sweep's host noted along the way.
struct SweepObservations {
  const SectionPeaks& peaks;       // where each section seen peaks, by N*
  const SectionPeaks& gnMaxNodes;  // the node of each swept section's Gn max, by N*
  std::vector<SourcePick> sources;  // strongest first
  int32_t noiseFromTerm = 0;
  bool readingsNamed = false;  // the sections named readings (SourceTracker::NamesReadings)
};

// Fills the report's sweep part from the parts as the sweep left them; `threads` is the
// number the sections were computed on. Appends the summary's warnings.
void RecordSweep(const ProfileData& profile, const SectionData& section,
                 const SweepResults& results, const SweepObservations& observed,
                 int32_t threads, ProfileReport& report);

// The spacing warning as the report lists it: without its "warning: " and line end.
std::string ReportedSpacingWarning(const ProfileSpacing& spacing);

}  // namespace quilmar
