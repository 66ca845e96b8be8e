// Where a section has its largest value: the sweep's pick for the N* on show (the
// session records its value and depth, the section gives its place along the profile).
// No Qt.
#pragma once

#include <optional>

#include "display/section_colours.h"

namespace quilmar {

struct SectionPeak {
  double x = 0;
  double depth = 0;  // positive down
  double value = 0;
};

// The first node (by point, then from the shallowest level) with the largest value;
// blank nodes are left out. Nothing for a section without a value.
std::optional<SectionPeak> PeakOfSection(const SectionGridView& section);

}  // namespace quilmar
