// The canvas's own rasteriser: rectangles, lines and ellipses, pixel-exact and clipped.
#include "display/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quilmar {

namespace {

// Far enough outside any panel that clipping never shows, near enough that a line
// between two clamped points stays a bounded loop.
constexpr int kCoordinateLimit = 1 << 16;

// Device pixels per picture pixel beyond any screen's.
constexpr double kLargestScale = 8.0;

int ClampCoordinate(int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// The box clamped like every coordinate and turned so that x1 <= x2 and y1 <= y2.
void NormaliseBox(int& x1, int& y1, int& x2, int& y2) {
  x1 = ClampCoordinate(x1);
  y1 = ClampCoordinate(y1);
  x2 = ClampCoordinate(x2);
  y2 = ClampCoordinate(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

// Whether the centre of pixel (x, y) lies inside the ellipse inscribed in the box
// [x1, x2) x [y1, y2).
bool InsideEllipse(int x, int y, int x1, int y1, int x2, int y2) {
  const double rx = (x2 - x1) / 2.0;
  const double ry = (y2 - y1) / 2.0;
  const double u = (x + 0.5 - (x1 + rx)) / rx;
  const double v = (y + 0.5 - (y1 + ry)) / ry;
  return u * u + v * v <= 1.0;
}

}  // namespace

Canvas::Canvas(int width, int height, const TextRenderer* text, double scale)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      scale_(std::isfinite(scale) ? std::clamp(scale, 1.0, kLargestScale) : 1.0),
      deviceWidth_(ToDevice(width_)),
      deviceHeight_(ToDevice(height_)),
      pixels_(static_cast<std::size_t>(deviceWidth_) * static_cast<std::size_t>(deviceHeight_),
              kWhite),
      text_(text) {}

int Canvas::ToDevice(int v) const { return static_cast<int>(std::floor(v * scale_ + 0.5)); }

int Canvas::DevicePenWidth() const {
  return std::max(1, static_cast<int>(std::lround(penWidth_ * scale_)));
}

Colour Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
  return DevicePixel(ToDevice(x), ToDevice(y));
}

void Canvas::SetPixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const int right = ToDevice(x + 1);
  const int bottom = ToDevice(y + 1);
  for (int dy = ToDevice(y); dy < bottom; ++dy) {
    for (int dx = ToDevice(x); dx < right; ++dx) SetDevicePixel(dx, dy, colour);
  }
}

Colour Canvas::DevicePixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= deviceWidth_ || y >= deviceHeight_) return kWhite;
  return pixels_[static_cast<std::size_t>(y) * deviceWidth_ + x];
}

void Canvas::SetDevicePixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= deviceWidth_ || y >= deviceHeight_) return;
  pixels_[static_cast<std::size_t>(y) * deviceWidth_ + x] = colour;
}

// A pen wider than one pixel grows inward, so the rectangle never leaves its bounds.
void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  NormaliseBox(x1, y1, x2, y2);
  x1 = ToDevice(x1);
  y1 = ToDevice(y1);
  x2 = ToDevice(x2);
  y2 = ToDevice(y2);
  const int t = DevicePenWidth();
  for (int y = std::max(y1, 0); y < std::min(y2, deviceHeight_); ++y) {
    for (int x = std::max(x1, 0); x < std::min(x2, deviceWidth_); ++x) {
      const bool outline = x < x1 + t || x >= x2 - t || y < y1 + t || y >= y2 - t;
      SetDevicePixel(x, y, outline ? penColour_ : brushColour_);
    }
  }
}

void Canvas::MoveTo(int x, int y) {
  penX_ = ClampCoordinate(x);
  penY_ = ClampCoordinate(y);
}

// Bresenham from the pen position to (x, y) at the device resolution, the end pixel left
// out; a wider pen stamps a square centred on each pixel of the line. On a scaled canvas
// the device line stops short by the part of a picture pixel that its pen already
// covers, so that it ends where the picture pixel before the end pixel ends.
void Canvas::LineTo(int x, int y) {
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  const int fromX = ToDevice(penX_);
  const int fromY = ToDevice(penY_);
  const int shortBy = std::max(0, static_cast<int>(std::lround(scale_)) - 1);
  auto shortened = [shortBy](int from, int to) {
    const int cut = std::min(shortBy, std::abs(to - from));
    return to > from ? to - cut : to + cut;
  };
  const int toX = shortened(fromX, ToDevice(x));
  const int toY = shortened(fromY, ToDevice(y));
  const int dx = std::abs(toX - fromX);
  const int dy = -std::abs(toY - fromY);
  const int stepX = fromX < toX ? 1 : -1;
  const int stepY = fromY < toY ? 1 : -1;
  const int width = DevicePenWidth();
  const int low = static_cast<int>(std::lround(-((penWidth_ - 1) / 2) * scale_));
  const int high = low + width;
  auto stamp = [&](int cx, int cy) {
    for (int oy = low; oy < high; ++oy) {
      for (int ox = low; ox < high; ++ox) SetDevicePixel(cx + ox, cy + oy, penColour_);
    }
  };
  // A step of one picture pixel can be one device pixel at a fractional scale, which the
  // shortening takes away whole; its first pixel is still drawn, or a polyline of short
  // steps comes out dotted.
  if (fromX == toX && fromY == toY && (penX_ != x || penY_ != y)) stamp(fromX, fromY);
  int error = dx + dy;
  int cx = fromX;
  int cy = fromY;
  while (cx != toX || cy != toY) {
    stamp(cx, cy);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      cx += stepX;
    }
    if (twice <= dx) {
      error += dx;
      cy += stepY;
    }
  }
  penX_ = x;
  penY_ = y;
}

// The pixels whose centres lie in the inscribed ellipse; those with an outside pixel
// within the pen's width (across or down) form the outline, the rest take the brush.
void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  NormaliseBox(x1, y1, x2, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  x1 = ToDevice(x1);
  y1 = ToDevice(y1);
  x2 = ToDevice(x2);
  y2 = ToDevice(y2);
  const int penWidth = DevicePenWidth();
  auto inside = [&](int x, int y) {
    return x >= x1 && x < x2 && y >= y1 && y < y2 && InsideEllipse(x, y, x1, y1, x2, y2);
  };
  for (int y = std::max(y1, 0); y < std::min(y2, deviceHeight_); ++y) {
    for (int x = std::max(x1, 0); x < std::min(x2, deviceWidth_); ++x) {
      if (!inside(x, y)) continue;
      bool outline = false;
      for (int d = 1; d <= penWidth && !outline; ++d) {
        outline = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) ||
                  !inside(x, y + d);
      }
      SetDevicePixel(x, y, outline ? penColour_ : brushColour_);
    }
  }
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  if (text_ != nullptr) text_->DrawText(*this, x, y, text, font_, brushColour_);
}

int Canvas::TextWidth(std::string_view text) const {
  return text_ != nullptr ? text_->TextWidth(font_, text) : 0;
}

void BlankPanel(Canvas& canvas, int width, int height) { canvas.Rectangle(0, 0, width, height); }

}  // namespace quilmar
