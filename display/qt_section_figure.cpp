// Painting a section figure: layout, the section's pixels, axes, colour bar and marks.
#include "display/qt_section_figure.h"

#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "display/axis_ticks.h"
#include "display/mark_labels.h"
#include "display/qt_figure_axes.h"

namespace quilmar {

namespace {

// Lays out and paints a section figure in whatever rectangle and font the painter brings.
// PaintSectionFigure measures the font, has LayOutSectionFigure place the plot and the colour bar,
// renders the section at the plot's device size, and then draws axes, colour bar, marks and title
// over it in that order. The layout carries the plot rectangle together with the section window,
// so ToPlot and FromPlot can convert between the two. SectionFigureHeightFor works from the same
// margins and aspect as the layout, which is why a figure of that height is filled by its plot.
constexpr int kMaxPlotPixels = 8000;
// Has to match the classes 1..40 of FlatFaceColour, which clamps beyond them: with more boxes the
// top ones would repeat class 40.
constexpr int kClasses = 40;
constexpr int kColourBarTicks = 6;
constexpr double kLeastBarLines = 4;  // the colour bar's least height, in lines
const QString kDistanceTitle = QStringLiteral("Distance (m)");
const QString kDepthTitle = QStringLiteral("Depth (m)");
const QString kColourBarTitle = QStringLiteral("Gn");

struct Margins {
  double top = 0;
  double bottom = 0;
  double left = 0;
  double right = 0;
};

// With a font height of 10, a title takes 18 units and an empty one still leaves 5.
double TitleHeight(const SectionFigureOptions& options, const QFontMetricsF& metrics) {
  return options.title.empty() ? 0.5 * metrics.height() : 1.8 * metrics.height();
}

// The colour bar: a gap, the bar, its labels (room for "-00.000"), and a little air.
double ColourBarRoom(const QFontMetricsF& metrics) {
  // The 1.2 and 0.9 are the gap and bar width that LayOutSectionFigure uses, so change them
  // together. The closing 0.8 also has to hold the tick and its gap, 0.35 + 0.25 of the font's
  // height.
  return 1.2 * metrics.height() + 0.9 * metrics.height() +
         metrics.horizontalAdvance(QStringLiteral("-00.000")) + 0.8 * metrics.height();
}

// Shared by the layout and SectionFigureHeightFor; if they took different margins, the computed
// height would no longer fit the plot. The left margin depends on the window's depths, so it can
// change when the view zooms.
Margins MarginsOf(const SectionFigureOptions& options, const QFontMetricsF& metrics) {
  Margins m;
  m.top = TitleHeight(options, metrics);
  m.bottom = BottomAxisHeight(metrics);
  m.left = LeftAxisWidth({options.window.depthFrom, options.window.depthTo, kDepthTitle}, metrics);
  m.right = options.colourBar ? ColourBarRoom(metrics) : metrics.horizontalAdvance(QStringLiteral("0000"));
  return m;
}

// Height over width of the plot at the options' exaggeration; 0 when it cannot be kept.
double PlotAspect(const SectionFigureOptions& options) {
  const SectionWindow& w = options.window;
  // A window 100 m wide and 20 m deep at exaggeration 2 gives 20 * 2 / 100 = 0.4. The absolute
  // values let either axis run backwards.
  const double aspect = std::fabs(w.depthTo - w.depthFrom) * options.verticalExaggeration /
                        std::fabs(w.xTo - w.xFrom);
  // A window without width divides by zero, and the infinity or NaN ends here as 0, which makes
  // the layout fill the room instead of keeping proportions.
  return std::isfinite(aspect) && aspect > 0 ? aspect : 0;
}

void DrawColourBar(QPainter& painter, const QRectF& bar, const SectionShading& shading,
                   const QFontMetricsF& metrics) {
  const FigureUnits u = FigureUnitsOf(metrics);
  const double box = bar.height() / kClasses;
  painter.save();
  painter.setPen(Qt::NoPen);
  // Class 1 is the lowest box. Going upwards, a box covers the top sliver of the one already drawn
  // below it.
  for (int k = 1; k <= kClasses; ++k) {
    const Colour c = FlatFaceColour(k);
    painter.setBrush(QColor(RedOf(c), GreenOf(c), BlueOf(c)));
    // Each box reaches a little into the next, so no seam shows between them.
    painter.drawRect(QRectF(bar.left(), bar.bottom() - k * box, bar.width(), box * 1.02));
  }
  // Without clearing the brush, the frame's rectangle would be filled with the last class colour
  // and hide the boxes.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, u.line()));
  painter.drawRect(bar);
  painter.setPen(QPen(Qt::black, u.thinLine()));
  // Classes 2..39 are 0.066 deviations each; 1 and 40 take everything beyond.
  const double low = SectionClassLowerBound(2, shading);
  // The lower bound of class 40 is the upper bound of class 39, so low to high spans the 38
  // classes of equal width.
  const double high = SectionClassLowerBound(kClasses, shading);
  const AxisTicks ticks = RoundTicks(low, high, kColourBarTicks);
  for (const double v : ticks.values) {
    // The 1 skips the box of class 1. With mean 0 and deviation 1, low is -1.32 and high 1.188, so
    // the value 0 lies 1 + 1.32 / 2.508 * 38 = 21 boxes up, at the top of class 21.
    const double position = 1 + (v - low) / (high - low) * (kClasses - 2);  // in boxes
    const double y = bar.bottom() - position * box;
    painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + u.tick(), y));
    // Text is placed by its baseline; this shift centres it on the tick. With ascent 10 and
    // descent 3 the baseline is 3.5 below y and the text reaches 6.5 to both sides.
    painter.drawText(QPointF(bar.right() + u.tick() + u.gap(),
                             y + (metrics.ascent() - metrics.descent()) / 2),
                     QString::fromStdString(TickLabel(v, ticks.decimals)));
  }
  painter.drawText(QPointF(bar.center().x() - metrics.horizontalAdvance(kColourBarTitle) / 2,
                           bar.top() - u.gap() - metrics.descent()),
                   kColourBarTitle);
  painter.restore();
}

