// Report charts: the axes come from the figure axes, the ranges from the data.
#include "display/qt_chart_figure.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/qt_figure_axes.h"

namespace quilmar {

namespace {

// Draws an x-y chart into a rectangle in one pass, keeping nothing between calls. The finite
// points of the series give the two data ranges, the padded ranges give the axes, and the axes'
// text sizes give the margins that leave the plot rectangle. One mapping from data to plot
// coordinates then serves the curves, the marks and the search for label places, so all three
// agree. Curves and marks are painted clipped to the plot; the axes, legend and title follow once
// the clip is gone.
const QColor kSeriesColours[] = {QColor(20, 60, 160), QColor(230, 120, 20), QColor(40, 150, 60)};
const QColor kMarkColour(200, 20, 30);

// Starts inverted (low at plus infinity, high at minus infinity), so the first finite value taken
// sets both ends and a range that took nothing is still recognisable by high < low.
struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Take(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // A little room on both sides, and some width for a single value.
  void Pad(double share) {
    // Nothing was taken: fall back to 0..1, which the padding below then widens like any other
    // range.
    if (!(high >= low)) {
      low = 0;
      high = 1;
    }
    const double span = high - low;
    // A single value has no span to take a share of, so 5 % of its size is used, at least 0.5: 100
    // becomes 95..105, and 0 becomes -0.5..0.5. The axis mapping divides by the width of the
    // range, so it must not stay zero.
    const double pad = span > 0 ? span * share : std::max(std::fabs(low) * 0.05, 0.5);
    low -= pad;
    high += pad;
  }
};

// How much of the chart's lines and points `box` covers: the samples along every series
// that fall inside it.
template <typename ToPlot>
int CurveInside(const QRectF& box, const ChartFigure& chart, const ToPlot& toPlot) {
  constexpr int kSamplesPerStep = 8;
  int inside = 0;
  for (const ChartSeries& s : chart.series) {
    const std::size_t n = std::min(s.x.size(), s.y.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isfinite(s.y[i])) continue;
      const QPointF p = toPlot(s.x[i], s.y[i]);
      inside += box.contains(p);
      // A step is sampled only where a line is drawn across it: not for point-only series, after
      // the last point, or next to a gap.
      if (!s.line || i + 1 >= n || !std::isfinite(s.y[i + 1])) continue;
      const QPointF q = toPlot(s.x[i + 1], s.y[i + 1]);
      // k runs from 1 to 7 because the two ends are counted as data points by the outer loop.
      for (int k = 1; k < kSamplesPerStep; ++k) {
        inside += box.contains(p + (q - p) * (static_cast<double>(k) / kSamplesPerStep));
      }
    }
  }
  return inside;
}

// A mark's label beside it, above or below, right or left: of the places inside the plot,
// the one the curves cross least (the first of equals), so the label does not strike
// through the line it names.
template <typename ToPlot>
QRectF LabelPlace(const QPointF& at, const QSizeF& size, const QRectF& plot,
                  const ChartFigure& chart, const ToPlot& toPlot) {
  const double em = size.height();
  const double right = at.x() + 0.6 * em;
  const double left = at.x() - 0.6 * em - size.width();
  const double above = at.y() - 0.5 * em - size.height();
  const double below = at.y() + 0.5 * em;
  QRectF best;
  // Starting from the largest int lets the first corner tried become the best; the strict
  // comparison below then keeps the earlier corner on a tie.
  int least = std::numeric_limits<int>::max();
  for (const QPointF& corner : {QPointF(right, above), QPointF(right, below), QPointF(left, above),
                                QPointF(left, below)}) {
    QRectF box(corner, size);
    // Kept inside the plot, as near the place as it can be.
    box.moveLeft(std::max(std::min(box.left(), plot.right() - box.width()), plot.left()));
    // The outer max wins when the box is larger than the plot, so the top edge stays in and the
    // bottom overhangs.
    box.moveTop(std::max(std::min(box.top(), plot.bottom() - box.height()), plot.top()));
    const int covered = CurveInside(box, chart, toPlot);
    if (covered < least) {
      least = covered;
      best = box;
    }
  }
  return best;
}

}  // namespace

