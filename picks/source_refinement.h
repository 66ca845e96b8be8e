// The depths and places the sections read, refined by fitting simple bodies to the profile.
//
// The sections say how many sources there are and roughly where; a fit of them together
// over every point of the profile then averages the noise out, which the highest terms of
// the series cannot. Each listed source starts as a line and as a compact source at its
// reading, its depth kept within half and three times that, its distance within that
// depth; every choice of kinds is fitted with a linear background, and the one that
// leaves the least residual gives the depths (between the two kinds' where they fit
// alike). A source read beside the first one (from the profile less the first one's
// field) stays listed only when it lowers the residual well beyond what the noise alone
// would. A source whose fit ends on a bound keeps the sections' reading. The range spans
// the fit's own error and the other kind where it fits nearly as well; where the fit
// leaves far more than the noise, the body is neither kind, and the range also takes in
// the other kind and the sections' reading.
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

// The picks as the sections read them, strongest first; the same order back.
std::vector<SourcePick> RefineSources(const std::vector<SourcePick>& picks,
                                      const RefinementProfile& profile);

}  // namespace quilmar
