// A source as a method lists it, the same for the program's picks and the Euler peer's,
// so that both are scored alike. The one place that names the picks' own header.
#pragma once

#include <vector>

#include "picks/source_picks.h"

namespace quilmar::validation {

struct ListedSource {
  double depth = 0;  // metres, positive down
  double depthLow = 0;
  double depthHigh = 0;
  double distance = 0;  // metres along the profile
};

inline std::vector<ListedSource> ListedSources(const std::vector<SourcePick>& picks) {
  std::vector<ListedSource> listed;
  for (const SourcePick& p : picks)
    listed.push_back({p.depth, p.depthLow, p.depthHigh, p.distance});
  return listed;
}

}  // namespace quilmar::validation
