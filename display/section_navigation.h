// Moving about a section in a view: zooming around a point and panning, always within
// the whole section and never closer than a few nodes. No Qt.
#pragma once

#include "display/section_colours.h"

namespace quilmar {

// The narrowest window a zoom reaches, in node spacings.
inline constexpr double kClosestZoomNodes = 4.0;

// `current` scaled by `factor` (below 1 zooms in) about (x, depth), which keeps its place
// in the window; no larger than `whole` and no smaller than kClosestZoomNodes spacings of
// `section` in either direction, then moved inside `whole`.
SectionWindow ZoomedWindow(const SectionWindow& current, const SectionGridView& section,
                           double x, double depth, double factor);

// `current` moved by (dx, ddepth) metres, stopping at the edges of the whole section.
SectionWindow PannedWindow(const SectionWindow& current, const SectionGridView& section,
                           double dx, double ddepth);

// `start` dragged by the pointer: moved (across, down) pixels over a plot of `plotWidth` x
// `plotHeight` pixels that showed `start`, so that what was under the pointer stays under
// it, stopping at the edges. An empty plot leaves `start` as it was.
SectionWindow DraggedWindow(const SectionWindow& start, const SectionGridView& section,
                            double plotWidth, double plotHeight, double across, double down);

}  // namespace quilmar
