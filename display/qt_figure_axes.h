// Axes of report figures: a frame round the plot, outward ticks at round values, tick
// labels and an axis title, sized from the painter's font.
#pragma once

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace quilmar {

// Lengths of a figure in the units of its font: `em` is the font's height.
struct FigureUnits {
  double em = 12;
  double tick() const { return 0.35 * em; }
  double gap() const { return 0.25 * em; }
  double thinLine() const { return em / 14; }
  double line() const { return em / 9; }
};
FigureUnits FigureUnitsOf(const QFontMetricsF& metrics);

// An axis along the bottom or the left edge of the plot: values from `first` (left or
// top) to `last` (right or bottom), either order.
struct FigureAxis {
  double first = 0;
  double last = 1;
  QString title;
};

// Room below the plot for the bottom axis's ticks, labels and title.
double BottomAxisHeight(const QFontMetricsF& metrics);
// Room left of the plot for the left axis's ticks, its widest label and its title.
double LeftAxisWidth(const FigureAxis& axis, const QFontMetricsF& metrics);

// Draws the plot's frame and both axes with the painter's font; black on anything.
void DrawFigureAxes(QPainter& painter, const QRectF& plot, const FigureAxis& bottom,
                    const FigureAxis& left);

// A text with a thin white surround, readable over the coloured section.
void DrawHaloText(QPainter& painter, const QPointF& baselineStart, const QString& text);

// The figure's title in bold above the plot, starting at its left edge; nothing when empty.
void DrawFigureTitle(QPainter& painter, const QRectF& plot, const QRectF& target,
                     const QString& title);

}  // namespace quilmar
