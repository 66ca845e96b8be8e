// What a section figure shows: the part of the section, its marks, its title and its
// proportions. No Qt, so the batch tool can ask for figures without linking Qt.
#pragma once

#include <string>
#include <vector>

#include "display/section_colours.h"

namespace quilmar {

// A place in the section to point at, for example a pick: metres, depth positive down.
struct SectionMark {
  double x = 0;
  double depth = 0;
  std::string label;  // drawn beside the mark; may be empty
  // A depth range, drawn as a bar through the mark when depthHigh > depthLow.
  double depthLow = 0;
  double depthHigh = 0;
};

struct SectionFigureOptions {
  std::string title;  // above the plot; empty: none
  SectionWindow window;  // the part of the section shown
  std::vector<SectionMark> marks;  // those outside the window are left out
  // Above 0: depth is drawn this many times the scale of distance and the plot keeps
  // those proportions, centred in its room. 0: the plot fills its room.
  double verticalExaggeration = 1.0;
  bool colourBar = true;
};

}  // namespace quilmar
