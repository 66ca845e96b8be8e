// A canvas with more device pixels than picture pixels (a scaled screen): the same
// drawing in picture pixels, rasterised at the device resolution. Axis-aligned shapes are
// the picture enlarged at whole scales, lines stay even at fractional ones, circles and
// text are drawn at the device size instead of being enlarged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "canvas_pictures.h"
#include "display/canvas.h"
#include "display/charts.h"
#include "display/qt_text_renderer.h"
#include "session/tng_session.h"

namespace quilmar {
namespace {

using testing_support::kGrey;
using testing_support::kRed;

// Shapes of the charts: frames, filled boxes, ticks and grid lines in both directions,
// a wider pen, single pixels.
void DrawAxisAlignedShapes(Canvas& canvas) {
  canvas.SetBrushColour(kRed);
  canvas.Rectangle(1, 1, 30, 20);
  canvas.SetPenWidth(2);
  canvas.Rectangle(32, 2, 38, 9);
  canvas.SetPenWidth(1);
  canvas.SetPenColour(kGrey);
  for (int y = 3; y < 20; y += 4) {
    canvas.MoveTo(2, y);
    canvas.LineTo(29, y);
  }
  canvas.SetPenColour(kBlack);
  for (int x = 5; x < 30; x += 5) {
    canvas.MoveTo(x, 22);
    canvas.LineTo(x, 26);  // a tick, drawn downward
    canvas.MoveTo(x, 35);
    canvas.LineTo(x, 28);  // and upward
  }
  canvas.MoveTo(36, 30);
  canvas.LineTo(33, 30);  // leftward
  canvas.SetPixel(39, 38, kRed);
}

TEST(CanvasAtScale, AxisAlignedShapesAreThePictureEnlargedAtWholeScales) {
  Canvas picture(40, 40);
  DrawAxisAlignedShapes(picture);
  for (int scale : {2, 3}) {
    Canvas device(40, 40, nullptr, scale);
    DrawAxisAlignedShapes(device);
    ASSERT_EQ(device.DeviceWidth(), 40 * scale);
    ASSERT_EQ(device.DeviceHeight(), 40 * scale);
    for (int y = 0; y < device.DeviceHeight(); ++y) {
      for (int x = 0; x < device.DeviceWidth(); ++x) {
        ASSERT_EQ(device.DevicePixel(x, y), picture.Pixel(x / scale, y / scale))
            << "scale " << scale << " at device pixel " << x << "," << y;
      }
    }
  }
}

// Enlarging a picture by 1.5 makes every other line two pixels wide and the rest one;
// drawn at the device resolution every line has the same width.
TEST(CanvasAtScale, EveryGridLineHasTheSameWidthAtFractionalScales) {
  for (double scale : {1.25, 1.5, 1.75}) {
    Canvas canvas(100, 100, nullptr, scale);
    for (int y = 10; y < 90; y += 7) {
      canvas.MoveTo(10, y);
      canvas.LineTo(90, y);
    }
    const int expected = static_cast<int>(std::lround(scale));
    std::set<int> widths;
    const int column = canvas.ToDevice(50);
    int run = 0;
    for (int y = 0; y <= canvas.DeviceHeight(); ++y) {
      if (canvas.DevicePixel(column, y) == kBlack) {
        ++run;
      } else if (run > 0) {
        widths.insert(run);
        run = 0;
      }
    }
    EXPECT_EQ(widths, std::set<int>{expected}) << "scale " << scale;

    // Each line runs from the device pixel where its first picture pixel begins to the
    // one where its end pixel (left out) begins.
    const int row = canvas.ToDevice(10);
    EXPECT_EQ(canvas.DevicePixel(canvas.ToDevice(10) - 1, row), kWhite) << scale;
    EXPECT_EQ(canvas.DevicePixel(canvas.ToDevice(10), row), kBlack) << scale;
    EXPECT_EQ(canvas.DevicePixel(canvas.ToDevice(90) - 1, row), kBlack) << scale;
    EXPECT_EQ(canvas.DevicePixel(canvas.ToDevice(90), row), kWhite) << scale;
  }
}

// A chart's curve is a polyline of steps of a pixel or two; at a fractional scale such a
// step can be a single device pixel. Drawn at any scale, the curve stays one unbroken
// line through each of its points.
TEST(CanvasAtScale, APolylineOfShortStepsIsUnbrokenAtEveryScale) {
  const std::vector<std::pair<int, int>> steps = {{1, 1}, {1, 1}, {1, 1}, {0, 1}, {1, 0},
                                                  {1, 2}, {2, 1}, {0, 1}, {1, -1}, {1, -1},
                                                  {1, -2}, {-1, 1}, {1, 1}, {1, 0}, {1, 1}};
  for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
    Canvas canvas(30, 20, nullptr, scale);
    std::vector<std::pair<int, int>> points = {{2, 5}};
    canvas.MoveTo(2, 5);
    for (const auto& [sx, sy] : steps) {
      points.emplace_back(points.back().first + sx, points.back().second + sy);
      canvas.LineTo(points.back().first, points.back().second);
    }
    // Every point but the last (left out, as a line's end is) is drawn...
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      EXPECT_EQ(canvas.Pixel(points[i].first, points[i].second), kBlack)
          << "scale " << scale << ", point " << i;
    }
    // ...and the drawn pixels are one piece, touching at edges or corners.
    const int w = canvas.DeviceWidth();
    const int h = canvas.DeviceHeight();
    std::vector<bool> reached(static_cast<std::size_t>(w * h), false);
    std::vector<std::pair<int, int>> todo = {{canvas.ToDevice(2), canvas.ToDevice(5)}};
    int reachedCount = 0;
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      if (x < 0 || y < 0 || x >= w || y >= h || reached[y * w + x]) continue;
      if (canvas.DevicePixel(x, y) != kBlack) continue;
      reached[y * w + x] = true;
      ++reachedCount;
      for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) todo.emplace_back(x + ox, y + oy);
      }
    }
    int blackCount = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) blackCount += canvas.DevicePixel(x, y) == kBlack;
    }
    EXPECT_EQ(reachedCount, blackCount) << "the line is broken at scale " << scale;
  }
}