// Strokes `path` with `pen`, cut to `area` by geometry: an SVG file keeps no clipping.
void StrokeWithin(QPainter& painter, const QPainterPath& path, const QPen& pen,
                  const QRectF& area) {
  // createStroke turns the line into its outline, a shape that can be intersected with the area
  // and then filled in the pen's colour.
  QPainterPath inside;
  inside.addRect(area);
  painter.fillPath(QPainterPathStroker(pen).createStroke(path).intersected(inside), pen.color());
}

// Works in two passes: the first draws the bars and sights and collects what the labels need, the
// second places the labels with all shown marks known and draws them on top.
void DrawMarks(QPainter& painter, const SectionFigureLayout& layout,
               const std::vector<SectionMark>& marks, const QFontMetricsF& metrics) {
  const double radius = 0.45 * metrics.height();
  painter.save();
  // Marks on the plot's edge are cut there, clear of the tick labels and the title.
  painter.setRenderHint(QPainter::Antialiasing);
  // `shown` and `texts` grow together, one entry per drawn mark, because the labels are later
  // matched to their texts by index.
  std::vector<MarkToLabel> shown;
  std::vector<QString> texts;
  for (const SectionMark& mark : marks) {
    // FromPlot serves only as the bounds test here. A mark outside the plot is dropped with its
    // bar and label, and so is one whose position is NaN.
    if (!layout.FromPlot(layout.ToPlot(mark.x, mark.depth))) continue;
    const QPointF at = layout.ToPlot(mark.x, mark.depth);
    MarkToLabel toLabel{at.x(), at.y()};
    painter.setBrush(Qt::NoBrush);
    // Equal or NaN bounds fail this test, so such a mark gets no bar.
    if (mark.depthHigh > mark.depthLow) {
      const QPointF low = layout.ToPlot(mark.x, mark.depthLow);
      const QPointF high = layout.ToPlot(mark.x, mark.depthHigh);
      // Depth may run up or down the plot, so the smaller y is not necessarily that of depthLow.
      toLabel.barTop = std::min(low.y(), high.y());
      toLabel.barBottom = std::max(low.y(), high.y());
      const QPointF cap(radius * 0.7, 0);
      QPainterPath bar;
      for (const auto& [from, to] : {std::pair{low, high}, std::pair{low - cap, low + cap},
                                     std::pair{high - cap, high + cap}}) {
        bar.moveTo(from);
        bar.lineTo(to);
      }
      // White goes first and wider, so a rim of it remains round the black: at a font height of 60
      // the strokes are 12 and 5 wide. Flat caps end the bar exactly at its bounds.
      for (const auto& [colour, width] : {std::pair{QColor(Qt::white), metrics.height() / 5},
                                          std::pair{QColor(Qt::black), metrics.height() / 12}}) {
        StrokeWithin(painter, bar, QPen(colour, width, Qt::SolidLine, Qt::FlatCap), layout.plot);
      }
    }
    QPainterPath sight;
    sight.addEllipse(at, radius, radius);
    // The four arms run from 0.5 to 1.6 radii, crossing the circle but leaving the middle open so
    // the marked spot stays visible.
    for (const auto& [from, to] :
         {std::pair{at - QPointF(radius * 1.6, 0), at - QPointF(radius * 0.5, 0)},
          std::pair{at + QPointF(radius * 0.5, 0), at + QPointF(radius * 1.6, 0)},
          std::pair{at - QPointF(0, radius * 1.6), at - QPointF(0, radius * 0.5)},
          std::pair{at + QPointF(0, radius * 0.5), at + QPointF(0, radius * 1.6)}}) {
      sight.moveTo(from);
      sight.lineTo(to);
    }
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), metrics.height() / 4},
                                        std::pair{QColor(Qt::black), metrics.height() / 10}}) {
      StrokeWithin(painter, sight, QPen(colour, width), layout.plot);
    }
    // An empty label is stored too, with width 0, to keep the indices in step.
    texts.push_back(QString::fromStdString(mark.label));
    toLabel.labelWidth = mark.label.empty() ? 0 : metrics.horizontalAdvance(texts.back());
    shown.push_back(toLabel);
  }
  const QRectF& plot = layout.plot;
  const std::vector<LabelPlace> places =
      PlaceMarkLabels(shown, {radius, metrics.height(), metrics.ascent()},
                      {plot.left(), plot.top(), plot.right(), plot.bottom()});
  // The leaders over every mark, the labels last over them.
  for (const LabelPlace& place : places) {
    if (!place.labelled || !place.leader) continue;
    for (const auto& [colour, pen] : {std::pair{QColor(Qt::white), metrics.height() / 8},
                                      std::pair{QColor(Qt::black), metrics.height() / 20}}) {
      painter.setPen(QPen(colour, pen));
      painter.drawLine(QPointF(place.leaderFromX, place.leaderFromY),
                       QPointF(place.leaderToX, place.leaderToY));
    }
  }
  // Relies on PlaceMarkLabels returning one place per shown mark, in the same order. Adding the
  // ascent turns the box's top into the baseline that text drawing expects.
  for (std::size_t k = 0; k < places.size(); ++k) {
    if (!places[k].labelled) continue;
    DrawHaloText(painter, QPointF(places[k].box.left, places[k].box.top + metrics.ascent()),
                 texts[k]);
  }
  painter.restore();
}

}  // namespace

