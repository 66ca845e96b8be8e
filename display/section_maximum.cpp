// The largest node of a section.
#include "display/section_maximum.h"

#include "engine/section_nodes.h"

namespace quilmar {

// Scans the levels from the shallowest down, takes each one's largest node from LargestOfLevel and
// turns the winner's indices into metres; storage runs deepest first, hence the reversed level
// index.
std::optional<SectionMaximum> MaximumOfSection(const SectionGridView& section) {
  if (!section.Usable()) return std::nullopt;
  std::optional<SectionMaximum> peak;
  const double dx = (section.xLast - section.xFirst) / (section.points - 1);
  const double dz = (section.depthLast - section.depthFirst) / (section.levels - 1);
  for (int32_t k = 0; k < section.levels; ++k) {
    const LevelMaximum largest = LargestOfLevel(section.rows, section.points, section.levels - 1 - k);
    if (largest.point < 0) continue;
    // Strictly greater, so that an equal value deeper down does not replace the shallower one.
    if (!peak || largest.value > peak->value) {
      peak = SectionMaximum{section.xFirst + largest.point * dx, section.depthFirst + k * dz,
                            largest.value};
    }
  }
  return peak;
}

}  // namespace quilmar
