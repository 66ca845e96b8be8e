// Painting an x-y chart for a report: framed axes with round ticks, the series, the
// marks, a legend and a title, sized from the painter's font.
#pragma once

#include <QPainter>
#include <QRectF>

#include "display/chart_figure.h"

namespace quilmar {

void PaintChartFigure(QPainter& painter, const QRectF& target, const ChartFigure& chart);

}  // namespace quilmar
