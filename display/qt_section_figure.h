// A section drawn for reading: the coloured, shaded section with distance and depth axes
// in metres, a colour bar labelled Gn, marks (picks) and a title, into any rectangle of
// any QPainter (an image, an SVG or PDF page, a widget).
//
// The batch tool's report figures and the zoomable section view share it. The view
// chooses the part of the section shown (SectionWindow) and maps the mouse back through
// the layout; a figure chooses its size from SectionFigureHeightFor so that the section
// fills it. Sizes follow the painter's font: set the font (and the device's resolution)
// before painting; everything else scales with the font's height.
#pragma once

#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>

#include "display/section_colours.h"
#include "display/section_figure_options.h"

namespace quilmar {

// Where the parts of a figure go within its target rectangle.
struct SectionFigureLayout {
  QRectF plot;       // the section itself
  QRectF colourBar;  // empty without a colour bar
  SectionWindow window;

  // The point of the plot that shows (x, depth).
  QPointF ToPlot(double x, double depth) const;
  // The section's (x, depth) under a point of the plot; nothing outside the plot.
  std::optional<std::pair<double, double>> FromPlot(QPointF point) const;
};

SectionFigureLayout LayOutSectionFigure(const QRectF& target, const SectionFigureOptions& options,
                                        const QFontMetricsF& metrics);

// The height a figure `width` wide needs for its plot to keep the window's proportions
// at the options' exaggeration (at least 1), title, axes and colour bar included.
double SectionFigureHeightFor(double width, const SectionFigureOptions& options,
                              const QFontMetricsF& metrics);

// Paints the whole figure into `target` with the painter's font. The section's pixels
// are computed at the device's resolution of the plot (at most 8000 a side).
void PaintSectionFigure(QPainter& painter, const QRectF& target, const SectionGridView& section,
                        const SectionShading& shading, const SectionFigureOptions& options);

}  // namespace quilmar
