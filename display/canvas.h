// A drawing surface of 32-bit pixels with the semantics the charts and the image rely on.
//
// Rectangles are outlined with the pen and filled with the brush, right and bottom bounds
// exclusive; a line leaves out its end pixel; an ellipse fills its bounding box likewise;
// text has its top-left corner at the given point. Lines, rectangles and ellipses are
// rasterised here, pixel-exact; a pen wider than one pixel thickens outlines inward and
// lines about their centre. Text goes through a TextRenderer (Qt in practice), so this
// header needs no Qt. The same canvas serves the window, the batch tool and tests.
//
// A canvas may have more device pixels than picture pixels (a screen scaled to 150 % has
// 1.5 per pixel): callers still draw in picture pixels, and each shape is rasterised at
// the device resolution, so lines, marks and text come out at their device size instead
// of being enlarged. At scale 1 both are the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar {

// 0x00BBGGRR: red in the lowest byte.
using Colour = uint32_t;
constexpr Colour RgbColour(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
inline constexpr Colour kBlack = RgbColour(0, 0, 0);
inline constexpr Colour kWhite = RgbColour(255, 255, 255);

struct CanvasFont {
  std::string name = "Tahoma";
  int pointSize = 8;
  Colour colour = kBlack;
};

class Canvas;

// Measures and draws text for a canvas.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  virtual int TextWidth(const CanvasFont& font, std::string_view text) const = 0;
  // Draws text with its top-left corner at (x, y) on the brush colour.
  virtual void DrawText(Canvas& canvas, int x, int y, std::string_view text,
                        const CanvasFont& font, Colour background) const = 0;
};

class Canvas {
 public:
  // A white picture with a black pen of one pixel and a white brush. `text` may be null:
  // text is then measured as zero wide and not drawn. `scale`: device pixels per picture
  // pixel, taken within 1..8.
  Canvas(int width, int height, const TextRenderer* text = nullptr, double scale = 1.0);

  // The picture's size in picture pixels, in which all drawing is given.
  int Width() const { return width_; }
  int Height() const { return height_; }
  double Scale() const { return scale_; }
  int DeviceWidth() const { return deviceWidth_; }
  int DeviceHeight() const { return deviceHeight_; }
  // The device pixel where picture coordinate v begins: round(v * Scale()).
  int ToDevice(int v) const;

  void SetPenColour(Colour colour) { penColour_ = colour; }
  void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
  void SetBrushColour(Colour colour) { brushColour_ = colour; }
  void SetFont(const CanvasFont& font) { font_ = font; }
  const CanvasFont& Font() const { return font_; }

  void Rectangle(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Ellipse(int x1, int y1, int x2, int y2);
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;

  // In picture pixels: the colour where the pixel begins; setting fills all its device
  // pixels. White outside the picture; setting outside it is ignored.
  Colour Pixel(int x, int y) const;
  void SetPixel(int x, int y, Colour colour);
  // One device pixel, for renderers that draw at the device resolution.
  Colour DevicePixel(int x, int y) const;
  void SetDevicePixel(int x, int y, Colour colour);

  // Row-major, DeviceWidth() * DeviceHeight() pixels, 0x00BBGGRR.
  const std::vector<Colour>& Pixels() const { return pixels_; }

 private:
  int DevicePenWidth() const;

  int width_;
  int height_;
  double scale_;
  int deviceWidth_;
  int deviceHeight_;
  std::vector<Colour> pixels_;
  const TextRenderer* text_;
  Colour penColour_ = kBlack;
  int penWidth_ = 1;
  Colour brushColour_ = kWhite;
  CanvasFont font_;
  int penX_ = 0;
  int penY_ = 0;
};

// The rectangle (0, 0)-(width, height) with the canvas's current pen and brush: on a
// panel left as the charts leave it, white inside a one-pixel black frame.
void BlankPanel(Canvas& canvas, int width, int height);

}  // namespace quilmar
