// Whether the session's image panel fits the fixed rasters and the colouring buffers.
#pragma once

#include <cstdint>

#include "core/tng_session.h"
#include "display/grid_image.h"

namespace quilmar {

inline bool ImageFitsRasters(const TngSession& session) {
  return session.ImageWidth >= 1 && session.ImageHeight >= 1 &&
         session.ImageHeight <= kMaxImageHeight &&
         int64_t{session.ImageWidth} * session.ImageHeight <= kRasterCapacity;
}

}  // namespace quilmar
