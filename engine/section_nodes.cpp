// The largest node of a level.
#include "engine/section_nodes.h"

namespace quilmar {

LevelMaximum LargestOfLevel(const std::unique_ptr<float[]>* rows, int32_t points, int32_t entry) {
  LevelMaximum found;
  for (int32_t p = 0; p < points; ++p) {
    if (rows[p] == nullptr) continue;
    const float value = rows[p][entry];
    if (IsBlankNode(value)) continue;
    // The test on point takes the first value whatever its sign; against the initial 0 alone, a
    // level of negative values would find none.
    if (found.point < 0 || value > found.value) found = {p, value};
  }
  return found;
}

}  // namespace quilmar
