// Framed axes with round ticks for the report figures.
#include "display/qt_figure_axes.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

#include "display/axis_ticks.h"

namespace quilmar {

namespace {

// Measures and draws the frame, ticks and texts around a plot, with every distance derived from
// the font's height. A caller first asks for the bottom and left margins, shrinks its target by
// them, and then has the axes drawn around the remaining rectangle. Measuring and drawing build
// the same ticks from this one count, so the labels fit the margin set aside for them; a change to
// one side's spacing has to be made on the other too. The text helpers save and restore the
// painter, leaving the caller's pen and font as they were.
constexpr int kWantedTicks = 6;

QString LabelText(double value, int decimals) {
  return QString::fromStdString(TickLabel(value, decimals));
}

}  // namespace

FigureUnits FigureUnitsOf(const QFontMetricsF& metrics) { return {metrics.height()}; }

// Stacks what is drawn below the frame: tick, gap, one line of tick labels, one line for the
// title, and a closing gap.
double BottomAxisHeight(const QFontMetricsF& metrics) {
  const FigureUnits u = FigureUnitsOf(metrics);
  return u.tick() + u.gap() + 2 * metrics.height() + u.gap();
}

// Builds the real tick labels to find the widest, then adds the tick, the gaps and one text height
// for the title, which stands on its side.
double LeftAxisWidth(const FigureAxis& axis, const QFontMetricsF& metrics) {
  const FigureUnits u = FigureUnitsOf(metrics);
  const AxisTicks ticks = RoundTicks(axis.first, axis.last, kWantedTicks);
  double widest = 0;
  for (const double v : ticks.values) {
    widest = std::max(widest, metrics.horizontalAdvance(LabelText(v, ticks.decimals)));
  }
  return u.tick() + u.gap() + widest + u.gap() + metrics.height() + u.gap();
}

// Maps each tick linearly from `first` to `last`, so an axis may run either way: from 10 to 0 over
// a height of 200 the scale is -20, and 7.5 lands 50 below the top. The two ends must differ, as
// the scale divides by their difference.
void DrawFigureAxes(QPainter& painter, const QRectF& plot, const FigureAxis& bottom,
                    const FigureAxis& left) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  const FigureUnits u = FigureUnitsOf(metrics);
  painter.save();
  painter.setPen(QPen(Qt::black, u.line(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  painter.setPen(QPen(Qt::black, u.thinLine()));

  const AxisTicks xTicks = RoundTicks(bottom.first, bottom.last, kWantedTicks);
  const double xScale = plot.width() / (bottom.last - bottom.first);
  for (const double v : xTicks.values) {
    const double px = plot.left() + (v - bottom.first) * xScale;
    painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + u.tick()));
    const QString label = LabelText(v, xTicks.decimals);
    // Centred under its tick; the ascent turns the top of the line into the baseline drawText
    // expects.
    painter.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2,
                             plot.bottom() + u.tick() + u.gap() + metrics.ascent()),
                     label);
  }
  painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(bottom.title) / 2,
                           plot.bottom() + u.tick() + u.gap() + metrics.height() +
                               metrics.ascent()),
                   bottom.title);

  const AxisTicks yTicks = RoundTicks(left.first, left.last, kWantedTicks);
  const double yScale = plot.height() / (left.last - left.first);
  double widest = 0;
  for (const double v : yTicks.values) {
    const double py = plot.top() + (v - left.first) * yScale;
    painter.drawLine(QPointF(plot.left() - u.tick(), py), QPointF(plot.left(), py));
    const QString label = LabelText(v, yTicks.decimals);
    const double width = metrics.horizontalAdvance(label);
    // Kept for the title below, which has to clear the widest label.
    widest = std::max(widest, width);
    // Right-aligned against the ticks. Half of ascent minus descent centres the text on the tick:
    // with 16 and 4 the baseline lies 6 below, and the text reaches 10 either way.
    painter.drawText(QPointF(plot.left() - u.tick() - u.gap() - width,
                             py + (metrics.ascent() - metrics.descent()) / 2),
                     label);
  }
  painter.save();
  // Moves the origin to the title's baseline start before turning. The turned text reads upward,
  // so it starts half its length below the centre, and its descenders point right, hence the
  // descent that keeps them one gap from the labels.
  painter.translate(plot.left() - u.tick() - 2 * u.gap() - widest - metrics.descent(),
                    plot.center().y() + metrics.horizontalAdvance(left.title) / 2);
  painter.rotate(-90);
  painter.drawText(QPointF(0, 0), left.title);
  painter.restore();
  painter.restore();
}

void DrawHaloText(QPainter& painter, const QPointF& baselineStart, const QString& text) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::SVG) {
    // An SVG viewer lays text out with its own metrics, so only copies of the text meet it.
    const double r = metrics.height() / 12;
    painter.setPen(Qt::white);
    for (const QPointF offset : {QPointF(-r, 0), QPointF(r, 0), QPointF(0, -r), QPointF(0, r),
                                 QPointF(-r, -r), QPointF(r, r), QPointF(-r, r), QPointF(r, -r)}) {
      // Eight white copies around the position form the halo; the black text must come after them.
      painter.drawText(baselineStart + offset, text);
    }
  } else {
    // The text's outline stroked wide: a PDF then holds each label once, for finding and
    // copying.
    QPainterPath outline;
    // The font is resolved for the device, as the metrics are, so the outline has the size of the
    // text drawn over it.
    outline.addText(baselineStart, QFont(painter.font(), painter.device()), text);
    // Half of the stroke falls outside the outline, a twelfth of the text height, the same reach
    // as the offsets in the SVG branch.
    painter.strokePath(outline, QPen(Qt::white, metrics.height() / 6, Qt::SolidLine,
                                     Qt::RoundCap, Qt::RoundJoin));
  }
  painter.setPen(Qt::black);
  painter.drawText(baselineStart, text);
  painter.restore();
}

// Starts at the plot's left edge but hangs from the target's top, 0.3 of a line below it. The
// metrics are taken before the font turns bold, so the baseline follows the regular font.
void DrawFigureTitle(QPainter& painter, const QRectF& plot, const QRectF& target,
                     const QString& title) {
  if (title.isEmpty()) return;
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.save();
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(plot.left(), target.top() + metrics.ascent() + 0.3 * metrics.height()),
                   title);
  painter.restore();
}

}  // namespace quilmar