// Linear in both directions, also for a window that runs backwards, and not limited to the plot.
// With the plot's left at 50, a width of 400 and a window from 0 to 200, x = 50 lands at 150. The
// window's extents must not be zero.
QPointF SectionFigureLayout::ToPlot(double x, double depth) const {
  return {plot.left() + (x - window.xFrom) / (window.xTo - window.xFrom) * plot.width(),
          plot.top() + (depth - window.depthFrom) / (window.depthTo - window.depthFrom) *
                           plot.height()};
}

std::optional<std::pair<double, double>> SectionFigureLayout::FromPlot(QPointF point) const {
  // The edges count as inside. Written as a negated test so that NaN coordinates are rejected as
  // well.
  if (!(point.x() >= plot.left() && point.x() <= plot.right() && point.y() >= plot.top() &&
        point.y() <= plot.bottom())) {
    return std::nullopt;
  }
  return std::pair{window.xFrom + (point.x() - plot.left()) / plot.width() *
                                      (window.xTo - window.xFrom),
                   window.depthFrom + (point.y() - plot.top()) / plot.height() *
                                          (window.depthTo - window.depthFrom)};
}

SectionFigureLayout LayOutSectionFigure(const QRectF& target, const SectionFigureOptions& options,
                                        const QFontMetricsF& metrics) {
  const Margins m = MarginsOf(options, metrics);
  SectionFigureLayout layout;
  layout.window = options.window;
  QRectF room = target.adjusted(m.left, m.top, -m.right, -m.bottom);
  // A target smaller than its margins would give a negative size; one unit at the centre keeps the
  // plot's width and height usable as divisors in FromPlot.
  if (room.width() < 1 || room.height() < 1) room = QRectF(target.center(), QSizeF(1, 1));
  layout.plot = room;
  if (const double aspect = PlotAspect(options); aspect > 0) {
    // The tighter of the two limits wins: a room of 400 by 100 at aspect 0.4 allows 100 / 0.4 =
    // 250 across, so the plot is 250 by 100, centred in the room.
    const double width = std::min(room.width(), room.height() / aspect);
    const QSizeF size(width, width * aspect);
    layout.plot = QRectF(QPointF(room.center().x() - size.width() / 2,
                                 room.center().y() - size.height() / 2),
                         size);
  }
  if (options.colourBar) {
    // As tall as the plot, but never shorter than room for three labels, centred on it.
    const double em = metrics.height();
    const double height = std::max(layout.plot.height(), kLeastBarLines * em);
    // Keeps a line's height above the bar, where its title goes, even if that moves the bar off
    // the plot's centre.
    const double top = std::max(layout.plot.center().y() - height / 2, target.top() + em);
    layout.colourBar = QRectF(layout.plot.right() + 1.2 * em, top, 0.9 * em, height);
  }
  return layout;
}

