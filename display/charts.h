// The three x-y charts: the profile, Gn max against N*, and the depth of Gn max.
//
// One routine draws all three with the same geometry (plot area from (0.2 W, 0.9 H - 0.8 H)
// to (0.9 W, 0.9 H)), ten-interval axes, a grey grid, "%.0f"/"%.3f" labels with a point
// whatever the locale, and "Tahoma" 8. Entry 0 of each sequence is a placeholder and is
// never drawn. The same geometry and scales read a mouse click back (browsing).
#pragma once

#include <string>

#include "core/profile_data.h"
#include "display/canvas.h"
#include "display/panel_size.h"

namespace quilmar {

struct ChartGeometry {
  int x0;          // left edge
  int y0;          // bottom edge
  int plotWidth;
  int plotHeight;
};
ChartGeometry ChartGeometryFor(int panelWidth, int panelHeight);

// Ranges and pixels per unit as a chart draws them: x from the first to the last point,
// y over all points; a zero range has a scale of 1.
struct ChartScales {
  double xmin;
  double xmax;
  double ymin;
  double ymax;
  double sx;
  double sy;
  int pointCount;  // n: entries 1..n are drawn
};
ChartScales ChartScalesFor(const GrowableSequence& x, const GrowableSequence& y,
                           const ChartGeometry& geometry);

// An axis label: the value with `decimals` decimals, a point as separator whatever the
// locale, rounded as printf's "%.0f" and "%.3f" round it (so -0.0004 gives "-0.000").
std::string ChartLabelText(double value, int decimals);

// Pixel offset of a value along an axis, ⌊offset + 0.5⌋, kept within a range that any
// drawing can take (NaN counts as 0).
int ChartPixelOffset(double offset);

// Each chart first blanks the `blanked` area of its canvas (the image size of the
// session, the same for all four panels).
void DrawProfileChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
                      const GrowableSequence& y);
void DrawGnMaxChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
                    const GrowableSequence& y);
void DrawDepthChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
                    const GrowableSequence& y);

}  // namespace quilmar
