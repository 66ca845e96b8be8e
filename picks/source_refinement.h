// The sources a profile needs, placed by a fit of simple bodies seeded by the sections.
//
// The sections say roughly where bodies may be; which of their readings the profile needs,
// and of what kind each is, the fit decides (picks/source_selection.h): a reading is
// listed only when its body lowers the squares beyond what the noise allows. The fit is
// made over the whole profile, which averages the noise out as the highest terms of the
// series cannot. Each listed source is placed where the fit puts it; one whose fit ends
// on a bound, within a depth of an end, or (a line or compact source) of the other sign
// than the profile around it, keeps the sections' reading. The range spans the fit's own
// error and the other kinds where they fit nearly as well; where the fit leaves far more
// than the noise, the body is none of the kinds, and the range also takes in the other
// kinds and the sections' reading. A contact's range spans its slab's top and bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "picks/source_picks.h"

namespace quilmar {

struct RefinementProfile {
  const std::vector<double>* anomaly = nullptr;  // the detrended anomaly, 1-based
  double xMin = 0;       // metres, the first point
  double step = 0;       // metres between two points
  double pointNoise = 0; // standard deviation of the noise of one value
  double levelStep = 0;  // metres between two depth levels of the sections
  int32_t threads = 1;   // threads the fits of the choices of kinds may share
};

// The picks as the sections read them, strongest first; back, those the profile needs,
// the one that explains most of it first. With fewer than 9 values nothing is fitted and
// the readings come back as they were.
std::vector<SourcePick> RefineSources(const std::vector<SourcePick>& picks,
                                      const RefinementProfile& profile);

}  // namespace quilmar
