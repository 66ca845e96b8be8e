// Test helpers: a canvas region as a text picture, and a text renderer that records.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "display/canvas.h"

namespace quilmar::testing_support {

inline constexpr Colour kRed = RgbColour(255, 0, 0);
inline constexpr Colour kBlue = RgbColour(0, 0, 255);
inline constexpr Colour kGrey = RgbColour(128, 128, 128);

// One character per pixel, rows separated by '\n': '.' white, '#' black, 'r' red,
// 'b' blue, 'g' grey, '?' anything else.
inline std::string Picture(const Canvas& canvas, int x0, int y0, int width, int height) {
  const std::map<Colour, char> glyphs = {
      {kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kBlue, 'b'}, {kGrey, 'g'}};
  std::string text;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const auto it = glyphs.find(canvas.Pixel(x, y));
      text += it == glyphs.end() ? '?' : it->second;
    }
    text += '\n';
  }
  return text;
}

inline std::string Picture(const Canvas& canvas) {
  return Picture(canvas, 0, 0, canvas.Width(), canvas.Height());
}

// Text of a fixed 6 pixels per character, drawn as nothing; every call is kept.
class RecordingTextRenderer : public TextRenderer {
 public:
  struct Call {
    int x;
    int y;
    std::string text;
    CanvasFont font;
    Colour background;
  };
  static constexpr int kCharWidth = 6;

  int TextWidth(const CanvasFont&, std::string_view text) const override {
    return kCharWidth * static_cast<int>(text.size());
  }
  void DrawText(Canvas&, int x, int y, std::string_view text, const CanvasFont& font,
                Colour background) const override {
    calls.push_back(Call{x, y, std::string(text), font, background});
  }

  mutable std::vector<Call> calls;
};

}  // namespace quilmar::testing_support