TEST(CanvasAtScale, ACircleMarkIsRoundAtTheDeviceSize) {
  Canvas picture(10, 10);
  Canvas device(10, 10, nullptr, 4);
  for (Canvas* canvas : {&picture, &device}) canvas->Ellipse(2, 2, 8, 8);
  // The enlarged 6 x 6 circle has square steps of four device pixels; drawn at 24 x 24
  // its outline follows the circle within a pixel and stays one pen (four pixels) wide.
  int steppedBlocks = 0;
  for (int by = 0; by < 10; ++by) {
    for (int bx = 0; bx < 10; ++bx) {
      std::set<Colour> colours;
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) colours.insert(device.DevicePixel(4 * bx + x, 4 * by + y));
      }
      steppedBlocks += colours.size() > 1;
    }
  }
  EXPECT_GT(steppedBlocks, 0) << "the circle is only the small one enlarged";
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double r = std::hypot(x + 0.5 - 20.0, y + 0.5 - 20.0);
      const Colour c = device.DevicePixel(x, y);
      if (r > 12.5 || r < 7.0) {
        EXPECT_EQ(c, kWhite) << x << "," << y;
      } else if (r > 9.6 && r < 11.4) {
        EXPECT_EQ(c, kBlack) << x << "," << y;
      }
    }
  }
}

TEST(CanvasAtScale, SizesAndTheScaleTaken) {
  struct Case {
    double scale;
    double taken;
    int deviceWidth;
    int deviceHeight;
  };
  const Case cases[] = {
      {1.0, 1.0, 300, 200},   {1.25, 1.25, 375, 250},
      {1.5, 1.5, 450, 300},   {2.0, 2.0, 600, 400},
      {0.5, 1.0, 300, 200},   {100.0, 8.0, 2400, 1600},
      {std::numeric_limits<double>::quiet_NaN(), 1.0, 300, 200},
  };
  for (const Case& c : cases) {
    const Canvas canvas(300, 200, nullptr, c.scale);
    EXPECT_EQ(canvas.Width(), 300) << c.scale;
    EXPECT_EQ(canvas.Height(), 200) << c.scale;
    EXPECT_EQ(canvas.Scale(), c.taken) << c.scale;
    EXPECT_EQ(canvas.DeviceWidth(), c.deviceWidth) << c.scale;
    EXPECT_EQ(canvas.DeviceHeight(), c.deviceHeight) << c.scale;
    EXPECT_EQ(canvas.Pixels().size(), std::size_t(c.deviceWidth) * c.deviceHeight) << c.scale;
  }
}

