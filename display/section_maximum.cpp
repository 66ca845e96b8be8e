// The largest node of a section.
#include "display/section_maximum.h"

#include <cmath>

#include "display/grid_image.h"

namespace quilmar {

std::optional<SectionMaximum> MaximumOfSection(const SectionGridView& section) {
  if (!section.Usable()) return std::nullopt;
  std::optional<SectionMaximum> peak;
  const double dx = (section.xLast - section.xFirst) / (section.points - 1);
  const double dz = (section.depthLast - section.depthFirst) / (section.levels - 1);
  // With levels outermost, points inside and a strict comparison below, the first of several equal
  // values is kept, which is the shallowest and then the lowest point.
  for (int32_t k = 0; k < section.levels; ++k) {
    for (int32_t p = 0; p < section.points; ++p) {
      // Value() indexes into the row, so a missing row must be skipped before it is called.
      if (section.rows[p] == nullptr) continue;
      const double v = section.Value(p, k);
      if (!std::isfinite(v) || v >= kBlankPixelThreshold) continue;
      if (!peak || v > peak->value) {
        peak = SectionMaximum{section.xFirst + p * dx, section.depthFirst + k * dz, v};
      }
    }
  }
  return peak;
}

}  // namespace quilmar
