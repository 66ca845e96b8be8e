// Whether the section image fits the fixed rasters and the colouring buffers.
#pragma once

#include <cstdint>

#include "display/grid_image.h"
#include "display/section_raster.h"

namespace quilmar {

inline bool ImageFitsRasters(const SectionRaster& raster) {
  return raster.ImageWidth >= 1 && raster.ImageHeight >= 1 &&
         raster.ImageHeight <= kMaxImageHeight &&
         int64_t{raster.ImageWidth} * raster.ImageHeight <= kRasterCapacity;
}

}  // namespace quilmar
