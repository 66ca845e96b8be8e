// Text for the canvas through Qt: monochrome glyphs copied into the canvas's pixels.
//
// A font's point size is taken at 96 pixels per inch (8 points are 11 pixels), whatever
// the screen, so labels sit where the chart geometry expects them. A missing font name
// gets Qt's substitute. Widths are those of that size, also on a canvas with more device
// pixels, where the text is drawn at the device size. At scale 1 glyphs are drawn
// without antialiasing, so the canvas only holds the text colour and the background
// colour. Needs a QGuiApplication.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <optional>
#include <string>

#include "display/canvas.h"

namespace quilmar {

class QtTextRenderer : public TextRenderer {
 public:
  int TextWidth(const CanvasFont& font, std::string_view text) const override;
  void DrawText(Canvas& canvas, int x, int y, std::string_view text, const CanvasFont& font,
                Colour background) const override;
  // Height of a line of text in pixels: the cell that DrawText fills.
  int LineHeight(const CanvasFont& font) const;

 private:
  struct Prepared {
    std::string name;
    int pointSize;
    int pixelSize;
    bool smooth;  // antialiased, on a scaled canvas
    QFont font;
    QFontMetrics metrics;
  };
  const Prepared& PreparedFor(const CanvasFont& font, double scale) const;

  mutable std::optional<Prepared> prepared_;  // the last font asked for
};

// Pixels of a font of `pointSize` points at 96 pixels per inch.
int PixelSizeOfPoints(int pointSize);

}  // namespace quilmar