void PaintChartFigure(QPainter& painter, const QRectF& target, const ChartFigure& chart) {
  // Measured for the painter's own device, so that the text sizes match what is drawn at its
  // resolution.
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double em = metrics.height();
  Range xr;
  Range yr;
  for (const ChartSeries& s : chart.series) {
    for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
      // A gap in y drops its x too, so points that are not drawn do not stretch the bottom axis.
      if (!std::isfinite(s.y[i])) continue;
      xr.Take(s.x[i]);
      yr.Take(s.y[i]);
    }
  }
  xr.Pad(0.02);
  yr.Pad(0.06);
  const FigureAxis bottom{xr.low, xr.high, QString::fromStdString(chart.xTitle)};
  // `first` is the value at the top of the plot: the high end normally, the low end when y grows
  // downward. The mapping needs no other case for the direction.
  const FigureAxis left{chart.yDownward ? yr.low : yr.high, chart.yDownward ? yr.high : yr.low,
                        QString::fromStdString(chart.yTitle)};
  const double top = chart.title.empty() ? 0.6 * em : 1.8 * em;
  // The left margin depends on the tick labels, so both ranges must be padded before this. The 1.2
  // em on the right leaves room for a bottom label centred on a tick near the plot's edge.
  const QRectF plot = target.adjusted(LeftAxisWidth(left, metrics), top, -1.2 * em,
                                      -BottomAxisHeight(metrics));
  auto toPlot = [&](double x, double y) {
    // With y from 0 at the bottom to 10 at the top, first is 10 and last is 0: y = 7.5 gives -2.5
    // / -10 = 0.25 of the height below the top.
    return QPointF(plot.left() + (x - bottom.first) / (bottom.last - bottom.first) * plot.width(),
                   plot.top() + (y - left.first) / (left.last - left.first) * plot.height());
  };

  painter.save();
  painter.setClipRect(plot);
  painter.setRenderHint(QPainter::Antialiasing);
  // Runs backwards so that the first series is painted last and lies on top. The test comes before
  // the decrement, which ends the unsigned count cleanly, also for an empty list.
  for (std::size_t k = chart.series.size(); k-- > 0;) {
    const ChartSeries& s = chart.series[k];
    // Colours repeat after the third series. The legend must use the same index rule to match.
    const QColor colour = kSeriesColours[k % std::size(kSeriesColours)];
    if (s.line) {
      QPainterPath path;
      bool open = false;
      for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.y[i])) {
          // The next finite point starts a new piece of the path, so no line bridges the gap.
          open = false;
          continue;
        }
        const QPointF p = toPlot(s.x[i], s.y[i]);
        if (open) {
          path.lineTo(p);
        } else {
          path.moveTo(p);
        }
        open = true;
      }
      painter.setPen(QPen(colour, em / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // drawPath also fills with the current brush, which the points of the previous series may
      // have set.
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
    }
    if (s.points) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (std::isfinite(s.y[i])) painter.drawEllipse(toPlot(s.x[i], s.y[i]), em / 7, em / 7);
      }
    }
  }
  for (const ChartMark& mark : chart.marks) {
    // Marks took no part in the ranges, so one outside the data is cut off by the clip.
    const QPointF at = toPlot(mark.x, mark.y);
    painter.setPen(QPen(kMarkColour, em / 10, Qt::DashLine));
    painter.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
    painter.setPen(QPen(kMarkColour, em / 7));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, 0.4 * em, 0.4 * em);
    if (!mark.label.empty()) {
      const QString label = QString::fromStdString(mark.label);
      const QRectF box = LabelPlace(at, QSizeF(metrics.horizontalAdvance(label), em), plot,
                                    chart, toPlot);
      // Text is placed by its baseline, one ascent below the top of the box.
      DrawHaloText(painter, QPointF(box.left(), box.top() + metrics.ascent()), label);
    }
  }
  // Lifts the clip, which would otherwise hide the ticks and labels outside the frame.
  painter.restore();

  DrawFigureAxes(painter, plot, bottom, left);

  // Legend, top right inside the plot, for labelled series.
  double legendY = plot.top() + 0.5 * em;
  for (std::size_t k = 0; k < chart.series.size(); ++k) {
    const ChartSeries& s = chart.series[k];
    // An unlabelled series takes no row, but k still counts it, so later entries keep their
    // curves' colours.
    if (s.label.empty()) continue;
    const QString label = QString::fromStdString(s.label);
    const double textX = plot.right() - 0.5 * em - metrics.horizontalAdvance(label);
    const QColor colour = kSeriesColours[k % std::size(kSeriesColours)];
    // Centre of the sample: its line reaches 0.5 em either way and so ends 0.9 em before the text.
    const QPointF sample(textX - 1.4 * em, legendY + 0.5 * em);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (s.line) {
      painter.setPen(QPen(colour, em / 8));
      painter.drawLine(sample - QPointF(0.5 * em, 0), sample + QPointF(0.5 * em, 0));
    }
    if (s.points) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      painter.drawEllipse(sample, em / 7, em / 7);
    }
    painter.restore();
    DrawHaloText(painter, QPointF(textX, legendY + metrics.ascent()), label);
    legendY += 1.2 * em;
  }

  DrawFigureTitle(painter, plot, target, QString::fromStdString(chart.title));
}

}  // namespace quilmar