// The layout's calculation run the other way: margins off the width, aspect to a height, margins
// back on. A width of 500 with 100 of side margins and aspect 0.4 needs 160 for the plot. With a
// flat section or a tiny exaggeration the least height decides instead.
double SectionFigureHeightFor(double width, const SectionFigureOptions& options,
                              const QFontMetricsF& metrics) {
  const Margins m = MarginsOf(options, metrics);
  SectionFigureOptions kept = options;
  kept.verticalExaggeration = std::max(options.verticalExaggeration, 1e-9);
  const double plotWidth = std::max(width - m.left - m.right, 1.0);
  const double plotHeight = plotWidth * PlotAspect(kept);
  // A colour bar needs some height even beside a flat section.
  const double least = (options.colourBar ? kLeastBarLines : 2) * metrics.height();
  return m.top + std::max(plotHeight, least) + m.bottom;
}

void PaintSectionFigure(QPainter& painter, const QRectF& target, const SectionGridView& section,
                        const SectionShading& shading, const SectionFigureOptions& options) {
  // Measuring against the painter's device makes the sizes follow that device's resolution rather
  // than the screen's.
  const QFontMetricsF metrics(painter.font(), painter.device());
  const SectionFigureLayout layout = LayOutSectionFigure(target, options, metrics);

  // The painter's transform decides how many pixels the plot covers: 400 units at a scale of 2 are
  // rendered 800 wide. Beyond the cap the image is stretched to the plot when drawn.
  const QRectF device = painter.deviceTransform().mapRect(layout.plot);
  const int width = std::clamp(static_cast<int>(std::lround(device.width())), 1, kMaxPlotPixels);
  const int height = std::clamp(static_cast<int>(std::lround(device.height())), 1, kMaxPlotPixels);
  std::vector<Colour> pixels;
  RenderSectionColours(section, shading, options.window, width, height, pixels);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // `pixels` is packed without gaps, while the image's rows are reached through scanLine, which
    // knows their stride.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const Colour* from = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) line[x] = qRgb(RedOf(from[x]), GreenOf(from[x]), BlueOf(from[x]));
  }
  painter.save();
  // Smoothing would blend neighbouring classes into colours that are not on the colour bar.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Comes before the axes and marks, since the opaque image would cover them.
  painter.drawImage(layout.plot, image);
  painter.restore();

  DrawFigureAxes(painter, layout.plot,
                 {options.window.xFrom, options.window.xTo, kDistanceTitle},
                 {options.window.depthFrom, options.window.depthTo, kDepthTitle});
  if (options.colourBar) DrawColourBar(painter, layout.colourBar, shading, metrics);
  DrawMarks(painter, layout, options.marks, metrics);
  DrawFigureTitle(painter, layout.plot, target, QString::fromStdString(options.title));
}

}  // namespace quilmar
