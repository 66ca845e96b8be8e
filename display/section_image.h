// Showing the current section on a panel: the one routine the window, the batch tool's
// pictures and the tests share, so that every front end shows the same pixels.
#pragma once

#include "core/profile_data.h"
#include "display/canvas.h"
#include "display/section_raster.h"
#include "engine/section_data.h"

namespace quilmar {

// Resamples and colours the section into the raster, then paints it on `canvas` at the
// canvas's device scale, inside the one-pixel frame that BlankPanel leaves (the frame
// itself is not touched).
void ShowSectionImage(const ProfileData& profile, const SectionData& section, SectionRaster& raster,
                      Canvas& canvas);

}  // namespace quilmar
