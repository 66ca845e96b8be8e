// The colour scale and the shaded colouring of the image raster.
#include <array>
#include <cmath>
#include <cstddef>

#include "display/grid_image.h"
#include "display/grid_image_size.h"

namespace quilmar {

// Turns the sampled values of Raster into the shaded colours of ColourRaster, one column at a
// time. BuildColourRaster picks a class from each value's distance to the mean, looks its colour
// up here, then darkens it by the slope towards the next column and row. The mean, the deviation
// and the column and row counts must be final before it runs, as RenderGridImage leaves them.
// Index 0 is kept for blanks, so the number of colours and kHighestClass have to change together.
const std::array<Colour, 41> kColourScale = {
    RgbColour(255, 255, 255),  // blank
    RgbColour(0, 0, 255),     RgbColour(0, 85, 255),    RgbColour(0, 127, 255),
    RgbColour(0, 170, 255),   RgbColour(0, 212, 255),   RgbColour(0, 233, 255),
    RgbColour(0, 255, 255),   RgbColour(0, 255, 200),   RgbColour(0, 255, 145),
    RgbColour(0, 255, 63),    RgbColour(0, 255, 49),    RgbColour(0, 255, 36),
    RgbColour(0, 255, 0),     RgbColour(72, 255, 0),    RgbColour(99, 255, 0),
    RgbColour(109, 255, 0),   RgbColour(145, 255, 0),   RgbColour(182, 255, 0),
    RgbColour(218, 255, 0),   RgbColour(255, 255, 0),   RgbColour(255, 233, 0),
    RgbColour(255, 212, 0),   RgbColour(255, 191, 0),   RgbColour(255, 180, 0),
    RgbColour(255, 170, 0),   RgbColour(255, 148, 0),   RgbColour(255, 137, 0),
    RgbColour(255, 127, 0),   RgbColour(255, 106, 0),   RgbColour(255, 85, 0),
    RgbColour(255, 53, 0),    RgbColour(255, 21, 0),    RgbColour(255, 0, 0),
    RgbColour(255, 0, 18),    RgbColour(255, 0, 36),    RgbColour(255, 0, 109),
    RgbColour(255, 0, 182),   RgbColour(255, 11, 218),  RgbColour(255, 121, 255),
    RgbColour(255, 159, 255),
};

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kLightElevation = 45.0;  // degrees
constexpr double kLightAzimuth = 45.0;    // degrees
constexpr double kClassWidth = 0.066;     // standard deviations
constexpr double kClassOffset = 21.0;     // the class of values just at the mean
constexpr int kLowestClass = 1;
constexpr int kHighestClass = 40;
constexpr double kShadeScale = 255.0;

struct Light {
  double x, y, z, length;
};

// At 45 and 45 degrees this is (0.5, 0.5, 0.707) with length 1. x points to higher columns and y
// to higher rows, so ground falling that way is lit more.
Light LightFromUpperRight() {
  const double e = kLightElevation * kRadiansPerDegree;
  const double a = kLightAzimuth * kRadiansPerDegree;
  Light l{std::cos(e) * std::sin(a), std::cos(e) * std::cos(a), std::sin(e), 0.0};
  l.length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  return l;
}

// ⌈(v - mean)/width + 21⌉ within 1..40 (NaN gives the lowest class).
int ClassOf(float v, double mean, double width) {
  // One deviation above the mean gives 1/0.066 + 21 = 36.15, so class 37. The limits are applied
  // before the cast, as converting an out-of-range double to int is undefined.
  const double k = std::ceil((v - mean) / width + kClassOffset);
  if (!(k >= kLowestClass)) return kLowestClass;
  if (k > kHighestClass) return kHighestClass;
  return static_cast<int>(k);
}

// 255 times the cosine between the light and the normal (d1, d2, 1), within 0..255.
float ShadeOf(double d1, double d2, const Light& light) {
  const double dot = d1 * light.x + d2 * light.y + light.z;
  double cosine = dot / (std::sqrt(d1 * d1 + d2 * d2 + 1.0) * light.length);
  // NaN and slopes facing away from the light end at 0, the darkest shade.
  if (!(cosine > 0.0)) cosine = 0.0;
  if (cosine > 1.0) cosine = 1.0;
  return static_cast<float>(kShadeScale * cosine);
}

int Darkened(int component, int darkening) {
  return component > darkening ? component - darkening : 0;
}

}  // namespace

void BuildColourRaster(SectionRaster& raster) {
  raster.ColourRaster.fill(kWhite);
  const int32_t h = raster.ImageHeight;
  const int32_t columns = raster.RasterColumns;
  const int32_t rows = raster.RasterRows;
  // Three of each are needed because the last column and row of the block are copied from columns
  // - 3 and rows - 3.
  if (!ImageFitsRasters(raster) || columns < 3 || rows < 3 || columns > raster.ImageWidth ||
      rows > h) {
    return;
  }

  const Light light = LightFromUpperRight();
  const double width = kClassWidth * raster.RasterDeviation;
  std::array<float, kMaxImageHeight> shade;
  std::array<Colour, kMaxImageHeight> base;
  for (int32_t c = 0; c <= columns - 3; ++c) {
    const float* a = raster.Raster.data() + static_cast<std::ptrdiff_t>(c) * h;
    const float* b = a + h;
    for (int32_t s = 0; s <= rows - 2; ++s) {
      base[s] = kColourScale[IsBlankPixel(a[s]) ? 0 : ClassOf(a[s], raster.RasterMean, width)];
    }
    for (int32_t s = 0; s <= rows - 3; ++s) {
      // a[s + 1] plays no part in the slopes but is tested too: a blank in row rows - 2 then
      // blanks the shade of rows - 3, which that row takes over below.
      if (IsBlankPixel(a[s]) || IsBlankPixel(a[s + 1]) || IsBlankPixel(b[s]) ||
          IsBlankPixel(b[s + 1])) {
        shade[s] = static_cast<float>(kBlankPixel);
      } else {
        shade[s] = ShadeOf(double{a[s]} - b[s], double{b[s]} - b[s + 1], light);
      }
    }
    shade[rows - 2] = shade[rows - 3];
    Colour* out = raster.ColourRaster.data() + static_cast<std::ptrdiff_t>(c) * h;
    for (int32_t s = 0; s <= rows - 2; ++s) {
      if (IsBlankPixel(shade[s])) {
        out[s] = kWhite;
        continue;
      }
      // Runs from 1 in full light to 128 in none. A flat surface has shade 255 * 0.707 = 180.3, so
      // each component loses 128 - 90 = 38.
      const int darkening = 128 - static_cast<int>(std::floor(shade[s] / 2.0f));
      out[s] = RgbColour(Darkened(RedOf(base[s]), darkening),
                         Darkened(GreenOf(base[s]), darkening),
                         Darkened(BlueOf(base[s]), darkening));
    }
  }
  // Entries above the sampled rows are still white in the copied column, so copying beyond them
  // changes nothing.
  Colour* last = raster.ColourRaster.data() + static_cast<std::ptrdiff_t>(columns - 2) * h;
  const Colour* copied = last - h;
  for (int32_t s = 0; s <= h - 2; ++s) last[s] = copied[s];
}

}  // namespace quilmar
