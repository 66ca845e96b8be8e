// Qt text on the canvas: sized for 96 dpi, drawn in exactly two colours inside its cell,
// a substitute for a missing font; and the canvas as a QImage.
#include "display/qt_text_renderer.h"

#include <gtest/gtest.h>

#include "display/qt_canvas_image.h"

namespace quilmar {
namespace {

constexpr Colour kRed = RgbColour(255, 0, 0);
constexpr Colour kBlue = RgbColour(0, 0, 255);
constexpr Colour kGreen = RgbColour(0, 200, 0);

TEST(QtTextRenderer, EightPointsAreElevenPixels) { EXPECT_EQ(PixelSizeOfPoints(8), 11); }

// Every pixel of the text's cell is the text colour or the background, the ink lies in
// the cell whose top-left corner is the given point, and nothing outside it changes.
TEST(QtTextRenderer, DrawsMonochromeGlyphsInsideTheCellAtTheTopLeftPoint) {
  struct Case {
    const char* fontName;
    const char* text;
  };
  const Case cases[] = {
      {"Tahoma", "-150"}, {"Tahoma", "0.500"}, {"Tahoma", "Depth Gn max [m]"},
      {"No Such Font Anywhere", "CBA [mGal]"},  // Qt's substitute draws it
  };
  const QtTextRenderer renderer;
  for (const Case& c : cases) {
    const CanvasFont font{c.fontName, 8, kRed};
    const int width = renderer.TextWidth(font, c.text);
    const int height = renderer.LineHeight(font);
    ASSERT_GT(width, 0) << c.text;
    EXPECT_GE(height, 11) << c.text;
    EXPECT_LE(height, 16) << c.text;

    Canvas canvas(width + 20, height + 20, &renderer);
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) canvas.SetPixel(x, y, kGreen);
    }
    canvas.SetFont(font);
    canvas.SetBrushColour(kBlue);
    canvas.TextOut(10, 10, c.text);
    EXPECT_EQ(canvas.TextWidth(c.text), width);
    int ink = 0;
    int inkInTopHalf = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        const Colour p = canvas.Pixel(x, y);
        const bool inCell = x >= 10 && x < 10 + width && y >= 10 && y < 10 + height;
        if (!inCell) {
          ASSERT_EQ(p, kGreen) << c.text << " outside the cell at " << x << "," << y;
          continue;
        }
        ASSERT_TRUE(p == kRed || p == kBlue) << c.text << " blended pixel at " << x << "," << y;
        ink += p == kRed;
        inkInTopHalf += p == kRed && y < 10 + height / 2;
      }
    }
    EXPECT_GT(ink, 2 * static_cast<int>(std::string(c.text).size())) << c.text;
    EXPECT_GT(inkInTopHalf, 0) << c.text << ": the text hangs from the point";
  }
}

TEST(QtTextRenderer, WidthGrowsWithTheTextAndIsZeroForNone) {
  const QtTextRenderer renderer;
  const CanvasFont font;
  EXPECT_EQ(renderer.TextWidth(font, ""), 0);
  EXPECT_LT(renderer.TextWidth(font, "1"), renderer.TextWidth(font, "10"));
  EXPECT_LT(renderer.TextWidth(font, "10"), renderer.TextWidth(font, "-1500"));
  const CanvasFont large{"Tahoma", 16, kBlack};
  EXPECT_GT(renderer.TextWidth(large, "1500"), renderer.TextWidth(font, "1500"));
}

TEST(CanvasToImage, KeepsColoursAndScalesByWholePixels) {
  Canvas canvas(2, 1);
  canvas.SetPixel(0, 0, kRed);
  canvas.SetPixel(1, 0, RgbColour(1, 2, 3));
  for (int scale : {1, 3, 0}) {
    const QImage image = CanvasToImage(canvas, scale);
    const int s = scale < 1 ? 1 : scale;
    ASSERT_EQ(image.width(), 2 * s);
    ASSERT_EQ(image.height(), s);
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        EXPECT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << scale;
        EXPECT_EQ(image.pixel(s + x, y), qRgb(1, 2, 3)) << scale;
      }
    }
  }
}

}  // namespace
}  // namespace quilmar
