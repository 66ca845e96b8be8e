// Painting the map figure: frame and coordinates, stations, lines, sources, colour bar,
// depth legend, scale bar and the CRS.
#include "cli/qt_map_figure_writer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/replacing_file.h"

namespace quilmar {

namespace {

// The figure's width is fixed and its height follows from the survey's shape; the largest height
// is applied to the map in LayoutFor.
constexpr double kWidthInches = 6.5;
constexpr double kMaxHeightInches = 9.0;
constexpr double kFontPoints = 8;
constexpr double kMetresPerInch = 0.0254;
constexpr int kMaxLabelledLines = 24;
const char kFontFamily[] = "DejaVu Sans";

// Blue (low) through white to red (high), as gravity maps are commonly shaded.
QColor RampColour(double t) {
  // Colours are interpolated linearly between the two stops around t: 0.3 lies a fifth of the way
  // from 0.25 to 0.5 and gives (132, 185, 215).
  t = std::clamp(t, 0.0, 1.0);
  struct Stop {
    double at;
    int r, g, b;
  };
  static const Stop stops[] = {{0.0, 33, 102, 172}, {0.25, 103, 169, 207}, {0.5, 247, 247, 247},
                               {0.75, 239, 138, 98}, {1.0, 178, 24, 43}};
  for (std::size_t i = 1; i < std::size(stops); ++i) {
    if (t <= stops[i].at) {
      const Stop& a = stops[i - 1];
      const Stop& b = stops[i];
      const double f = (t - a.at) / (b.at - a.at);
      return QColor(static_cast<int>(std::lround(a.r + f * (b.r - a.r))),
                    static_cast<int>(std::lround(a.g + f * (b.g - a.g))),
                    static_cast<int>(std::lround(a.b + f * (b.b - a.b))));
    }
  }
  // A clamped number is caught at the latest by the stop at 1.0; a NaN fails every comparison and
  // ends here, in the red of the high end.
  return QColor(stops[4].r, stops[4].g, stops[4].b);
}

// 1, 2 or 5 times a power of ten, at most `most`.
double RoundLength(double most) {
  // `most` must be above zero for the logarithm. 7300 has the power 1000 and gives 5000, 3400
  // gives 2000, 1500 gives 1000.
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (const double f : {5.0, 2.0, 1.0}) {
    if (f * power <= most) return f * power;
  }
  // Reached when rounding in log10 or pow puts the power itself just above `most`.
  return power;
}

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString LengthText(double metres) {
  // 800 reads "800 m", 1500 "1.5 km" and 12000 "12 km": the decimal is dropped from ten kilometres
  // on.
  return metres >= 1000 ? Number(metres / 1000, metres >= 10000 ? 0 : 1) + QStringLiteral(" km")
                        : Number(metres, 0) + QStringLiteral(" m");
}

// East and north bounds in metres. The defaults make a square of one metre, so a map without
// points still has a size to divide by.
struct Extent {
  double e0 = 0, e1 = 1, n0 = 0, n1 = 1;
};

Extent ExtentOf(const MapFigure& map) {
  // The bounds start inside out, so the first point sets all four.
  Extent x{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  auto take = [&x](double e, double n) {
    x.e0 = std::min(x.e0, e);
    x.e1 = std::max(x.e1, e);
    x.n0 = std::min(x.n0, n);
    x.n1 = std::max(x.n1, n);
  };
  // Stations and both ends of the lines set the extent. Sources don't, so one outside it is cut
  // off by the clipping in Paint.
  for (std::size_t i = 0; i < map.stationEast.size(); ++i) take(map.stationEast[i], map.stationNorth[i]);
  for (const MapFigure::Line& l : map.lines) {
    take(l.ax, l.ay);
    take(l.bx, l.by);
  }
  // With no point taken the bounds are still inside out, and the default square is returned
  // instead.
  if (!(x.e0 <= x.e1)) return Extent{};
  // A margin, and room for a map of one point.
  const double pad = std::max({(x.e1 - x.e0) * 0.03, (x.n1 - x.n0) * 0.03, 1.0});
  // One margin serves all four sides: a survey of 10000 m by 2000 m gets 300 m everywhere. A
  // single point gets 1 m, which makes a square of 2 m, so neither side is ever zero.
  return {x.e0 - pad, x.e1 + pad, x.n0 - pad, x.n1 + pad};
}

QFont FigureFont() {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPointSizeF(kFontPoints);
  return font;
}

// The layout in device pixels: the map's frame and the legend's column to its right.
struct Layout {
  QRectF frame;
  QRectF legend;
  double scale = 1;  // pixels a metre
};

// Fits the map to the width first, with one scale for both axes so that shapes are kept. At 100
// dpi and 650 pixels the map gets 650 - 55 - 125 - 15 = 455 pixels. The figure's height comes back
// unrounded in `height`.
Layout LayoutFor(const Extent& x, double width, double dpi, double& height) {
  const double margin = 0.55 * dpi;
  const double legendWidth = 1.25 * dpi;
  const double mapWidth = width - margin - legendWidth - 0.15 * dpi;
  const double scale = mapWidth / (x.e1 - x.e0);
  double mapHeight = (x.n1 - x.n0) * scale;
  // The 1.2 inches held back cover the 0.25 above the frame and the 0.75 below it: a map at the
  // limit of 7.8 inches makes a figure of 8.8.
  const double most = kMaxHeightInches * dpi - 1.2 * dpi;
  Layout layout;
  layout.scale = scale;
  // A map too tall is scaled by its height instead. The frame then becomes narrower, and the
  // legend, placed from the frame's right edge, moves left with it.
  if (mapHeight > most) {
    layout.scale = most / (x.n1 - x.n0);
    mapHeight = most;
  }
  const double mapWidthUsed = (x.e1 - x.e0) * layout.scale;
  layout.frame = QRectF(margin, 0.25 * dpi, mapWidthUsed, mapHeight);
  layout.legend = QRectF(layout.frame.right() + 0.2 * dpi, layout.frame.top(), legendWidth, mapHeight);
  // A flat map still gets a figure 3.2 inches tall, since the legend beside it needs height of its
  // own.
  height = std::max(layout.frame.bottom() + 0.75 * dpi, 3.2 * dpi);
  return layout;
}

// The drawing order decides what covers what: stations lie under the lines, and both under the
// sources. The value range, the depth range and `radius` found on the way are used again by the
// legend, so it matches the map.
void Paint(QPainter& p, const MapFigure& map, const Extent& x, const Layout& layout, double dpi) {
  const QRectF& f = layout.frame;
  auto at = [&](double e, double n) {
    // Device y grows downwards, so northing is subtracted from the frame's bottom to put north at
    // the top.
    return QPointF(f.left() + (e - x.e0) * layout.scale, f.bottom() - (n - x.n0) * layout.scale);
  };
  const double px = dpi / 100.0;  // a hundredth of an inch
  const QFontMetricsF metrics(p.font());
  p.setRenderHint(QPainter::Antialiasing);

  // Stations, coloured by anomaly.
  double vMin = HUGE_VAL, vMax = -HUGE_VAL;
  for (const double v : map.stationValue) {
    vMin = std::min(vMin, v);
    vMax = std::max(vMax, v);
  }
  // Equal values would give 0/0 in the ramp; with a span of 1 they all get t = 0, the blue end.
  const double span = vMax > vMin ? vMax - vMin : 1.0;
  // Stays on through the sources and also cuts line names at the frame.
  p.setClipRect(f);
  p.setPen(Qt::NoPen);
  const double dot = 2.2 * px;
  for (std::size_t i = 0; i < map.stationEast.size(); ++i) {
    // Stations are matched by index, so the east, north and value lists must be equally long.
    p.setBrush(RampColour((map.stationValue[i] - vMin) / span));
    p.drawEllipse(at(map.stationEast[i], map.stationNorth[i]), dot, dot);
  }
  // Lines, labelled at their start while there are few.
  p.setPen(QPen(QColor(40, 40, 40), 0.8 * px));
  for (const MapFigure::Line& l : map.lines) p.drawLine(at(l.ax, l.ay), at(l.bx, l.by));
  // All names or none: 24 lines are labelled, 25 are not.
  if (map.lines.size() <= static_cast<std::size_t>(kMaxLabelledLines)) {
    for (const MapFigure::Line& l : map.lines) {
      p.drawText(at(l.ax, l.ay) + QPointF(2 * px, -2 * px), QString::fromStdString(l.name));
    }
  }
  // Sources, sized by depth: deeper, larger.
  double dMin = HUGE_VAL, dMax = -HUGE_VAL;
  for (const MapFigure::Source& s : map.sources) {
    dMin = std::min(dMin, s.depth);
    dMax = std::max(dMax, s.depth);
  }
  auto radius = [&](double depth) {
    // The radius runs from 3 to 10 hundredths of an inch. With depths from 100 to 500 m, 200 m has
    // t = 0.25 and gets 4.75; where all depths are equal, t = 0.5 gives 6.5.
    const double t = dMax > dMin ? (depth - dMin) / (dMax - dMin) : 0.5;
    return (3.0 + 7.0 * t) * px;
  };
  p.setPen(QPen(Qt::black, 1.0 * px));
  // Partly transparent, so stations and lines show through the circles.
  p.setBrush(QColor(255, 215, 0, 200));
  for (const MapFigure::Source& s : map.sources) p.drawEllipse(at(s.east, s.north), radius(s.depth), radius(s.depth));
  // Must end here: the coordinates, scale bar and legend lie outside the frame.
  p.setClipping(false);

  // Frame and the coordinates of its corners, in kilometres.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1.0 * px));
  p.drawRect(f);
  const QString unit = map.crs.empty() ? QStringLiteral(" km") : QStringLiteral(" km");
  p.drawText(QPointF(f.left(), f.bottom() + metrics.height()), Number(x.e0 / 1000, 1) + unit + QStringLiteral(" E"));
  const QString eastText = Number(x.e1 / 1000, 1) + unit + QStringLiteral(" E");
  p.drawText(QPointF(f.right() - metrics.horizontalAdvance(eastText), f.bottom() + metrics.height()), eastText);
  p.save();
  p.translate(f.left() - 0.3 * metrics.height(), f.bottom());
  // After the turn, x runs up the page from the frame's lower left corner, so the text placed at
  // the frame's height less its own length ends at the upper corner.
  p.rotate(-90);
  p.drawText(QPointF(0, 0), Number(x.n0 / 1000, 1) + unit + QStringLiteral(" N"));
  const QString northText = Number(x.n1 / 1000, 1) + unit + QStringLiteral(" N");
  p.drawText(QPointF(f.height() - metrics.horizontalAdvance(northText), 0), northText);
  p.restore();

  // Scale bar, under the frame's middle.
  const double barMetres = RoundLength((x.e1 - x.e0) / 4);
  const double barPixels = barMetres * layout.scale;
  const QPointF barStart(f.center().x() - barPixels / 2, f.bottom() + 2.2 * metrics.height());
  // The left half is solid and the whole is outlined, so the change in the middle marks half the
  // length.
  p.fillRect(QRectF(barStart, QSizeF(barPixels / 2, 3 * px)), Qt::black);
  p.drawRect(QRectF(barStart, QSizeF(barPixels, 3 * px)));
  const QString barText = LengthText(barMetres);
  p.drawText(QPointF(barStart.x() + barPixels / 2 - metrics.horizontalAdvance(barText) / 2,
                     barStart.y() + 3 * px + metrics.height()),
             barText);
  // The CRS.
  const QString crsText = map.crs.empty() ? QStringLiteral("coordinates: easting, northing (m), CRS not given")
                                          : QStringLiteral("CRS ") + QString::fromStdString(map.crs) +
                                                QStringLiteral(": easting, northing (m)");
  p.drawText(QPointF(f.left(), barStart.y() + 3 * px + 2.2 * metrics.height()), crsText);

  // Colour bar of the anomaly.
  const QRectF& g = layout.legend;
  const double barTop = g.top() + metrics.height() * 1.5;
  // Less than half of the column, which leaves the rest for the depth legend, and no more than two
  // inches.
  const double barHeight = std::min(g.height() * 0.45, 2.0 * dpi);
  const QRectF colours(g.left(), barTop, 0.18 * dpi, barHeight);
  const int steps = 64;
  for (int i = 0; i < steps; ++i) {
    const double t = (i + 0.5) / steps;
    // Strips are stacked from the low end at the bottom, each in the colour of its middle. The
    // extra half pixel reaches down over the strip before, so no seams show.
    p.fillRect(QRectF(colours.left(), colours.bottom() - (i + 1) * barHeight / steps, colours.width(),
                      barHeight / steps + 0.5),
               RampColour(t));
  }
  p.drawRect(colours);
  const QString valueName = QString::fromStdString(map.valueName.empty() ? std::string("anomaly") : map.valueName);
  p.drawText(QPointF(g.left(), g.top() + metrics.ascent()), valueName + QStringLiteral(" (mGal)"));
  // Without stations the range is still infinite and has no numbers to show.
  if (!map.stationValue.empty()) {
    p.drawText(QPointF(colours.right() + 3 * px, colours.top() + metrics.ascent() / 2), Number(vMax, 1));
    p.drawText(QPointF(colours.right() + 3 * px, colours.bottom() + metrics.ascent() / 2), Number(vMin, 1));
  }
  // Depth legend of the sources.
  double y = colours.bottom() + 2.0 * metrics.height();
  p.drawText(QPointF(g.left(), y), QStringLiteral("sources, depth"));
  y += 0.6 * metrics.height();
  if (map.sources.empty()) {
    p.drawText(QPointF(g.left(), y + metrics.height()), QStringLiteral("none found"));
  } else {
    p.setBrush(QColor(255, 215, 0, 200));
    // Depths from 100 to 500 m show circles for 100, 300 and 500; equal depths need just one.
    for (const double depth : dMax > dMin ? std::vector<double>{dMin, (dMin + dMax) / 2, dMax} : std::vector<double>{dMin}) {
      const double r = radius(depth);
      // `y` moves by the radius before and after the circle, so circles of different sizes keep
      // the same gap.
      y += r + 2 * px;
      p.drawEllipse(QPointF(g.left() + 10 * px, y), r, r);
      p.drawText(QPointF(g.left() + 22 * px, y + metrics.ascent() / 2), LengthText(depth));
      y += r + 2 * px;
    }
  }
  p.setBrush(Qt::NoBrush);
  y += 1.5 * metrics.height();
  p.drawText(QPointF(g.left(), y), QString::number(map.stationEast.size()) + QStringLiteral(" stations"));
  p.drawText(QPointF(g.left(), y + metrics.height()), QString::number(map.lines.size()) + QStringLiteral(" lines"));
  // Counts the whole list, including sources clipped off the map.
  p.drawText(QPointF(g.left(), y + 2 * metrics.height()), QString::number(map.sources.size()) + QStringLiteral(" sources"));
}

bool Save(const std::string& path, const QByteArray& bytes, std::string& error) {
  ReplacingFile file;
  const auto size = static_cast<std::size_t>(bytes.size());
  // The chain stops at the first failure, so Commit is reached only once every byte was accepted
  // by fwrite.
  if (!file.Open(path) || std::fwrite(bytes.constData(), 1, size, file.Stream()) != size || !file.Commit()) {
    // EIO gives the message a reason when the file has recorded no error number.
    error = "cannot write " + path + ": " + std::strerror(file.Error() != 0 ? file.Error() : EIO);
    return false;
  }
  return true;
}

}  // namespace

// The layout comes first because the device needs the figure's height when it is set up. The
// figure is then drawn into memory, and the file at the path is opened only after the drawing
// succeeded.
bool QtMapFigureWriter::WriteMapFigure(const MapFigure& map, const FigureFile& file,
                                       std::string& error) const {
  const Extent extent = ExtentOf(map);
  const double dpi = file.dpi;
  const double width = std::round(kWidthInches * dpi);
  double height = 0;
  const Layout layout = LayoutFor(extent, width, dpi, height);
  // Rounded to whole pixels, so the image's integer size and the painted target agree.
  height = std::round(height);
  const QRectF target(0, 0, width, height);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  auto paint = [&](QPaintDevice& device, bool white) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setFont(FigureFont());
    // A new QImage has undefined pixels and an SVG has no ground of its own; a PDF page needs no
    // fill.
    if (white) painter.fillRect(target, Qt::white);
    Paint(painter, map, extent, layout, dpi);
    painter.end();
    return true;
  };
  // Stays false for a format that no case handles, which then ends in the error below.
  bool drawn = false;
  switch (file.format) {
    case FigureFormat::Png: {
      QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
      // Fonts are set in points, so the image must know its resolution before painting: 300 dpi is
      // 11811 dots a metre, and 8 points become about 33 pixels.
      const int dotsPerMetre = static_cast<int>(std::lround(dpi / kMetresPerInch));
      image.setDotsPerMeterX(dotsPerMetre);
      image.setDotsPerMeterY(dotsPerMetre);
      drawn = paint(image, true) && image.save(&buffer, "PNG");
      break;
    }
    case FigureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(static_cast<int>(dpi));
      svg.setSize(QSize(static_cast<int>(width), static_cast<int>(height)));
      svg.setViewBox(target);
      svg.setTitle(QStringLiteral("Stations, lines and sources"));
      drawn = paint(svg, true);
      break;
    }
    case FigureFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(static_cast<int>(dpi));
      // The page is given in inches. With its margins at zero and the same dpi, the layout's
      // pixels start at the page's corner and cover it.
      pdf.setPageSize(QPageSize(QSizeF(kWidthInches, height / dpi), QPageSize::Inch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setCreator(QStringLiteral("quilmar-tng-batch"));
      drawn = paint(pdf, false);
      break;
    }
  }
  buffer.close();
  if (!drawn) {
    error = "cannot draw the map figure " + file.path;
    return false;
  }
  return Save(file.path, bytes, error);
}

}  // namespace quilmar
