// The lines for the sources read from a sweep, as the batch tool prints them, one per
// source, strongest first: "source 1: depth 148.5 m (range 140-160 m), distance 512.3 m,
// N* 27, Gn 5.61, kind cylinder".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picks/source_picks.h"

namespace quilmar {

// One line per pick, each ending in '\n' and naming the source's kind, then one line for
// each source read from sections below the sweep's ("sources: source 2 read from
// sections down to 2400 m, below the sweep's end depth"); one line saying so when there
// is none, with the term from which the profile's series is noise when one
// was seen (noiseFromTerm above 0), and whether the sections named readings that the
// profile, within its noise, did not need. Depth and distance to 0.1 m, the range to
// whole metres, Gn to two decimals, '.' as the decimal mark whatever the locale.
std::string SourcePicksText(const std::vector<SourcePick>& picks, int32_t noiseFromTerm = 0,
                            bool readingsWithinNoise = false);

// Why none was listed, as that line gives it after "sources: none found: ", without a line
// feed: for the JSON report and the Python package, which carry it beside the picks.
std::string NoSourceReason(int32_t noiseFromTerm, bool readingsWithinNoise = false);

// The term from which the series is noise, as the line names it: 0 when the noise could
// not be measured (no section was looked at, or the terms showed none).
int32_t NoiseFromTerm(const SeriesNoise& noise);

}  // namespace quilmar
