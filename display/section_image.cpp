// The section on a panel: render, colour, paint.
#include "display/section_image.h"

#include "display/grid_image.h"
#include "display/grid_image_scaled.h"

namespace quilmar {

void ShowSectionImage(const ProfileData& profile, const SectionData& section, SectionRaster& raster,
                      Canvas& canvas) {
  RenderGridImage(profile, section, raster);
  PaintGridImageAtScale(profile, section, raster, canvas);
}

}  // namespace quilmar
