// Canvas pixels (0x00BBGGRR) into a QImage (0xffRRGGBB), scaled by whole pixels.
#include "display/qt_canvas_image.h"

#include <algorithm>

namespace quilmar {

QImage CanvasToImage(const Canvas& canvas, int scale) {
  scale = std::max(scale, 1);
  QImage image(canvas.DeviceWidth() * scale, canvas.DeviceHeight() * scale,
               QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const Colour c = canvas.DevicePixel(x / scale, y / scale);
      line[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
  return image;
}

}  // namespace quilmar
