// One routine for the three charts; they differ only in label format, titles and marks.
#include "display/charts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quilmar {

namespace {

// Draws an x-y chart from two sequences and supplies the geometry and scales that place its
// points. DrawChart clears the panel, frames the plot area, takes ranges and pixels per unit from
// ChartScalesFor, then draws x ticks, grid, y ticks, data and titles in that order, so later
// layers cover earlier ones. Positions inside the plot go through ChartPixelOffset, and the canvas
// carries pen colour and position from one step to the next.
constexpr Colour kGridGrey = RgbColour(128, 128, 128);
constexpr int kIntervals = 10;  // on an axis with a non-zero range
constexpr int kMajorEvery = 5;
constexpr int kMajorTick = 5;   // pixels
constexpr int kMinorTick = 3;   // pixels
constexpr int kMarkRadius = 3;  // a 6 x 6 circle
// Small enough that adding it to, or subtracting it from, an origin of ChartGeometryFor cannot
// overflow an int.
constexpr int kPixelOffsetLimit = 1000000;

struct ChartStyle {
  int yDecimals;
  const char* xTitle;
  const char* yTitle;
  int yTitleX;
  bool circles;  // else a polyline
};

// With a zero range only tick 0 is drawn and labelled: tick 1 is neither a multiple of kMajorEvery
// nor an inner tick, and the grid loops do not run.
int IntervalsFor(double range) { return range == 0.0 ? 1 : kIntervals; }

void DrawChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
               const GrowableSequence& y, const ChartStyle& style) {
  canvas.SetPenColour(kBlack);
  canvas.SetPenWidth(1);
  canvas.SetBrushColour(kWhite);
  BlankPanel(canvas, blanked.width, blanked.height);

  canvas.SetFont(CanvasFont{"Tahoma", 8, kBlack});
  const ChartGeometry g = ChartGeometryFor(canvas.Width(), canvas.Height());
  const int top = g.y0 - g.plotHeight;
  canvas.Rectangle(g.x0, top, g.x0 + g.plotWidth, g.y0);

  const ChartScales s = ChartScalesFor(x, y, g);
  if (s.pointCount < 1) return;

  const double xRange = s.xmax - s.xmin;
  const double yRange = s.ymax - s.ymin;
  const int nx = IntervalsFor(xRange);
  const int ny = IntervalsFor(yRange);
  // The factor 0.1 must match kIntervals. For x from 1 to 99 the step is 9.8, and ticks 0, 5 and
  // 10 read 1, 50 and 99.
  const double dx = xRange * 0.1;
  const double dy = yRange * 0.1;
  auto tickX = [&](int i) { return g.x0 + ChartPixelOffset(double(i) * g.plotWidth / nx); };
  auto tickY = [&](int j) { return g.y0 - ChartPixelOffset(double(j) * g.plotHeight / ny); };

  for (int i = 0; i <= nx; ++i) {
    const int px = tickX(i);
    canvas.MoveTo(px, g.y0);
    if (i % kMajorEvery == 0) {
      canvas.LineTo(px, g.y0 + kMajorTick);
      const std::string label = ChartLabelText(s.xmin + i * dx, 0);
      canvas.TextOut(px - canvas.TextWidth(label) / 2, g.y0 + kMajorTick, label);
    } else if (i > 0 && i < nx) {
      canvas.LineTo(px, g.y0 + kMinorTick);
    }
  }

  canvas.SetPenColour(kGridGrey);
  for (int i = 1; i < nx; ++i) {
    // The line leaves out its end, so the top edge of the frame stays black.
    canvas.MoveTo(tickX(i), g.y0);
    canvas.LineTo(tickX(i), top);
  }
  for (int j = 1; j < ny; ++j) {
    // Starting one pixel in keeps the left edge of the frame black.
    canvas.MoveTo(g.x0 + 1, tickY(j));
    canvas.LineTo(g.x0 + g.plotWidth, tickY(j));
  }

  canvas.SetPenColour(kBlack);
  for (int j = 0; j <= ny; ++j) {
    const int py = tickY(j);
    canvas.MoveTo(g.x0, py);
    if (j % kMajorEvery == 0) {
      canvas.LineTo(g.x0 - kMajorTick, py);
      const std::string label = ChartLabelText(s.ymin + j * dy, style.yDecimals);
      canvas.TextOut(g.x0 - canvas.TextWidth(label) - 6, py - 5, label);
    } else if (j > 0 && j < ny) {
      canvas.LineTo(g.x0 - kMinorTick, py);
    }
  }

  // The first point of a polyline only places the pen. Each LineTo omits its end pixel, which the
  // next segment draws, so a single point leaves no trace.
  for (int k = 1; k <= s.pointCount; ++k) {
    const int px = g.x0 + ChartPixelOffset((x[k] - s.xmin) * s.sx);
    const int py = g.y0 - ChartPixelOffset((y[k] - s.ymin) * s.sy);
    if (style.circles) {
      canvas.Ellipse(px - kMarkRadius, py - kMarkRadius, px + kMarkRadius, py + kMarkRadius);
    } else if (k == 1) {
      canvas.MoveTo(px, py);
    } else {
      canvas.LineTo(px, py);
    }
  }

  canvas.TextOut(280, 170, style.xTitle);
  canvas.TextOut(style.yTitleX, 1, style.yTitle);
}

}  // namespace

