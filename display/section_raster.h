// The section resampled onto the pixels of the section image, and its colours: the part
// of the session that the grid image renderer writes.
#pragma once

#include <array>
#include <cstdint>

#include "display/panel_size.h"

namespace quilmar {

// Entries of Raster and ColourRaster: room for the 300 x 200 image panel.
inline constexpr int32_t kRasterCapacity = 60000;

struct SectionRaster {
  // The size of the section image in pixels, used for all four image panels. Set by
  // the front end when it starts.
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  PanelSize ImageSize() const { return {ImageWidth, ImageHeight}; }
  int32_t RasterRows = 0;     // the pixel rows that the section covers
  int32_t RasterColumns = 0;  // the pixel columns that the section covers
  double PixelSize = 0;       // metres of section per pixel, the same across and down
  double RasterMean = 0;
  double RasterDeviation = 0;
  // Pixel column c, row r (row 0 at the bottom) at entry r + c * ImageHeight.
  std::array<float, kRasterCapacity> Raster{};
  std::array<uint32_t, kRasterCapacity> ColourRaster{};  // 0x00BBGGRR
};

}  // namespace quilmar
