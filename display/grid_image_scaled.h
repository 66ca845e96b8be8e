// The section image on a canvas of any device scale: at one device pixel per pixel the
// picture PaintGridImage paints; on a finer canvas (a screen scaled to 150 % or 200 %)
// the same picture resampled at the device pixels, in the panel's own classes (its mean
// and deviation) and with its shading, instead of the panel's pixels enlarged. No Qt.
#pragma once

#include "core/profile_data.h"
#include "display/canvas.h"
#include "display/section_raster.h"
#include "engine/section_data.h"
#include "display/canvas.h"

namespace quilmar {

// Needs RenderGridImage to have run for the section into the raster.
void PaintGridImageAtScale(const ProfileData& profile, const SectionData& section,
                           const SectionRaster& raster, Canvas& canvas);

}  // namespace quilmar