// Whole-number products, so that 0.2 * 300 and 0.7 * 300 cannot fall just below 60 and 210.
ChartGeometry ChartGeometryFor(int panelWidth, int panelHeight) {
  // 64-bit products cannot overflow. A 600 x 400 panel gives x0 120, y0 360 and a plot of 420 x
  // 320, whose top edge is at 40.
  const int64_t w = std::max(panelWidth, 0);
  const int64_t h = std::max(panelHeight, 0);
  return ChartGeometry{static_cast<int>(w * 2 / 10), static_cast<int>(h * 9 / 10),
                       static_cast<int>(w * 7 / 10), static_cast<int>(h * 8 / 10)};
}

ChartScales ChartScalesFor(const GrowableSequence& x, const GrowableSequence& y,
                           const ChartGeometry& geometry) {
  ChartScales s{0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0};
  const std::size_t length = std::min(x.size(), y.size());
  if (length < 2) return s;
  const std::size_t n =
      std::min<std::size_t>(length - 1, static_cast<std::size_t>(std::numeric_limits<int>::max()));
  s.pointCount = static_cast<int>(n);
  // The end points set the x range without a search, so x must be ordered for all points to stay
  // inside the frame.
  s.xmin = x[1];
  s.xmax = x[n];
  s.ymin = 1e38;
  s.ymax = -1e38;
  for (std::size_t k = 1; k <= n; ++k) {
    // A NaN fails both comparisons and leaves the range as it is.
    if (y[k] < s.ymin) s.ymin = y[k];
    if (y[k] > s.ymax) s.ymax = y[k];
  }
  const double xRange = s.xmax - s.xmin;
  const double yRange = s.ymax - s.ymin;
  // With 420 pixels for x from 1 to 99, sx is about 4.29 and x = 50 lies 210 pixels from the left
  // edge.
  s.sx = xRange == 0.0 ? 1.0 : geometry.plotWidth / xRange;
  s.sy = yRange == 0.0 ? 1.0 : geometry.plotHeight / yRange;
  return s;
}

std::string ChartLabelText(double value, int decimals) {
  char buffer[400];  // the longest fixed text of a double with up to 20 decimals
  // The text is at most 309 digits, a sign, a point and 20 decimals, 331 characters, as long as
  // the clamp holds. No terminator is written, so the string is built from both pointers.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::fixed, std::clamp(decimals, 0, 20));
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

int ChartPixelOffset(double offset) {
  const double rounded = std::floor(offset + 0.5);
  // The negated test also catches NaN, whose conversion to int is undefined, as is that of a value
  // out of range.
  if (!(rounded > -kPixelOffsetLimit)) return rounded < 0.0 ? -kPixelOffsetLimit : 0;
  if (rounded > kPixelOffsetLimit) return kPixelOffsetLimit;
  return static_cast<int>(rounded);
}

void DrawProfileChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
                      const GrowableSequence& y) {
  DrawChart(canvas, blanked, x, y, ChartStyle{3, "[m]", "CBA [mGal]", 60, false});
}

void DrawGnMaxChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
                    const GrowableSequence& y) {
  DrawChart(canvas, blanked, x, y, ChartStyle{3, "N", "Gn max", 60, true});
}

void DrawDepthChart(Canvas& canvas, PanelSize blanked, const GrowableSequence& x,
                    const GrowableSequence& y) {
  DrawChart(canvas, blanked, x, y, ChartStyle{0, "N", "Depth Gn max [m]", 6, true});
}

}  // namespace quilmar
