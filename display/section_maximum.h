// Where a section has its largest value: the sweep's pick for the N* on show (the
// session records its value and depth, the section gives its place along the profile).
// No Qt.
#pragma once

#include <optional>

#include "display/section_colours.h"

namespace quilmar {

struct SectionMaximum {
  double x = 0;
  double depth = 0;  // positive down
  double value = 0;
};

// The node with the largest value, by the kernel's rule among equals: the shallowest
// level, and the first point there. Blank nodes are left out; nothing for a section
// without a value.
std::optional<SectionMaximum> MaximumOfSection(const SectionGridView& section);

}  // namespace quilmar