// The ink's bounding box on a canvas, in device pixels.
struct InkBox {
  int left = std::numeric_limits<int>::max();
  int top = std::numeric_limits<int>::max();
  int right = -1;
  int bottom = -1;
  int Height() const { return bottom - top + 1; }
  int Width() const { return right - left + 1; }
};

InkBox InkOf(const Canvas& canvas, Colour background) {
  InkBox box;
  for (int y = 0; y < canvas.DeviceHeight(); ++y) {
    for (int x = 0; x < canvas.DeviceWidth(); ++x) {
      if (canvas.DevicePixel(x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Text keeps the widths of its size in picture pixels (labels sit where they sit at
// 100 %), and is drawn at twice the size on a canvas of two device pixels per pixel,
// with detail finer than a picture pixel.
TEST(CanvasAtScale, TextIsDrawnAtTheDeviceSizeWithTheWidthsOfThePicture) {
  const QtTextRenderer renderer;
  const CanvasFont font{"Tahoma", 8, kBlack};
  for (const char* text : {"CBA [mGal]", "-59.750", "Depth Gn max [m]"}) {
    Canvas picture(120, 20, &renderer);
    Canvas device(120, 20, &renderer, 2);
    for (Canvas* canvas : {&picture, &device}) {
      canvas->SetFont(font);
      canvas->TextOut(4, 3, text);
    }
    EXPECT_EQ(device.TextWidth(text), picture.TextWidth(text)) << text;

    const InkBox small = InkOf(picture, kWhite);
    const InkBox large = InkOf(device, kWhite);
    ASSERT_GE(small.right, 0) << text;
    // Glyphs drawn at twice the size land on pixels of their own: a few device pixels apart,
    // twice that along a line of several glyphs.
    constexpr int kHintingPixels = 3;
    EXPECT_NEAR(large.Height(), 2 * small.Height(), kHintingPixels) << text;
    EXPECT_NEAR(large.Width(), 2 * small.Width(), 2 * kHintingPixels) << text;
    EXPECT_NEAR(large.left, 2 * small.left, kHintingPixels) << text;
    EXPECT_NEAR(large.top, 2 * small.top, kHintingPixels) << text;

    int finerThanAPixel = 0;
    for (int y = 0; y + 1 < device.DeviceHeight(); y += 2) {
      for (int x = 0; x + 1 < device.DeviceWidth(); x += 2) {
        const Colour c = device.DevicePixel(x, y);
        finerThanAPixel += device.DevicePixel(x + 1, y) != c ||
                           device.DevicePixel(x, y + 1) != c ||
                           device.DevicePixel(x + 1, y + 1) != c;
      }
    }
    EXPECT_GT(finerThanAPixel, 10) << text << ": the text is only enlarged";
  }
}

// A chart drawn at 150 % keeps the layout of 100 %: its frame and its axis labels begin
// where the picture's begin, in device pixels.
TEST(CanvasAtScale, AChartKeepsItsLayout) {
  const QtTextRenderer renderer;
  TngSession session;
  session.ImageWidth = 300;
  session.ImageHeight = 200;
  const GrowableSequence x = {0.0, 1.0, 2.0, 3.0, 4.0};
  const GrowableSequence y = {0.0, 2.0, 1.0, 4.0, 3.0};
  Canvas picture(300, 200, &renderer);
  Canvas device(300, 200, &renderer, 1.5);
  DrawGnMaxChart(picture, session.ImageSize(), x, y);
  DrawGnMaxChart(device, session.ImageSize(), x, y);
  const ChartGeometry g = ChartGeometryFor(300, 200);
  // The plot frame's corners.
  for (auto [px, py] : {std::pair{g.x0, g.y0 - g.plotHeight}, std::pair{g.x0, g.y0 - 1},
                        std::pair{g.x0 + g.plotWidth - 1, g.y0 - 1}}) {
    EXPECT_EQ(picture.Pixel(px, py), kBlack) << px << "," << py;
    EXPECT_EQ(device.DevicePixel(device.ToDevice(px), device.ToDevice(py)), kBlack)
        << px << "," << py;
  }
  // The panel's frame, one device pen wide.
  EXPECT_EQ(device.DevicePixel(0, 100), kBlack);
  EXPECT_EQ(device.DevicePixel(device.DeviceWidth() - 1, 100), kBlack);
  EXPECT_EQ(device.DevicePixel(3, 100), kWhite);
}

}  // namespace
}  // namespace quilmar
